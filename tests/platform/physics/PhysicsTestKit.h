/*
 * The fixture gives its engine a PhysicsWorld and keeps a plain pointer to it, so a test can build
 * objects and then advance either whole frames through the engine or physics alone through Steps.
 * Probes turn each hook into a text line in a shared ContactLog, and tests count those lines.
 */
#pragma once
// Small scenes for the physics tests: an engine with a PhysicsWorld, builders for ground and
// bodies, and a script that records contact hooks as "<object>.<Hook>(<other object>)".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kh::test {

struct ContactLog {
    std::vector<std::string> lines;
    // Only a line equal in full counts, so a misspelt name gives 0 and would satisfy a test that
    // expects no contact.
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

class ContactProbe : public Script {
public:
    ContactLog* log = nullptr;
    std::vector<Collision> collisions;
    void OnTriggerEnter(Collider& other) override { Add("Enter", other); }
    void OnTriggerStay(Collider& other) override { Add("Stay", other); }
    void OnTriggerExit(Collider& other) override { Add("Exit", other); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Add("Collision", *c.collider);
    }

private:
    void Add(const char* hook, Collider& other) {
        // Without a log the trigger hooks leave no trace, while collisions is still filled.
        if (log) log->lines.push_back(gameObject().name + "." + hook + "(" + other.gameObject().name + ")");
    }
};

inline ContactProbe& AddContactProbe(GameObject& o, ContactLog& log) {
    auto& p = o.AddComponent<ContactProbe>();
    p.log = &log;
    return p;
}

constexpr float kStep = 0.02f;

class PhysicsScene : public ::testing::Test {
protected:
    PhysicsScene() {
        // The pointer is taken before the move, which leaves w null.
        auto w = std::make_unique<PhysicsWorld>();
        world = w.get();
        engine.SetPhysics(std::move(w));
        // One engine.Step(kStep) then covers the same time as one step of Steps.
        engine.time().fixedDeltaTime = kStep;
    }

    // Physics steps without the rest of the frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Simulate(kStep);
    }

    GameObject& Ground(const Vector3& at = Vector3::zero()) {
        GameObject& g = GameObject::Create("Ground");
        g.transform().localPosition = at;
        g.AddComponent<PlaneCollider>();
        return g;
    }

    GameObject& Box(const std::string& name, const Vector3& at, const Vector3& size = Vector3::one(),
                    float mass = 1) {
        GameObject& o = GameObject::Create(name);
        o.transform().localPosition = at;
        o.AddComponent<BoxCollider>().size = size;
        o.AddComponent<Rigidbody>().mass = mass;
        return o;
    }

    // No Rigidbody is added, which is what sets it apart from Box; at is the centre, so a height
    // of 1 at y -0.5 puts the top at 0.
    GameObject& StaticBox(const std::string& name, const Vector3& at, const Vector3& size, bool trigger = false) {
        GameObject& o = GameObject::Create(name);
        o.transform().localPosition = at;
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return o;
    }

    ContactLog log;  // outlives the engine, whose teardown still delivers exits
    Engine engine;
    PhysicsWorld* world = nullptr;
};

// The object must have a Rigidbody, because the pointer is dereferenced here.
inline Rigidbody& BodyOf(GameObject& o) { return *o.GetComponent<Rigidbody>(); }

}  // namespace kh::test
