/*
 * Loads SVG files into librsvg handles once, then turns a name and a box into a rectangle of the
 * atlas. A lookup fits the box to the art's shape and returns the rectangle cached for that size,
 * or else renders with Cairo, reserves room and uploads. The cached rectangles hold for one atlas
 * generation only.
 */
#include "Sprites.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kh::app {

struct Sprites::Art {
    RsvgHandle* handle = nullptr;
    std::uint64_t index = 0;
    double aspect = 1;  // width over height
    ~Art() {
        if (handle) g_object_unref(handle);
    }
};

Sprites::Sprites(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, file] : files) {
        GError* error = nullptr;
        auto art = std::make_unique<Art>();
        art->handle = rsvg_handle_new_from_file(file.c_str(), &error);
        if (!art->handle) {
            // Copied out first, because freeing the error frees its message too.
            const std::string why = error ? error->message : "unknown error";
            if (error) g_error_free(error);
            std::string message = "the picture ";
            message.append(file).append(" does not load: ").append(why);
            throw std::runtime_error(message);
        }
        gdouble w = 0, h = 0;
        if (rsvg_handle_get_intrinsic_size_in_pixels(art->handle, &w, &h) && w > 0 && h > 0) art->aspect = w / h;
        // Taken before the insertion, so it stays unique: a repeated name inserts nothing and the
        // first file keeps it.
        art->index = art_.size();
        art_.emplace(name, std::move(art));
    }
}

// Defined here because destroying the map needs the complete Art, which the header only declares.
Sprites::~Sprites() = default;

bool Sprites::Find(Overlay2D& atlas, std::string_view name, int& w, int& h, AtlasRect& out) {
    const auto it = art_.find(name);
    if (it == art_.end()) return false;
    // With aspect 1, a 100 x 50 box becomes 50 x 50; with aspect 2, a 40 x 100 box becomes 40 x
    // 20.
    const Art& art = *it->second;
    // The art's own shape inside the box, centred by the caller.
    if (static_cast<double>(w) / std::max(1, h) > art.aspect)
        w = std::max(1, static_cast<int>(std::lround(h * art.aspect)));
    else
        h = std::max(1, static_cast<int>(std::lround(w / art.aspect)));
    w = std::min(w, Overlay2D::kAtlasSize / 2);
    h = std::min(h, Overlay2D::kAtlasSize / 2);
    if (generation_ != atlas.generation()) {
        placed_.clear();
        generation_ = atlas.generation();
    }
    // The cap of 1024 keeps each side within its 16 bits: art 2 at 64 x 48 gives 0x200400030.
    const std::uint64_t key = art.index << 32 | static_cast<std::uint64_t>(w) << 16 | static_cast<std::uint64_t>(h);
    if (const auto found = placed_.find(key); found != placed_.end()) {
        out = found->second;
        return true;
    }
    // The buffer is reused, so zeroing it keeps the last art from showing through transparent
    // parts.
    pixels_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    rsvg_handle_render_document(art.handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Cairo's premultiplied ARGB words are B, G, R, A bytes here; the atlas takes R, G, B, A.
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::swap(pixels_[i], pixels_[i + 2]);
    if (!atlas.Reserve(w, h, out)) return false;
    // A full atlas started again while reserving: this art goes into the new one.
    if (generation_ != atlas.generation()) {
        placed_.clear();
        generation_ = atlas.generation();
    }
    atlas.Upload(out, pixels_.data());
    placed_.emplace(key, out);
    return true;
}

}  // namespace kh::app
