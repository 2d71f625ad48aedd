#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/Colliders.h"

namespace kh {
namespace {

// Base <- Mid <- Leaf, and Other beside them: a lookup by a base class finds the derived ones.
// What a lookup learns about a class stays for the process, so each case that is about the
// order of first looks has classes of its own.
template <int Case>
struct Family {
    struct Base : Script {};
    struct Mid : Base {};
    struct Leaf : Mid {};
    struct Other : Script {};
};
using Base = Family<0>::Base;
using Mid = Family<0>::Mid;
using Leaf = Family<0>::Leaf;
using Other = Family<0>::Other;

template <int Case>
struct World {
    Engine engine;
    std::array<Component*, 4> parts{};  // one object each: Base, Mid, Leaf, Other
    World() {
        using F = Family<Case>;
        parts[0] = &GameObject::Create("base").AddComponent<typename F::Base>();
        parts[1] = &GameObject::Create("mid").AddComponent<typename F::Mid>();
        parts[2] = &GameObject::Create("leaf").AddComponent<typename F::Leaf>();
        parts[3] = &GameObject::Create("other").AddComponent<typename F::Other>();
    }
};

// One class looked up on every object, in the given order of objects: what GetComponent finds
// must be what dynamic_cast says.
template <class T, class W>
void ExpectLookups(const W& w, const std::vector<int>& order, std::array<bool, 4> isA, const char* what) {
    for (int i : order) {
        Component* c = w.parts[static_cast<std::size_t>(i)];
        T* found = c->gameObject().GetComponent<T>();
        EXPECT_EQ(found, isA[static_cast<std::size_t>(i)] ? dynamic_cast<T*>(c) : nullptr)
            << what << " on " << c->gameObject().name;
        EXPECT_EQ(found != nullptr, isA[static_cast<std::size_t>(i)]) << what << " on " << c->gameObject().name;
    }
}

template <int Case>
void ExpectAll(const World<Case>& w, const std::vector<int>& order) {
    using F = Family<Case>;
    ExpectLookups<typename F::Base>(w, order, {true, true, true, false}, "Base");
    ExpectLookups<typename F::Mid>(w, order, {false, true, true, false}, "Mid");
    ExpectLookups<typename F::Leaf>(w, order, {false, false, true, false}, "Leaf");
    ExpectLookups<typename F::Other>(w, order, {false, false, false, true}, "Other");
    ExpectLookups<Script>(w, order, {true, true, true, true}, "Script");
    ExpectLookups<Component>(w, order, {true, true, true, true}, "Component");
    ExpectLookups<Collider>(w, order, {false, false, false, false}, "Collider");
}

TEST(ComponentLookup, FindsExactAndBaseClassesAlikeInWhateverOrderTheyAreFirstAsked) {
    {
        World<1> w;  // the "no" of Other before the "yes" of the others
        ExpectAll(w, {3, 0, 1, 2});
        ExpectAll(w, {0, 1, 2, 3});  // every answer known now
    }
    World<2> w;  // the derived ones first
    ExpectAll(w, {2, 1, 0, 3});
    ExpectAll(w, {3, 2, 1, 0});
}

// A class whose Component part is not at its start: found by a base class, the lookup must
// hand out the address of that class's part, not of the component's.
struct Numbered {
    virtual ~Numbered() = default;
    int number = 7;
};
struct Mixed : Numbered, Script {};
struct MixedLeaf : Mixed {};

TEST(ComponentLookup, FindsABaseClassWhoseComponentPartIsNotAtItsStart) {
    Engine engine;
    for (int round = 0; round < 2; ++round) {  // the first look learns the class, the second uses it
        GameObject& o = GameObject::Create("mixed");
        MixedLeaf& leaf = o.AddComponent<MixedLeaf>();
        Mixed* found = o.GetComponent<Mixed>();
        ASSERT_EQ(found, static_cast<Mixed*>(&leaf)) << "round " << round;
        EXPECT_EQ(found->number, 7);
        EXPECT_EQ(o.GetComponent<Script>(), static_cast<Script*>(&leaf)) << "round " << round;
    }
}

TEST(ComponentLookup, ListsAndHierarchyLookupsKeepTheObjectsAndComponentsOrder) {
    Engine engine;
    GameObject& root = GameObject::Create("root");
    Other& other = root.AddComponent<Other>();
    Leaf& leaf = root.AddComponent<Leaf>();
    Base& base = root.AddComponent<Base>();
    GameObject& child = GameObject::Create("child", &root.transform());
    BoxCollider& box = child.AddComponent<BoxCollider>();
    SphereCollider& sphere = child.AddComponent<SphereCollider>();

    EXPECT_EQ(root.GetComponent<Base>(), &leaf) << "the first component that is a Base";
    EXPECT_EQ(root.GetComponents<Base>(), (std::vector<Base*>{&leaf, &base}));
    EXPECT_EQ(root.GetComponents<Script>(), (std::vector<Script*>{&other, &leaf, &base}));
    EXPECT_EQ(root.GetComponentsInChildren<Collider>(), (std::vector<Collider*>{&box, &sphere}));
    EXPECT_EQ(root.GetComponentInChildren<SphereCollider>(), &sphere);
    EXPECT_EQ(sphere.GetComponentInParent<Mid>(), &leaf);
    EXPECT_EQ(GameObject::FindObjectsOfType<Mid>(), (std::vector<Mid*>{&leaf}));
    EXPECT_EQ(child.GetComponent<Base>(), nullptr);
}

}  // namespace
}  // namespace kh
