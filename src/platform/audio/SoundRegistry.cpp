/*
 * Keeps the lists of sources and listeners, and two fixed queues, new one-shots and voices given
 * up by removed sources, which a reader drains through TakeQueued and TakeReleased. Each listed
 * object points back to its registry, so a second Add, or a Remove from another registry, does
 * nothing.
 */
#include "platform/audio/SoundRegistry.h"

#include <algorithm>

#include "platform/Audio.h"

namespace kh::audio {

SoundRegistry::SoundRegistry() {
    sources_.reserve(256);
    names_.reserve(64);
}

int SoundRegistry::Intern(std::string_view clip) {
    // A name's number is its position, so names are only ever appended.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == clip) return static_cast<int>(i);
    names_.emplace_back(clip);
    return static_cast<int>(names_.size() - 1);
}

void SoundRegistry::Attach() {
    if (attached_++ > 0) return;
    // What was played while nobody listened is over, but a loop goes on being heard.
    for (AudioSource* s : sources_) {
        // Only a loop that was already playing is started again; a stopped one stays stopped.
        s->startPending_ = s->playing_ && s->loop;
        if (!s->loop) s->playing_ = false;
    }
    queued_ = released_ = 0;
}

void SoundRegistry::Detach() {
    if (attached_ > 0) --attached_;
    if (attached_ > 0) return;
    // The mixer's voices went with the sound system: nothing plays on them any more.
    for (AudioSource* s : sources_) {
        s->voice_ = -1;
        s->startPending_ = false;
        if (!s->loop) s->playing_ = false;
    }
    queued_ = released_ = 0;
}

void SoundRegistry::Add(AudioSource& s) {
    if (s.registry_) return;
    s.registry_ = this;
    s.listed_ = static_cast<std::uint32_t>(sources_.size());
    sources_.push_back(&s);
}

void SoundRegistry::Remove(AudioSource& s) {
    if (s.registry_ != this) return;
    // The last source moves into the gap and learns its new place, so removal needs no search but
    // changes the order of the list.
    const std::uint32_t at = s.listed_;
    sources_[at] = sources_.back();
    sources_[at]->listed_ = at;
    sources_.pop_back();
    if (s.voice_ >= 0 && released_ < kVoices) releasedVoices_[static_cast<std::size_t>(released_++)] = s.voice_;
    s.voice_ = -1;
    s.registry_ = nullptr;
    s.listed_ = ~0u;
}

void SoundRegistry::Add(AudioListener& l) {
    if (l.registry_) return;
    l.registry_ = this;
    listeners_.push_back(&l);
}

void SoundRegistry::Remove(AudioListener& l) {
    if (l.registry_ != this) return;
    listeners_.erase(std::find(listeners_.begin(), listeners_.end(), &l));
    l.registry_ = nullptr;
}

void SoundRegistry::Queue(const OneShot& shot) {
    if (!listening() || shot.clip < 0 || queued_ >= static_cast<int>(queue_.size())) return;
    queue_[static_cast<std::size_t>(queued_++)] = shot;
}

}  // namespace kh::audio
