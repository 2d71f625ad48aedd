#include "promo/PromoFormat.h"

#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "platform/nrbf/GenericList.h"
#include "platform/nrbf/Reader.h"
#include "platform/nrbf/Resolver.h"
#include "platform/nrbf/Writer.h"

using kh::nrbf::BinaryType;
using kh::nrbf::MemberDecl;
using kh::nrbf::PrimitiveType;

namespace {

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr MemberDecl kEntryMembers[] = {
    {"Id", BinaryType::Primitive, PrimitiveType::Int32},
    {"gameLink", BinaryType::String},
    {"isPromoClicked", BinaryType::Primitive, PrimitiveType::Boolean},
};

}  // namespace

std::vector<std::uint8_t> EncodePromo(const PromoDataSrialized& d, const std::string& libraryName) {
    const auto& list = d.PromoListList;
    // Each entry may add one string id after the entry ids.
    if (list.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 4))
        throw std::length_error("promo list too long for a binary stream");
    const auto n = static_cast<std::int32_t>(list.size());
    const std::int32_t listId = 3, itemsId = 4, firstEntryId = 5;
    std::int32_t nextId = firstEntryId + n;  // strings get ids as they are first written

    const std::string listType = kh::nrbf::ListTypeName("PromoDataSerializeableScript", libraryName);
    const MemberDecl root[] = {{"PromoListList", BinaryType::SystemClass, PrimitiveType::Null, listType}};

    std::size_t reserve = 600 + 2 * libraryName.size();
    for (const auto& e : list) reserve += 24 + (e.gameLink ? e.gameLink->size() : 0);
    kh::nrbf::Writer w(reserve);
    w.Header(kRootId);
    w.Library(kLibraryId, libraryName);
    w.ClassWithMembersAndTypes(kRootId, "PromoDataSrialized", root, kLibraryId);
    w.Reference(listId);
    kh::nrbf::WriteListObject(w, listId, listType, "PromoDataSerializeableScript", kLibraryId, itemsId, n, n);
    kh::nrbf::WriteListItems(w, itemsId, "PromoDataSerializeableScript", kLibraryId, firstEntryId, n,
                             kh::nrbf::ListCapacity(list.size()));
    std::unordered_map<std::string_view, std::int32_t> written;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto& e = list[static_cast<std::size_t>(i)];
        const std::int32_t id = firstEntryId + i;
        if (i == 0) w.ClassWithMembersAndTypes(id, "PromoDataSerializeableScript", kEntryMembers, kLibraryId);
        else w.ClassWithId(id, firstEntryId);
        w.Int32(e.Id);
        if (!e.gameLink) {
            w.Null();
        } else if (auto it = written.find(*e.gameLink); it != written.end()) {
            w.Reference(it->second);
        } else {
            written.emplace(*e.gameLink, nextId);
            w.String(nextId++, *e.gameLink);
        }
        w.Boolean(e.isPromoClicked);
    }
    w.MessageEnd();
    return w.Take();
}

PromoDataSrialized DecodePromo(std::span<const std::uint8_t> bytes) {
    const kh::nrbf::Document doc = kh::nrbf::Read(bytes);
    kh::nrbf::Resolver r(doc);
    const kh::nrbf::ClassView root = r.Root("PromoDataSrialized");
    PromoDataSrialized d;
    const auto entries = r.List(root, "PromoListList", "PromoDataSerializeableScript", 0);
    d.PromoListList.reserve(entries.size());
    static constexpr std::string_view kEntryNames[] = {"Id", "gameLink", "isPromoClicked"};
    kh::nrbf::Members m(kEntryNames);
    for (const auto& c : entries) {
        auto& e = d.PromoListList.emplace_back();
        e.Id = r.Int32(c, m, 0);
        e.gameLink = r.String(c, m, 1);
        e.isPromoClicked = r.Boolean(c, m, 2);
    }
    return d;
}
