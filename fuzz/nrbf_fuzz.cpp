// libFuzzer target: both record decoders on arbitrary bytes. Refusals (FormatError) are
// expected; anything else (crash, sanitizer report, other exception) is a find.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/nrbf/Error.h"
#include "promo/PromoFormat.h"
#include "state/ProfileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        (void)DecodeProfile(bytes);
    } catch (const kh::nrbf::FormatError&) {
    }
    try {
        (void)DecodePromo(bytes);
    } catch (const kh::nrbf::FormatError&) {
    }
    return 0;
}
