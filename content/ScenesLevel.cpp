/*
 * Turns a level design into a tree of game objects below one root, which is created inactive and
 * handed back still inactive. BuildLevel copies the mission settings first, then builds either a
 * lap race or a chain of checkpoints, and after that the water, rocks, ramps, coins, pickup zone,
 * traffic and scenery. The course step also hangs a RoadBuilder on the root, which holds what is
 * needed to lay the road later. Checkpoints are linked through nextPoint, and just the first
 * trigger starts armed, so progress runs along the chain in design order.
 */
#include <cmath>

#include "content/RoadBuilder.h"
#include "content/SceneSounds.h"
#include "content/ScenesBuild.h"
#include "effects/HurdleCreator.h"
#include "effects/Rotator.h"
#include "effects/SelfDecativator.h"
#include "effects/StartHider.h"
#include "effects/lightOnoff.h"
#include "effects/stopits.h"
#include "level/CheckPoint.h"
#include "level/CoinCollector.h"
#include "level/Level.h"
#include "level/PickPassengers.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/TrafficCar.h"

namespace kh::content::scenes {

namespace {

// The trigger is centred on the checkpoint's own position and reaches 7 units from it, one more
// than the drawn ring's radius of 6, so a truck that brushes the outside of the ring at road level
// still counts.
constexpr float kCheckpointRadius = 7;
constexpr float kRingDiameter = 12;

using looks::Paint;
using looks::Part;
using looks::Show;

// Shared by the arches' posts and the crane's cable, so a change of colour here shows on both.
const Material kPost = Paint("post", {0.3f, 0.3f, 0.32f, 1});

// Two posts either side of the road and a banner across their tops.
void Arch(GameObject& o, const Material& banner, float height) {
    // The posts stand half a unit outside the road's edges, which keeps the full road width open
    // between their centres.
    std::vector<looks::Piece> posts;
    for (float side : {-1.0f, 1.0f}) posts.push_back({looks::Piece::TubeY, {side * (kRoadWidth / 2 + 0.5f), height / 2, 0}, {0.35f, height, 0}});
    looks::Merge(o, kPost, std::move(posts), true);
    // The banner hangs down from the top of the posts: with a height of 6 it is centred at 5.3 and
    // covers 4.6 to 6. Its ends reach 0.2 past the posts' centres.
    Part(o, MeshShape::Box, {kRoadWidth + 1.4f, 1.4f, 0.15f}, banner, {0, height - 0.7f, 0});
}

// One checkpoint: the trigger sphere, its target (the spot it stands for) and a mesh.
CheckPoint& BuildCheckPoint(GameObject& level, const std::string& name, const Pose& pose) {
    auto& o = Child(level, name);
    Place(o, pose);
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.radius = kCheckpointRadius;
    sphere.isTrigger = true;
    sphere.enabled = false;  // armed by the checkpoint before it
    // Raised by half its diameter, so the ring stands on the checkpoint's position and spans 0 to
    // 12 above it instead of being half buried.
    Show(o, MeshShape::Torus, {kRingDiameter, kRingDiameter, 0.45f}, Paint("checkpoint_ring", {0.95f, 0.95f, 0.92f, 1}, SurfacePattern::Plain, 0.35f))
        .offset = {0, kRingDiameter / 2, 0};
    auto& cp = o.AddComponent<CheckPoint>();
    auto& target = Child(o, "Target");
    target.transform().localPosition = Vector3::zero();
    cp.target = &target;
    return cp;
}

// Copies the world pose once, without making one object the parent of the other. The banner and
// the gate can therefore stand where a checkpoint stands and still be switched on and off apart
// from it. Place the checkpoint before calling this.
void SamePose(GameObject& o, const GameObject& as) {
    o.transform().SetPosition(as.transform().position());
    o.transform().SetRotation(as.transform().rotation());
}

// Everything hangs below the zone, so the positions here are local and turn with the designer's
// pose. PickPassengers gets its camera, goods and crane through its fields, so each of these must
// be built and assigned here.
void BuildPickup(GameObject& level, const PickupDesign& design) {
    auto& zone = Child(level, "PickupZone");
    Place(zone, design.pose);
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {9, 4, 9};
    // Half the height of 4, so the trigger reaches from the zone's origin upwards and not below
    // it.
    box.center = {0, 2, 0};
    box.isTrigger = true;
    Show(zone, MeshShape::Plane, {9, 1, 9}, Paint("pickup_zone", {0.2f, 0.8f, 0.9f, 0.45f}, SurfacePattern::Plain, 0.4f)).offset = {0, 0.36f, 0};
    std::vector<looks::Piece> posts{{looks::Piece::TubeY, {0, 2.5f, 0}, {0.15f, 5, 0}}};  // the beacon's pole, and the corners
    // Half of the zone's 9 units, which puts a post on each corner of the trigger. Change these
    // together with the box and the plane.
    for (float x : {-4.5f, 4.5f})
        for (float z : {-4.5f, 4.5f}) posts.push_back({looks::Piece::TubeY, {x, 0.6f, z}, {0.2f, 1.2f, 0}});
    looks::Merge(zone, Paint("zone_post", {0.95f, 0.75f, 0.1f, 1}), std::move(posts), true);
    auto& pick = zone.AddComponent<PickPassengers>();
    auto& cam = Child(zone, "CutSceneCamera");
    cam.transform().localPosition = {8, 6, -8};
    cam.AddComponent<Camera>();
    pick.innerCam = &cam;
    auto& goods = Child(zone, "GoodsToPick");
    // The pile is 3 wide and centred 6 out, so it covers 4.5 to 7.5 and begins just where the
    // trigger ends at 4.5.
    goods.transform().localPosition = {6, 0, 0};
    Show(goods, MeshShape::Box, {3, 1.5f, 3}, Paint("cargo_pile", {0.7f, 0.52f, 0.32f, 1}), true).offset = {0, 0.75f, 0};
    pick.GoodsToPick = &goods;
    auto& beacon = Child(zone, "Beacon");
    // The top of the 5 unit pole built above.
    beacon.transform().localPosition = {0, 5, 0};
    auto& lamp = Child(beacon, "Lamp");
    Show(lamp, MeshShape::Sphere, {0.6f, 0.6f, 0.6f}, Paint("beacon_lamp", {1, 0.55f, 0.05f, 1}, SurfacePattern::Plain, 1));
    // The script sits on the beacon and points at the lamp below it, so turning the lamp object
    // off does not turn off the object that carries the script.
    auto& blink = beacon.AddComponent<lightOnoff>();
    blink.Lights = &lamp;
    blink.OnOffTime = 0.5f;
    // Despite the field's name, this follows the design's crane flag and not the level's
    // environment. It has to agree with the branch below, which is where the loader and its sound
    // are assigned.
    pick.IsSnowLevel = design.crane;
    pick.AnimationTime = design.animationTime;
    if (design.crane) {
        auto& crane = Child(zone, "LoaderCrane");
        crane.transform().localPosition = {5, 0, 5};
        auto& animator = crane.AddComponent<Animator>();
        animator.enabled = false;  // the cut-scene starts it
        pick.LoaderObject = &animator;
        auto& sound = crane.AddComponent<AudioSource>();
        sound.clip = "crane_motor";
        sound.loop = true;
        sound.spatialBlend = 1;
        // The clip loops, so the source starts disabled and the motor is silent until something
        // enables it.
        sound.SetEnabled(false);
        pick.CrainSound = &sound;
        auto& hook = Child(crane, "Hook");
        Part(crane, MeshShape::Box, {0.5f, 7.5f, 0.5f}, Paint("crane", {0.95f, 0.72f, 0.08f, 1}, SurfacePattern::Stripes), {0, 3.75f, 0});
        Part(crane, MeshShape::Box, {0.4f, 0.4f, 6}, Paint("crane", {0.95f, 0.72f, 0.08f, 1}), {0, 7.4f, -2.5f});
        // Below the beam, which runs from z -5.5 to 0.5. In the zone's space the hook is at x 5, z
        // 0.5, over the goods pile.
        hook.transform().localPosition = {0, 7, -4.5f};
        // The cable hangs from the pivot, which the rotator swings.
        Show(hook, MeshShape::Cylinder, {0.06f, 3, 0.06f}, kPost).offset = {0, -1.5f, 0};
        // The cable ends 3 below the pivot and this block covers 2.9 to 3.5 below it, so the two
        // overlap and swing as one piece.
        Part(hook, MeshShape::Box, {0.5f, 0.6f, 0.3f}, Paint("crane_hook", {0.25f, 0.25f, 0.27f, 1}), {0, -3.2f, 0});
        auto& swing = hook.AddComponent<Rotator>();
        swing._Angle = 10;
        swing._Period = 1;
    }
}

// The ground function gives the height of the drivable surface at an x and z. The car needs it
// because its body is kinematic: gravity does not hold it on the road.
void BuildTraffic(GameObject& level, const Pose& pose, int n, const std::function<float(float, float)>& ground) {
    auto& car = Child(level, "TrafficCar" + std::to_string(n));
    Place(car, pose);
    car.AddComponent<Rigidbody>().SetKinematic(true);
    auto& body = car.AddComponent<BoxCollider>();
    body.size = {2, 1.6f, 4.5f};
    body.center = {0, 0.8f, 0};
    car.AddComponent<TrafficCar>().ground = ground;
    looks::CarLook(car, {0.2f, 0.42f, 0.85f, 1}, body.size);
    car.AddComponent<TrafficAI>();
    // Ahead of the car, from a little over the road (where a truck's chassis is low) up: clear
    // of the ground on the level, so it is not tested against the terrain's triangles there.
    auto& stopper = Child(car, "Stopper");
    stopper.transform().localPosition = {0, 1.6f, 9};
    // Centred 9 ahead and 10 long, the zone covers 4 to 14 units in front of the car's origin. The
    // car's nose is at 2.25, so the zone stays clear of its own body. Upwards it covers 0.4 to
    // 2.8.
    auto& zone = stopper.AddComponent<BoxCollider>();
    zone.size = {8, 2.4f, 10};
    zone.isTrigger = true;
    stopper.AddComponent<stopits>();
}

// The checkpoint chain from the start checkpoint to the finish, and the road through it.
void BuildChain(GameObject& obj, const LevelDesign& design, const MaterialsDesign& materials, looks::Climate climate) {
    std::vector<CheckPoint*> chain;
    for (std::size_t i = 0; i < design.checkpoints.size(); ++i)
        chain.push_back(&BuildCheckPoint(obj, "CheckPoint_" + std::to_string(i + 1), design.checkpoints[i]));
    // The finish is added whatever the design holds, so the chain has at least one entry and front
    // and back below are valid. Without designed checkpoints both are the finish.
    chain.push_back(&BuildCheckPoint(obj, "Finish", design.finish));
    CheckPoint& first = *chain.front();
    first.isStartPoint = true;
    if (auto* sphere = first.GetComponent<SphereCollider>()) sphere->enabled = true;
    // With two designed checkpoints this links 1 to 2 and 2 to the finish. The finish gets its own
    // successor further down, so the loop stops one short of the end.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        chain[i]->nextPoint = &chain[i + 1]->gameObject();
        // Only the start checkpoint runs its first-frame arming of its successor; the rest
        // are armed one at a time as the truck passes. A checkpoint's trigger reaches its
        // script whether the script is enabled or not.
        if (i > 0) chain[i]->SetEnabled(false);
    }
    CheckPoint& finish = *chain.back();
    finish.isFinishPoint = true;
    // The finish's ring in the chequered flag's colours.
    if (auto* ring = finish.GetComponent<MeshRenderer>()) ring->material = Paint("finish_ring", {1, 1, 1, 1}, SurfacePattern::Checker, 0.2f);
    finish.SetEnabled(false);
    // Beside the finish, not under it: the finish switches itself off on the contact that
    // shows the banner.
    auto& banner = Child(obj, "FinishBanner", false);
    SamePose(banner, finish.gameObject());
    banner.AddComponent<MeshRenderer>().material = {"finish_banner"};
    Arch(banner, Paint("finish_banner", {1, 1, 1, 1}, SurfacePattern::Checker), 6);
    banner.AddComponent<SelfDecativator>().deactiveTime = 10;
    // nextPoint takes a plain game object, so the chain can end in something that is not a
    // checkpoint.
    finish.nextPoint = &banner;

    // A gate over the start checkpoint that folds away once the truck drives through. Beside
    // the checkpoint too: its wider sphere takes the truck (and would take the gate) first.
    auto& gate = Child(obj, "StartGate");
    SamePose(gate, first.gameObject());
    auto& gateZone = gate.AddComponent<BoxCollider>();
    // The zone is 2 deep, so it reaches 1 unit before the gate, where the checkpoint's sphere
    // reaches 7. The truck meets the sphere about 6 units earlier.
    gateZone.size = {kRoadWidth, 5, 2};
    gateZone.center = {0, 2.5f, 0};
    gateZone.isTrigger = true;
    gate.AddComponent<MeshRenderer>().material = {"start_gate"};
    Arch(gate, Paint("start_gate", {0.9f, 0.15f, 0.1f, 1}, SurfacePattern::Stripes), 5.5f);
    gate.AddComponent<StartHider>();

    // The road ends in a barrier a little past the finish.
    const Vector3 last = design.checkpoints.empty() ? design.start.position : design.checkpoints.back().position;
    Vector3 on = design.finish.position - last;
    // Flattened so that the barrier stands upright on a sloping road and the 30 units below are
    // measured level.
    on.y = 0;
    auto& end = Child(obj, "RoadEnd");
    // For a last checkpoint at z 0 and a finish at z 100 on the same x, the barrier goes to z 130.
    Vector3 barrier = design.finish.position + on.normalized() * 30;
    // SurfaceAt reports whether there is road at that spot. If there is none, the barrier keeps
    // the finish's height.
    if (float h = 0; design.road.SurfaceAt(barrier.x, barrier.z, h)) barrier.y = h;
    end.transform().SetPosition(barrier);
    end.transform().SetRotation(Quaternion::LookRotation(on.normalized()));
    end.AddComponent<HurdleCreator>().eneyVehicle = Prefab("RoadBarrier", [](GameObject& root) {
        auto& box = root.AddComponent<BoxCollider>();
        box.size = {kRoadWidth, 1.2f, 0.6f};
        // The barrier covers 0.3 to 1.5 above its origin. The mesh takes its size and offset from
        // this box, so what is seen and what is hit stay the same.
        box.center = {0, 0.9f, 0};
        Show(root, MeshShape::Box, box.size, Paint("barrier", {0.9f, 0.12f, 0.1f, 1}, SurfacePattern::Stripes)).offset = box.center;
    });

    LayRoadWhenShown(obj, design, materials, climate);
}

// Drivable, so not "Land": the slab's low edge rests on the ground at the designer's point.
void BuildRamp(GameObject& level, const RampDesign& design, int n, const MaterialsDesign& materials) {
    auto& ramp = Child(level, "Ramp" + std::to_string(n));
    const float a = design.angle * Mathf::Deg2Rad, h = design.heading * Mathf::Deg2Rad;
    // The slab is placed by its centre, so these are the level and upward distances from the low
    // edge to it. A slab 10 long and 1 thick at 30 degrees gives 4.33 along and 2.5 up. With half
    // the thickness taken off, the centre is 2 above the designer's point, which leaves the top of
    // the low edge almost level with that point.
    const float along = design.size.z / 2 * std::cos(a), up = design.size.z / 2 * std::sin(a);
    ramp.transform().SetPosition(design.position + Vector3{std::sin(h) * along, up - design.size.y / 2, std::cos(h) * along});
    // The pitch is negative because a positive turn about x would dip the far end instead of
    // raising it.
    ramp.transform().SetRotation(Quaternion::Euler(-design.angle, design.heading, 0));
    auto& box = ramp.AddComponent<BoxCollider>();
    box.size = design.size;
    SetSurface(box, materials.road);
    Show(ramp, MeshShape::Box, box.size, Paint("ramp", {0.62f, 0.48f, 0.3f, 1}, SurfacePattern::Stripes));
}

}  // namespace

// Both kinds of course call this while BuildLevel still has the root inactive, so the fields are
// filled before the level is shown.
void LayRoadWhenShown(GameObject& level, const LevelDesign& design, const MaterialsDesign& materials, looks::Climate climate) {
    auto& builder = level.AddComponent<RoadBuilder>();
    builder.road = design.road;
    builder.snowSounds = design.lvlEnv == LVL_ENV::WINTER_04 || design.lvlEnv == LVL_ENV::WINTER_05;
    builder.materials = materials;
    builder.climate = climate;
}

void BuildCoin(GameObject& level, const Vector3& at, int n) {
    auto& coin = Child(level, "Coin" + std::to_string(n));
    coin.transform().SetPosition(at);
    auto& sphere = coin.AddComponent<SphereCollider>();
    // Three units across, around a coin drawn 1.4 wide, so a near miss still collects it.
    sphere.radius = 1.5f;
    sphere.isTrigger = true;
    coin.layer = kPropsLayer;
    // It spins as drawn: a turning trigger would be synced again every step.
    auto& face = Show(coin, MeshShape::Cylinder, {1.4f, 0.16f, 1.4f}, Paint("gold_coin", {1, 0.8f, 0.15f, 1}, SurfacePattern::Plain, 0.35f), true);
    // A cylinder's axis points up, so without this quarter turn the coin would lie flat.
    face.turn = Quaternion::Euler(90, 0, 0);
    face.spin = 120;
    coin.AddComponent<CoinCollector>();
    AddCoinSound(coin);
}

Level& BuildLevel(const LevelDesign& design, const TerrainDesign& terrain, HudMenuManager& hud,
                  const MaterialsDesign& materials, looks::Climate climate) {
    auto& obj = GameObject::Create("Level_" + std::to_string(design.number));
    // Switched off before any component is added, so nothing starts running on a half-built level.
    // The caller decides when to show it.
    obj.SetActive(false);
    auto& level = obj.AddComponent<Level>();
    level.time = design.time;
    level.isTimedMission = design.isTimedMission;
    level.isSurvivalMission = design.isSurvivalMission;
    level.goodType = design.goodType;
    level.isPickUpLevel = design.isPickUpLevel;
    level.MissionInfo = design.MissionInfo;
    level.lvlEnv = design.lvlEnv;
    auto& start = Child(obj, "StartPoint");
    Place(start, design.start);
    // Until something replaces it, the last known position is the start, so the field is set from
    // the beginning.
    level.LastKnownPosition = &start;
    for (int i = 1; i <= 4; ++i) level.CamerasList.push_back(&Child(obj, "CountdownCamera" + std::to_string(i), false));

    // Each branch attaches the road builder itself. Calling LayRoadWhenShown here as well would
    // add a second one.
    if (design.race)
        BuildRace(obj, level, design, terrain, hud, materials, climate);
    else
        BuildChain(obj, design, materials, climate);
    // Numbering restarts for each kind of object, so names count from 1, as in Rock1, Ramp1 and
    // Coin1.
    int n = 0;
    for (const auto& w : design.water) BuildWater(obj, w, ++n, materials);
    n = 0;
    for (const auto& r : design.rocks) {
        auto& rock = BuildBox(obj, "Rock" + std::to_string(++n), r, "Land");
        rock.layer = kSceneryLayer;
        SetSurface(*rock.GetComponent<BoxCollider>(), materials.rock);
        const Material stone = climate == looks::Climate::Snow ? Paint("rock", {0.55f, 0.56f, 0.6f, 1}, SurfacePattern::Mottled)
                                                              : Paint("rock", {0.47f, 0.45f, 0.42f, 1}, SurfacePattern::Mottled);
        // The collider remains the box, and the stone is drawn 18 percent larger: a box 4 wide
        // shows as 4.72. The middles of the box's faces are thus hidden inside the stone.
        Show(rock, MeshShape::Sphere, r.size * 1.18f, stone);
    }
    n = 0;
    for (const auto& r : design.ramps) BuildRamp(obj, r, ++n, materials);
    n = 0;
    for (const auto& c : design.coins) BuildCoin(obj, c, ++n);
    if (design.pickup) BuildPickup(obj, *design.pickup);
    n = 0;
    if (!design.traffic.empty()) {
        // Made once and given to each car, and skipped for levels without traffic.
        const auto ground = GroundOf(design.road, terrain);
        for (const auto& t : design.traffic) BuildTraffic(obj, t, ++n, ground);
    }
    // The last argument is a seed made from the level number and climate alone, so a level gets
    // the same seed each time it is built. Level 2 starts from 15838 and adds the climate's value.
    looks::Scenery(obj, design, terrain, climate,
                   static_cast<unsigned>(design.number * 7919) + static_cast<unsigned>(climate));
    // The same two environments switch on the snow sounds in LayRoadWhenShown. Keep both tests in
    // step when one is added.
    if (design.lvlEnv == LVL_ENV::WINTER_04 || design.lvlEnv == LVL_ENV::WINTER_05) AddSnowRoads(obj);
    return level;
}

}  // namespace kh::content::scenes
