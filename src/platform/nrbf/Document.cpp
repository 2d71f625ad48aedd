/*
 * Backs a decoded stream with its lookups and its memory. Looking up a member or a library that is
 * not there gives -1 or null. The arena serves requests by advancing a pointer through its newest
 * chunk; when one does not fit, a chunk at least twice as large is linked in front of the older
 * ones, which stay in place until the arena is released. Library lookup is a binary search, so it
 * needs the list sorted by id first.
 */
#include "platform/nrbf/Document.h"

#include <algorithm>
#include <limits>

namespace kh::nrbf {

int ClassLayout::Find(std::string_view memberName, std::size_t hint) const {
    const std::size_t n = members.size();
    if (hint < n && members[hint].name == memberName) return static_cast<int>(hint);
    for (std::size_t i = 0; i < n; ++i)
        if (members[i].name == memberName) return static_cast<int>(i);
    return -1;
}

const std::string_view* Document::Library(std::int32_t id) const {
    auto it = std::lower_bound(libraries_.begin(), libraries_.end(), id,
                               [](const LibraryEntry& e, std::int32_t v) { return e.id < v; });
    return it != libraries_.end() && it->id == id ? &it->name : nullptr;
}

namespace {
constexpr std::size_t kMinChunk = 4096;
// Has to hold the Chunk link and keep the first item aligned: 16 where pointers take 8 bytes and
// the strictest ordinary alignment is 16.
constexpr std::size_t kHeader = alignof(std::max_align_t) > sizeof(void*) ? alignof(std::max_align_t) : sizeof(void*);
}  // namespace

Arena& Arena::operator=(Arena&& o) noexcept {
    if (this != &o) {
        Release();
        head_ = o.head_;
        next_ = o.next_;
        end_ = o.end_;
        lastChunk_ = o.lastChunk_;
        o.head_ = nullptr;
        o.next_ = o.end_ = nullptr;
    }
    return *this;
}

void Arena::Reserve(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - next_) < bytes) NewChunk(bytes);
}

void* Arena::AllocateSlow(std::size_t bytes, std::size_t align) {
    // The padding is less than `align`, so the extra bytes guarantee that the request fits after
    // it.
    NewChunk(bytes + align);
    const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(next_) % align) % align;
    std::byte* p = next_ + pad;
    next_ = p + bytes;
    return p;
}

void Arena::NewChunk(std::size_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() / 4) throw std::length_error("arena request too large");
    // Chunks grow with what was asked before, so a large stream takes few of them.
    std::size_t size = std::max({bytes + kHeader, kMinChunk, 2 * lastChunk_});
    auto* raw = static_cast<std::byte*>(::operator new(size));
    auto* chunk = new (raw) Chunk{head_};
    head_ = chunk;
    next_ = raw + kHeader;
    end_ = raw + size;
    lastChunk_ = size;
}

void Arena::Release() {
    while (head_) {
        // The link lies inside the chunk, so it is read before that memory is freed.
        Chunk* previous = head_->previous;
        ::operator delete(static_cast<void*>(head_));
        head_ = previous;
    }
    next_ = end_ = nullptr;
    lastChunk_ = 0;
}

}  // namespace kh::nrbf
