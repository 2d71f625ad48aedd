#pragma once
// The ghost: a recorded run's truck drawn beside the player's, where it was as long after its
// start press as the player's run is now: a see-through truck in the world and a mark on the
// minimap. It follows the replay's pose of every second, in a straight line between two.
#include <optional>
#include <string>
#include <vector>

#include "ViewModel.h"
#include "platform/Math.h"
#include "replay/ReplayFile.h"

namespace kh::app {
class FrontEnd;
}

namespace kh::app::replay {

class GhostTrack {
public:
    explicit GhostTrack(const Replay& r);
    // Where the truck was `seconds` after its start press: x, z and heading as the view draws
    // them; nullopt when the replay kept no pose of it.
    std::optional<ViewBox> At(double seconds) const;
    // The truck's whole pose then, as the world draws it (turned the short way between two).
    struct Placed {
        Vector3 position;
        Quaternion rotation;
    };
    std::optional<Placed> PoseAt(double seconds) const;
    int mode() const { return mode_; }
    int level() const { return level_; }
    int truck() const { return truck_; }

private:
    struct Point {
        double seconds;
        Vector3 position;
        Quaternion rotation;
        float heading;
    };
    // The two points around `seconds` and how far between them; nullopt with no points.
    std::optional<std::pair<std::size_t, float>> Around(double seconds) const;
    std::vector<Point> points_;
    int mode_, level_, truck_;
};

// Draws on `front` the ghost of each level played: the truck of `file` when the run is its
// level, else the level's kept best run from the data folder, if there is one.
void ShowGhost(FrontEnd& front, const std::string& file, const std::string& dataDir);

// Why `file` cannot be a ghost (std::invalid_argument with the reason): no replay to draw.
void CheckGhostFile(const std::string& file);

}  // namespace kh::app::replay
