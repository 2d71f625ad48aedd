#pragma once
// A sound for a contact that no game script plays one for: a coin taken, a splash, a piece of
// cargo striking the bed or the ground. On a trigger entry or a collision whose other object
// has a listed tag, it plays that tag's clip once at the contact, as a one-shot of its own (so
// it is heard although the object is switched off at once, as a coin is). A collision's volume
// follows its speed.
#include <string>
#include <vector>

#include "platform/Script.h"

namespace kh {

struct ContactClip {
    enum class Body { Any, Static, Moving };
    std::string tag;        // empty: any other object
    std::string clip;       // empty: silence for that object
    Body body = Body::Any;  // static: the ground and the scenery; moving: on a body
};

class ContactSound : public Script {
public:
    std::vector<ContactClip> clips;  // the first that matches plays
    bool onTrigger = true;
    bool onCollision = false;
    float volume = 1;
    float minSpeed = 0;     // m/s: a slower collision is not heard
    float fullSpeed = 0;    // m/s: a collision this fast is heard at full volume (0: always)
    float cooldown = 0.1f;  // seconds of scaled time before it sounds again
    bool atOther = false;   // where the other object is (a wheel in the water), else here

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void Sound(const Collider& other, const Vector3& at, float loudness);
    double last_ = -1e9;
};

}  // namespace kh
