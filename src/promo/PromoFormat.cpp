/*
 * Passes the promo record through the generic record reader and writer. Decoding also keeps the
 * library name found in the stream, because the check on the written-back size takes it as input.
 */
#include "promo/PromoFormat.h"

#include "platform/nrbf/RecordReader.h"
#include "platform/nrbf/RecordWriter.h"
#include "state/RecordFile.h"

std::vector<std::uint8_t> EncodePromo(const PromoDataSrialized& d, const std::string& libraryName) {
    return kh::nrbf::WriteRecord(d, libraryName);
}

PromoDataSrialized DecodePromo(std::span<const std::uint8_t> bytes) {
    std::string_view library;
    PromoDataSrialized p = kh::nrbf::ReadRecord<PromoDataSrialized>(bytes, &library);
    if (!kh::nrbf::FitsWhenWritten(p, library, bytes.size(), kh::state::kMaxRecordFileBytes))
        throw kh::nrbf::FormatError(0, "the promo record would not fit in a promo file once written back");
    return p;
}
