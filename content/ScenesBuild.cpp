/*
 * Turns designer poses, boxes and surfaces into placed objects and colliders, converting from a
 * top face or ground point to the box centre.
 */
#include "content/ScenesBuild.h"

#include "platform/physics/Colliders.h"

namespace kh::content::scenes {

void SetSurface(Collider& c, const SurfaceDesign& s) { c.material = {s.friction, s.bounciness}; }

void Place(GameObject& o, const Pose& p) {
    o.transform().SetPosition(p.position);
    o.transform().SetRotation(Quaternion::Euler(0, p.heading, 0));
}

GameObject& BuildBox(GameObject& parent, const std::string& name, const BoxDesign& box, const std::string& tag) {
    auto& o = Child(parent, name);
    o.tag = tag;
    // Lowered by half the height: a top face at 2 with a height of 1 puts the centre at 1.5.
    o.transform().SetPosition(box.position - Vector3{0, box.size.y / 2, 0});
    o.transform().SetRotation(Quaternion::Euler(0, box.heading, 0));
    o.AddComponent<BoxCollider>().size = box.size;
    return o;
}

GameObject& TriggerBox(GameObject& parent, const std::string& name, const Pose& pose, const Vector3& size) {
    auto& o = Child(parent, name);
    Place(o, pose);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    // Here the object stays on the ground and the box is raised instead: a height of 4 puts the
    // centre at 2, spanning 0 to 4.
    box.center = {0, size.y / 2, 0};
    box.isTrigger = true;
    return o;
}

}  // namespace kh::content::scenes
