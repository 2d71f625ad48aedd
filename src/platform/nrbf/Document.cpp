#include "platform/nrbf/Document.h"

namespace kh::nrbf {

int ClassLayout::Find(std::string_view memberName, std::size_t hint) const {
    const std::size_t n = members.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (hint + k) % n;
        if (members[i].name == memberName) return static_cast<int>(i);
    }
    return -1;
}

const Object* Document::Find(std::int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? nullptr : &it->second;
}

}  // namespace kh::nrbf
