#pragma once
// The art of the sprites the canvases name: our SVG files (content/icons), read once when the
// window opens and rendered by librsvg, at the size a widget shows them, into the atlas the
// first time that size is drawn. Only the window module links librsvg.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Overlay2D.h"

namespace kh::app {

class Sprites {
public:
    // `files`: sprite name to SVG file. Throws std::runtime_error naming a file that does not load.
    explicit Sprites(const std::vector<std::pair<std::string, std::string>>& files);
    ~Sprites();
    Sprites(const Sprites&) = delete;
    Sprites& operator=(const Sprites&) = delete;

    // Where `name` at w x h texels lies in the atlas (rendered there first if need be); false
    // when there is no art by that name. (w, h) narrow to the art's own shape first.
    bool Find(Overlay2D& atlas, std::string_view name, int& w, int& h, AtlasRect& out);

private:
    struct Art;
    std::map<std::string, std::unique_ptr<Art>, std::less<>> art_;
    std::unordered_map<std::uint64_t, AtlasRect> placed_;  // by art, width and height
    std::uint64_t generation_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace kh::app
