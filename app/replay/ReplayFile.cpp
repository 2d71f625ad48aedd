/*
 * Packs frames of input into runs and turns a whole Replay into bytes and back. FramePacker and
 * FrameReader are a pair: each keeps the last run's controls, since a run stores only what changed
 * from the one before. EncodeReplay writes through Out and ends with a checksum; DecodeReplay
 * checks that sum, then reads the same fields in the same order through In, which throws
 * ReplayError on short or impossible data. The writing and reading functions must change together,
 * along with the format version.
 */
#include "replay/ReplayFile.h"

#include <fmt/format.h>
#include <bit>
#include <cmath>
#include <cstring>

#include "state/ProfileFormat.h"
#include "state/RecordFile.h"

// The file, little-endian throughout; varints are LEB128, strings and byte blocks a varint
// length and the bytes:
//   "KHREPLAY" u32 format, str game version
//   u64 seed, str ads behaviour, str net, str revive, u8 answered by the session, str device
//     os, i64 device memory (MB)
//   i32 mode, level, truck, f32 truck stats (mass, motor and brake torque, steer angle, top
//     speed, reverse speed, wheel radius, spring, damper), str scene, u64 frames before the run, the frame clock
//     (TimeState: f64 time, unscaled, real, fixed, f32 delta, unscaled delta, fixed delta, scale, maximum delta, i64
//     frame count, u8 in fixed step; f64 start real, last real, physics accumulator, clock), u64 random seed and draws,
//     varint count + u32 each run static, bytes profile
//   varint runs, varint frames, bytes packed frames
//   varint count + keyframes (varint frame, f32 seconds, pose, u64 cargo hash)
//   digest: varint frames, str summary, f64 run seconds, f32 start seconds, u8 won, pose,
//     varint count + pieces (u8 state, pose)
//   u64 checksum of everything before it (Checksum)
// A pose is u8 present, then (when present) f32 position x y z and rotation x y z w.
// Packed frames: per run a mask byte (kGas, kBrake, kSteer: that f32 follows, changed from the
// run before; kHandbrake, kButtons: values; kTicks: a varint follows; kEvents: varint count and
// the events follow; kLong: varint run - 1 follows), its fields in that order. An event is u8
// kind, then for a key its u8 character, for a tap its str path, for a slide str path and f32.

namespace kh::app::replay {

namespace {

constexpr char kMagic[8] = {'K', 'H', 'R', 'E', 'P', 'L', 'A', 'Y'};
// These limits are applied on reading only. The writing side does not test them, so whatever is
// recorded has to stay within them to be read again.
constexpr std::size_t kMaxText = 4096, kMaxSummary = 64u << 10, kMaxPieces = 4096;
constexpr std::uint64_t kMaxPreFrames = 1ull << 22, kMaxDraws = 1ull << 28;
// All eight bits are taken. kHandbrake and kButtons are values in themselves; the others announce
// a field that follows.
enum Mask : std::uint8_t {
    kGas = 1,
    kBrake = 2,
    kSteer = 4,
    kHandbrake = 8,
    kTicks = 16,
    kEvents = 32,
    kButtons = 64,
    kLong = 128
};

// Appends to a vector it does not own, which must outlive it. It has no state of its own, so
// several can write to the same vector in turn.
class Out {
public:
    explicit Out(std::vector<std::uint8_t>& b) : b_(b) {}
    void U8(std::uint8_t v) { b_.push_back(v); }
    void U32(std::uint32_t v) {
        // Shifting out the lowest byte first gives the same file whatever the machine's byte
        // order.
        for (int i = 0; i < 4; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The bits are stored as they are, so a value comes back exactly, down to the sign of a zero.
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }
    // Seven bits go in each byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02, and 0 still takes one byte.
    void Var(std::uint64_t v) {
        while (v >= 0x80) {
            b_.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        b_.push_back(static_cast<std::uint8_t>(v));
    }
    void Bytes(std::span<const std::uint8_t> v) {
        Var(v.size());
        b_.insert(b_.end(), v.begin(), v.end());
    }
    void Str(const std::string& s) { Bytes({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}); }
    void PoseOf(const Pose& p) {
        U8(p.present ? 1 : 0);
        if (!p.present) return;
        for (float f : p.position) F32(f);
        for (float f : p.rotation) F32(f);
    }

private:
    std::vector<std::uint8_t>& b_;
};

// A cursor over bytes it does not own. Every read goes through Take, which checks the length, and
// `what` names the field in the error message. The spans from Take and Bytes point into the source
// and are valid only as long as it is.
class In {
public:
    explicit In(std::span<const std::uint8_t> b) : b_(b) {}
    std::size_t left() const { return b_.size() - at_; }
    bool done() const { return at_ == b_.size(); }
    std::span<const std::uint8_t> Take(std::size_t n, const char* what) {
        // Comparing with what is left, instead of adding n to at_, cannot overflow on a huge n.
        if (n > left()) throw ReplayError(fmt::format("it ends inside its {}", what));
        auto s = b_.subspan(at_, n);
        at_ += n;
        return s;
    }
    std::uint8_t U8(const char* what) { return Take(1, what)[0]; }
    std::uint32_t U32(const char* what) {
        auto s = Take(4, what);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(s[static_cast<std::size_t>(i)]) << (8 * i);
        return v;
    }
    std::uint64_t U64(const char* what) {
        auto s = Take(8, what);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(s[static_cast<std::size_t>(i)]) << (8 * i);
        return v;
    }
    float F32(const char* what) {
        const float f = std::bit_cast<float>(U32(what));
        // NaN and infinities are refused at the door, so none reaches the controls, poses or clock
        // read from a file.
        if (!std::isfinite(f)) throw ReplayError(fmt::format("its {} is not a finite number", what));
        return f;
    }
    double F64(const char* what) {
        const double d = std::bit_cast<double>(U64(what));
        if (!std::isfinite(d)) throw ReplayError(fmt::format("its {} is not a finite number", what));
        return d;
    }
    std::uint64_t Var(const char* what, std::uint64_t max) {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            // Ten bytes, at shifts 0 to 63, are enough for 64 bits. An eleventh would shift by 70,
            // which is undefined for this type.
            if (shift > 63) throw ReplayError(fmt::format("its {} is no number", what));
            const std::uint8_t b = U8(what);
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (v > max) throw ReplayError(fmt::format("its {} ({}) is more than {}", what, v, max));
        return v;
    }
    std::span<const std::uint8_t> Bytes(const char* what, std::size_t max) {
        // The length is held against `max` first and then against the bytes that are left, so a
        // false length is refused before anything is copied.
        return Take(static_cast<std::size_t>(Var(what, max)), what);
    }
    std::string Str(const char* what, std::size_t max = kMaxText) {
        auto s = Bytes(what, max);
        return {reinterpret_cast<const char*>(s.data()), s.size()};
    }
    Pose PoseOf(const char* what) {
        Pose p;
        // An absent pose takes one byte and a present one 29: the flag and seven floats. A flag
        // other than 0 or 1 means damage.
        const std::uint8_t present = U8(what);
        if (present > 1) throw ReplayError(fmt::format("its {} is no pose", what));
        p.present = present == 1;
        if (!p.present) return p;
        for (float& f : p.position) f = F32(what);
        for (float& f : p.rotation) f = F32(what);
        return p;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

constexpr std::size_t kStats = 9;

// The order here is the order in the file, and StatsFrom must list the same fields in the same
// places. A new stat changes kStats, both functions and the format.
std::array<float, kStats> StatsOf(const TruckStats& t) {
    return {t.mass,       t.motorTorque, t.brakeTorque, t.steerAngle, t.topSpeedKmh,
            t.reverseKmh, t.wheelRadius, t.spring,      t.damper};
}

TruckStats StatsFrom(const std::array<float, kStats>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

void Range(double v, double lo, double hi, const char* what) {
    // Both ends are allowed. The test is written as "not inside", so a NaN would fail it too.
    if (!(v >= lo && v <= hi)) throw ReplayError(fmt::format("its {} ({}) is outside {} to {}", what, v, lo, hi));
}

// The kind byte decides what follows: a start or a reset is that byte alone. ReadEvent must mirror
// each case.
void WriteEvent(Out& o, const Event& e) {
    o.U8(static_cast<std::uint8_t>(e.kind));
    switch (e.kind) {
        case Event::Kind::Key: o.U8(static_cast<std::uint8_t>(e.key)); break;
        case Event::Kind::Tap: o.Str(e.path); break;
        case Event::Kind::Slide:
            o.Str(e.path);
            o.F32(e.value);
            break;
        case Event::Kind::Start:
        case Event::Kind::Reset: break;
    }
}

Event ReadEvent(In& in) {
    Event e;
    const std::uint8_t kind = in.U8("event");
    switch (kind) {
        case static_cast<std::uint8_t>(Event::Kind::Key): {
            e.kind = Event::Kind::Key;
            e.key = static_cast<char>(in.U8("key"));
            // strchr also finds the zero that ends the string, so a key of 0 would pass without
            // the second test.
            if (std::strchr("rpxc", e.key) == nullptr || e.key == 0)
                throw ReplayError(fmt::format("it holds an unknown key (code {})", static_cast<int>(e.key)));
            break;
        }
        case static_cast<std::uint8_t>(Event::Kind::Tap):
            e.kind = Event::Kind::Tap;
            e.path = in.Str("tapped widget", 512);
            break;
        case static_cast<std::uint8_t>(Event::Kind::Slide):
            e.kind = Event::Kind::Slide;
            e.path = in.Str("slider", 512);
            e.value = in.F32("slider value");
            break;
        case static_cast<std::uint8_t>(Event::Kind::Start): e.kind = Event::Kind::Start; break;
        case static_cast<std::uint8_t>(Event::Kind::Reset): e.kind = Event::Kind::Reset; break;
        default: throw ReplayError(fmt::format("it holds an unknown kind of input ({})", kind));
    }
    return e;
}

// ReadClock reads these fields in exactly this order; the format has no names or tags to tell them
// apart.
void WriteClock(Out& o, const Engine::FrameClock& c) {
    const TimeState& t = c.time;
    o.F64(t.time);
    o.F64(t.unscaledTime);
    o.F64(t.realtimeSinceStartup);
    o.F64(t.fixedTime);
    o.F32(t.deltaTime);
    o.F32(t.unscaledDeltaTime);
    o.F32(t.fixedDeltaTime);
    o.F32(t.timeScale);
    o.F32(t.maximumDeltaTime);
    o.U64(static_cast<std::uint64_t>(t.frameCount));
    o.U8(t.inFixedStep ? 1 : 0);
    o.F64(c.startReal);
    o.F64(c.lastReal);
    o.F64(c.physicsAccumulator);
    o.F64(c.clockNow);
}

// Times that cannot come from a run (a physics step of nothing, a scale that runs away) would
// make a replay spin; they are refused.
Engine::FrameClock ReadClock(In& in) {
    Engine::FrameClock c;
    TimeState& t = c.time;
    constexpr double kLong = 1e9;  // seconds: decades
    t.time = in.F64("game time");
    t.unscaledTime = in.F64("unscaled time");
    t.realtimeSinceStartup = in.F64("real time");
    t.fixedTime = in.F64("physics time");
    t.deltaTime = in.F32("frame time");
    t.unscaledDeltaTime = in.F32("unscaled frame time");
    t.fixedDeltaTime = in.F32("physics step");
    t.timeScale = in.F32("time scale");
    t.maximumDeltaTime = in.F32("longest frame");
    // A count with its top bit set turns negative here and is then refused by the range check
    // below.
    t.frameCount = static_cast<std::int64_t>(in.U64("frame count"));
    // The flag is read in its place in the stream but judged only at the end, after the ranges.
    const std::uint8_t inStep = in.U8("frame clock");
    t.inFixedStep = inStep == 1;
    c.startReal = in.F64("start time");
    c.lastReal = in.F64("last frame time");
    c.physicsAccumulator = in.F64("physics time left");
    c.clockNow = in.F64("clock");
    // All fields are read before any is checked, so a clock cut short is reported as such and not
    // as out of range.
    for (double v : {t.time, t.unscaledTime, t.realtimeSinceStartup, t.fixedTime, c.startReal, c.lastReal, c.clockNow})
        Range(v, 0, kLong, "time");
    Range(t.deltaTime, 0, 100, "frame time");
    Range(t.unscaledDeltaTime, 0, 1, "unscaled frame time");
    Range(t.fixedDeltaTime, 0.001, 1, "physics step");
    Range(t.timeScale, 0, 100, "time scale");
    Range(t.maximumDeltaTime, 0.001, 1, "longest frame");
    Range(c.physicsAccumulator, 0, 1, "physics time left");
    Range(static_cast<double>(t.frameCount), 0, static_cast<double>(kMaxPreFrames), "frame count");
    if (inStep > 1) throw ReplayError("its frame clock is damaged");
    return c;
}

// Both the replay file and EncodeDigest use this, so a digest has the same bytes in either.
void WriteDigest(Out& o, const Digest& d) {
    o.Var(d.frames);
    o.Str(d.summary);
    o.F64(d.runSeconds);
    o.F32(d.startSeconds);
    o.U8(d.won ? 1 : 0);
    o.PoseOf(d.truck);
    o.Var(d.pieces.size());
    for (const Piece& p : d.pieces) {
        o.U8(p.state);
        o.PoseOf(p.pose);
    }
}

}  // namespace

std::string TruckStats::Text() const {
    return fmt::format(
        "mass {} kg, motor {} N m, brake {} N m, steering {} degrees, top speed {} km/h ({} reversing), wheels {} m, "
        "springs {} N/m damped {} N s/m",
        mass, motorTorque, brakeTorque, steerAngle, topSpeedKmh, reverseKmh, wheelRadius, spring, damper);
}

// FNV-1a's scheme applied to eight bytes at a time, with any rest taken byte by byte: 20 bytes mix
// two words and then four single bytes. Changing the step changes every sum, so older files would
// no longer match.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        // Copied and not read through a cast pointer, since the span may start at any address.
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 0x100000001b3ull;
    }
    for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// ---- packed frames -------------------------------------------------------------------------

void FramePacker::Reserve(std::size_t bytes) {
    bytes_.reserve(bytes);
    // Both event buffers get the room, because Add swaps them.
    events_.reserve(256);
    openEvents_.reserve(256);
}

// The vectors keep their capacity, so a second recording reuses the memory of the first. With
// last_ reset, the first run's changes are measured against a default FrameInput.
void FramePacker::Clear() {
    bytes_.clear();
    events_.clear();
    openEvents_.clear();
    eventCount_ = openEventCount_ = 0;
    last_ = open_ = FrameInput{};
    openRun_ = runs_ = frames_ = 0;
}

// The event is encoded at once and waits in events_ until the next Add, which ties it to that
// frame.
void FramePacker::AddEvent(const Event& e) {
    Out o(events_);
    WriteEvent(o, e);
    ++eventCount_;
}

// A frame equal to the open one, with no events waiting, only raises the run's count; otherwise
// the open run is closed and a new one starts. Frames A A A B give a run of three A, written when
// B arrives, and an open run of one B. Events thus belong to the first frame of their run, and
// equal frames without events may still join it.
void FramePacker::Add(const FrameInput& in) {
    ++frames_;
    if (openRun_ > 0 && eventCount_ == 0 && in == open_) {
        ++openRun_;
        return;
    }
    Close();
    open_ = in;
    openRun_ = 1;
    openEvents_.swap(events_);  // both keep their capacity
    events_.clear();
    openEventCount_ = std::exchange(eventCount_, 0);
}

// Writes the open run as a mask and the fields it announces. If only the throttle changed and the
// state then held for 50 frames, with the buttons present, the mask is 1 + 64 + 128 = 193,
// followed by four bytes of throttle and a varint of 49: six bytes in all.
void FramePacker::Close() {
    if (openRun_ == 0) return;
    Out o(bytes_);
    const FrameInput& in = open_;
    std::uint8_t mask = 0;
    // Bits are compared and not values, so a change from 0.0 to -0.0 is stored as well.
    if (std::bit_cast<std::uint32_t>(in.gas) != std::bit_cast<std::uint32_t>(last_.gas)) mask |= kGas;
    if (std::bit_cast<std::uint32_t>(in.brake) != std::bit_cast<std::uint32_t>(last_.brake)) mask |= kBrake;
    if (std::bit_cast<std::uint32_t>(in.steer) != std::bit_cast<std::uint32_t>(last_.steer)) mask |= kSteer;
    if (in.handbrake) mask |= kHandbrake;
    if (in.ticks != last_.ticks) mask |= kTicks;
    if (openEventCount_) mask |= kEvents;
    if (in.buttons) mask |= kButtons;
    if (openRun_ > 1) mask |= kLong;
    o.U8(mask);
    if (mask & kGas) o.F32(in.gas);
    if (mask & kBrake) o.F32(in.brake);
    if (mask & kSteer) o.F32(in.steer);
    if (mask & kTicks) o.Var(in.ticks);
    if (mask & kEvents) {
        // The events were encoded by AddEvent already, so their bytes follow the count as they
        // are.
        o.Var(openEventCount_);
        bytes_.insert(bytes_.end(), openEvents_.begin(), openEvents_.end());
    }
    // A run of one has no length field at all, and a longer one stores its length less one, which
    // the reader adds back.
    if (mask & kLong) o.Var(openRun_ - 1);
    // The next run's changes are measured against this one, just as FrameReader does on its side.
    last_ = in;
    ++runs_;
    openRun_ = 0;
    openEvents_.clear();
    openEventCount_ = 0;
}

// Calling this twice does no harm, since Close returns at once when no run is open. The reference
// is to the packer's own buffer, which a later Add or Clear changes.
const std::vector<std::uint8_t>& FramePacker::Finish() {
    Close();
    return bytes_;
}

// Gives one run per call: its controls, how many frames they hold, and the events of its first
// frame. False means the bytes are used up; a damaged run throws ReplayError.
bool FrameReader::Next(FrameInput& input, std::uint32_t& run, std::vector<Event>& events) {
    events.clear();
    if (at_ == bytes_.size()) return false;
    In in(bytes_.subspan(at_));
    const std::uint8_t mask = in.U8("frames");
    // Starts from the run before, so that fields the mask does not announce keep their values. The
    // handbrake and buttons are set from the mask every time and never carried over.
    FrameInput f = last_;
    if (mask & kGas) f.gas = in.F32("throttle");
    if (mask & kBrake) f.brake = in.F32("brake");
    if (mask & kSteer) f.steer = in.F32("steering");
    f.handbrake = (mask & kHandbrake) != 0;
    f.buttons = (mask & kButtons) != 0;
    if (mask & kTicks) f.ticks = static_cast<std::uint32_t>(in.Var("frame length", kMaxFrameTicks));
    if (mask & kEvents) {
        const auto n = in.Var("inputs of a frame", 1024);
        for (std::uint64_t i = 0; i < n; ++i) events.push_back(ReadEvent(in));
    }
    run = 1 + static_cast<std::uint32_t>(mask & kLong ? in.Var("frame run", kMaxFrames) : 0);
    // The position and the last controls move on only once the whole run has been read, so a throw
    // leaves both as they were.
    at_ = bytes_.size() - in.left();
    last_ = input = f;
    return true;
}

// ---- the file ----------------------------------------------------------------------------

std::vector<std::uint8_t> EncodeReplay(const Replay& r) {
    std::vector<std::uint8_t> b;
    // An estimate on the generous side: a present pose is 29 bytes, so a keyframe needs 41 and its
    // frame varint, and a piece needs 30.
    b.reserve(1024 + r.profile.size() + r.frames.size() + r.keyframes.size() * 48 + r.digest.pieces.size() * 32);
    Out o(b);
    for (char c : kMagic) o.U8(static_cast<std::uint8_t>(c));
    o.U32(r.format);
    o.Str(r.gameVersion);
    o.U64(r.seed);
    o.Str(r.adBehaviour);
    o.Str(r.adNet);
    o.Str(r.adRevive);
    o.U8(r.answerRevive ? 1 : 0);
    o.Str(r.deviceOs);
    o.U64(static_cast<std::uint64_t>(r.deviceMemoryMb));
    o.U32(static_cast<std::uint32_t>(r.mode));
    o.U32(static_cast<std::uint32_t>(r.level));
    o.U32(static_cast<std::uint32_t>(r.truck));
    for (float v : StatsOf(r.truckStats)) o.F32(v);
    o.Str(r.scene);
    o.U64(r.preFrames);
    WriteClock(o, r.clock);
    o.U64(r.randomSeed);
    o.U64(r.randomDraws);
    o.Var(r.statics.size());
    for (std::uint32_t v : r.statics) o.U32(v);
    o.Bytes(r.profile);
    o.Var(r.frameRuns);
    o.Var(r.frameCount);
    o.Bytes(r.frames);
    o.Var(r.keyframes.size());
    for (const Keyframe& k : r.keyframes) {
        o.Var(k.frame);
        o.F32(k.seconds);
        o.PoseOf(k.truck);
        o.U64(k.cargo);
    }
    WriteDigest(o, r.digest);
    // The sum is worked out before U64 appends it, so it covers everything written so far and not
    // itself.
    o.U64(Checksum(b));
    return b;
}

// Checks go from cheap to costly: the magic, the size, the version, the checksum, then field by
// field. With `whole` false the profile is not decoded and the packed frames are not walked, but
// every other check still runs.
Replay DecodeReplay(std::span<const std::uint8_t> bytes, bool whole) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        throw ReplayError("it is not a replay (it does not start with KHREPLAY)");
    if (bytes.size() > kMaxFileBytes) throw ReplayError(fmt::format("it is larger than {} bytes", kMaxFileBytes));
    In in(bytes.subspan(sizeof kMagic));
    Replay r;
    r.format = in.U32("format version");
    // A newer game may lay the rest out otherwise: say so before reading any of it.
    if (r.format != kFormatVersion)
        throw ReplayError(fmt::format("it is in replay format {}, and this kravenholt reads format {} only", r.format,
                                      kFormatVersion));
    // Twelve more bytes are the version (4) and the checksum (8). Without them the subtraction and
    // the offsets below would leave the buffer.
    if (bytes.size() < sizeof kMagic + 12) throw ReplayError("it ends before its contents");
    const auto body = bytes.first(bytes.size() - 8);
    std::uint64_t sum = 0;
    for (int i = 0; i < 8; ++i)
        sum |= static_cast<std::uint64_t>(bytes[body.size() + static_cast<std::size_t>(i)]) << (8 * i);
    // Settled before the contents are read, so accidental damage is reported as such and not as
    // some odd field.
    if (sum != Checksum(body)) throw ReplayError("it is damaged or cut short (its checksum does not match)");
    in = In(body.subspan(sizeof kMagic + 4));
    r.gameVersion = in.Str("game version", 64);
    r.seed = in.U64("seed");
    r.adBehaviour = in.Str("ads");
    r.adNet = in.Str("network", 16);
    r.adRevive = in.Str("revive answer", 16);
    const std::uint8_t answer = in.U8("revive answer");
    if (answer > 1) throw ReplayError("its revive answer is damaged");
    r.answerRevive = answer == 1;
    r.deviceOs = in.Str("device");
    r.deviceMemoryMb = static_cast<std::int64_t>(in.U64("device memory"));
    // The unsigned value was cast to signed, so one with its top bit set is negative and fails
    // here.
    Range(static_cast<double>(r.deviceMemoryMb), 0, 1 << 30, "device memory");
    r.mode = static_cast<std::int32_t>(in.U32("mode"));
    r.level = static_cast<std::int32_t>(in.U32("level"));
    r.truck = static_cast<std::int32_t>(in.U32("truck"));
    Range(r.mode, 0, 2, "mode");
    Range(r.level, 1, 1000, "level");
    Range(r.truck, 1, 1000, "truck");
    std::array<float, kStats> stats{};
    for (float& v : stats) {
        v = in.F32("truck stats");
        Range(v, 0, 1e7, "truck stats");
    }
    r.truckStats = StatsFrom(stats);
    r.scene = in.Str("scene", 256);
    r.preFrames = in.U64("frames before the run");
    // The count is taken from the clock when the recording begins, and a run with no frame before
    // it is refused.
    Range(static_cast<double>(r.preFrames), 1, static_cast<double>(kMaxPreFrames), "frames before the run");
    r.clock = ReadClock(in);
    r.randomSeed = in.U64("random seed");
    r.randomDraws = in.U64("random draws");
    Range(static_cast<double>(r.randomDraws), 0, static_cast<double>(kMaxDraws), "random draws");
    const auto statics = in.Var("run values", 1024);
    // The count must match exactly: the values have no names, only places, so a build that keeps
    // another number of them cannot tell which is which.
    if (statics != content::kRunStatics)
        throw ReplayError(
            fmt::format("it holds {} run values where this kravenholt keeps {}", statics, content::kRunStatics));
    for (std::uint32_t& v : r.statics) v = in.U32("run values");
    const auto profile = in.Bytes("profile", state::kMaxRecordFileBytes);
    r.profile.assign(profile.begin(), profile.end());
    try {
        if (whole) (void)DecodeProfile(r.profile);
    } catch (const nrbf::FormatError& e) {
        // Turned into a ReplayError so that callers meet one kind of error for a bad replay,
        // wherever the damage lies.
        throw ReplayError(fmt::format("its profile cannot be read: {}", e.what()));
    }
    r.frameRuns = static_cast<std::uint32_t>(in.Var("frame runs", kMaxFrames));
    r.frameCount = static_cast<std::uint32_t>(in.Var("frame count", kMaxFrames));
    const auto frames = in.Bytes("frames", kMaxFileBytes);
    r.frames.assign(frames.begin(), frames.end());
    if (whole) {
        // Every frame is read once here, so that playing it never meets a damaged one.
        FrameReader reader(r.frames);
        FrameInput f;
        // `runs` counts records and `count` the frames they stand for: a single run of 50 adds 1
        // and 50. Both must agree with the header.
        std::uint32_t run = 0, runs = 0;
        std::uint64_t count = 0;
        std::vector<Event> events;
        while (reader.Next(f, run, events)) {
            ++runs;
            count += run;
            // Tested inside the loop, so that long runs in a false file stop the walk at once.
            if (count > r.frameCount) throw ReplayError("its frames are more than it says");
        }
        if (runs != r.frameRuns || count != r.frameCount) throw ReplayError("its frames are fewer than it says");
    }
    // The recorder keeps one keyframe every 50 frames, so this is the most a full-length run can
    // have, with two to spare.
    const auto keyframes = in.Var("keyframes", kMaxFrames / 50 + 2);
    std::uint32_t lastFrame = 0;
    for (std::uint64_t i = 0; i < keyframes; ++i) {
        Keyframe k;
        k.frame = static_cast<std::uint32_t>(in.Var("keyframe", r.frameCount));
        // Frame numbers must rise strictly, so no frame has two keyframes. The first is exempt, as
        // there is none before it to compare with.
        if (i > 0 && k.frame <= lastFrame) throw ReplayError("its keyframes are out of order");
        lastFrame = k.frame;
        k.seconds = in.F32("keyframe time");
        k.truck = in.PoseOf("keyframe pose");
        k.cargo = in.U64("keyframe");
        r.keyframes.push_back(k);
    }
    Digest& d = r.digest;
    d.frames = static_cast<std::uint32_t>(in.Var("end", kMaxFrames));
    // The frame count is stored twice, in the header and in the digest, and the two must be equal.
    if (d.frames != r.frameCount) throw ReplayError("its end does not follow its frames");
    d.summary = in.Str("summary", kMaxSummary);
    d.runSeconds = in.F64("run time");
    d.startSeconds = in.F32("start time");
    const std::uint8_t won = in.U8("end");
    if (won > 1) throw ReplayError("its end is damaged");
    d.won = won == 1;
    d.truck = in.PoseOf("end pose");
    const auto pieces = in.Var("pieces", kMaxPieces);
    for (std::uint64_t i = 0; i < pieces; ++i) {
        Piece p;
        p.state = in.U8("piece");
        // A state above all three flags together has a bit that no piece is given.
        if (p.state > (kPieceActive | kPieceInPlay | kPieceMoving)) throw ReplayError("a piece's state is damaged");
        p.pose = in.PoseOf("piece pose");
        d.pieces.push_back(p);
    }
    // Bytes left between the digest and the checksum mean that the writer and this reader disagree
    // on the layout.
    if (!in.done()) throw ReplayError("it holds more than a replay");
    return r;
}

// The digest alone, without magic, version or checksum, in the same layout as in the file.
std::vector<std::uint8_t> EncodeDigest(const Digest& d) {
    std::vector<std::uint8_t> b;
    Out o(b);
    WriteDigest(o, d);
    return b;
}

}  // namespace kh::app::replay
