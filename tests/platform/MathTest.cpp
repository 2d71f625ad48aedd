#include <gtest/gtest.h>

#include <vector>

#include "platform/Math.h"

namespace kh {
namespace {

// Euler takes shortcuts (a +0 turn, the unit axes); its rotation must stay bit for bit the
// product of the three turns about the axes, which saved poses and replays were made with.
TEST(Math, EulerIsBitForBitTheProductOfItsThreeAxisTurns) {
    std::vector<float> angles = {0.0f, -0.0f, 90, -90, 180, 270, 360, 720, -45, 1e-30f, 12345.678f};
    for (float a = -730; a < 730; a += 7.3f) angles.push_back(a);
    for (float x : angles)
        for (float y : {0.0f, -0.0f, 33.3f, 90.0f, -200.5f})
            for (float z : {0.0f, 90.0f, -0.0f, 17.0f}) {
                const Quaternion expected = Quaternion::AngleAxis(y, Vector3::up()) *
                                            Quaternion::AngleAxis(x, Vector3::right()) *
                                            Quaternion::AngleAxis(z, Vector3::forward());
                const Quaternion got = Quaternion::Euler(x, y, z);
                EXPECT_TRUE(SameBits(got, expected)) << x << ", " << y << ", " << z;
                const Quaternion fromVector = Quaternion::Euler(Vector3{x, y, z});
                EXPECT_TRUE(SameBits(fromVector, expected));
            }
}

}  // namespace
}  // namespace kh
