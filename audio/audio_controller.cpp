#include "audio/audio_controller.hpp"

#include <algorithm>
#include <functional>
#include <queue>

#include "engine/app/startup.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace {

// The controller's per-frame step: the music list, and one-shot channels given back.
class AudioControllerStep : public Engine::Component {
public:
    void OnUpdate() override {
        AudioController::MusicStep();
        AudioController::ReclaimSounds();
    }
};

// A one-shot channel lent out, and the real time (the clock channels follow) its clip ends at.
struct LentChannel {
    double end;
    Engine::Weak<Engine::AudioChannel> channel;
    bool operator>(const LentChannel& other) const { return end > other.end; }
};

// Idle one-shot channels kept for reuse beyond this many are destroyed: a burst of sounds does
// not leave its channels behind for good.
constexpr std::size_t kIdleChannelsKept = 16;
// Absorbs the rounding of adding up frame times, as the channels themselves do.
constexpr double kEndSlack = 1e-9;

struct ControllerState {
    Engine::Weak<Engine::Object> object;
    Engine::Weak<Engine::AudioChannel> music;
    Engine::Weak<AudioControllerStep> step;
    std::shared_ptr<ListMusicConfig> currentList;
    std::vector<std::shared_ptr<ListMusicConfig>> lists;
    std::vector<Engine::Weak<Engine::AudioChannel>> ambients;
    // One-shot channels: idle ones ready to play, and those playing by when they end (soonest
    // first), so that starting and ending a sound never looks through the others.
    std::vector<Engine::Weak<Engine::AudioChannel>> idle;
    std::priority_queue<LentChannel, std::vector<LentChannel>, std::greater<>> lent;
    bool soundOn = true;
    std::int64_t frame = -1;  // the frame of startedThisFrame
    std::vector<const Engine::AudioClip*> startedThisFrame;
};

ControllerState& State() {
    static ControllerState state;
    return state;
}

Engine::AudioChannel* AddChannel(const AudioController::Clip& clip, float volume) {
    Engine::Object* o = State().object.Get();
    if (!o) {
        Engine::Log::Warning("sound before the audio controller exists");
        return nullptr;
    }
    auto* c = o->AddComponent<Engine::AudioChannel>();
    c->SetPlayOnEnable(false);
    c->SetClip(clip);
    c->SetVolume(volume);
    return c;
}

NR_STARTUP(AfterFirstScene, "AudioController.Init", [] { AudioController::Init(); });

}  // namespace

void AudioController::Init() {
    auto* world = Engine::World::Current();
    if (!world || State().object) return;
    Engine::Object* o = world->CreateObject("AudioController");
    world->KeepAcrossScenes(o);
    auto* music = o->AddComponent<Engine::AudioChannel>();
    music->SetPlayOnEnable(false);
    music->SetLoop(false);
    State().object = o;
    State().music = music;
    State().step = o->AddComponent<AudioControllerStep>();
}

Engine::Object* AudioController::Object() {
    return State().object.Get();
}

void AudioController::PlaySound(const Clip& clip, float volume) {
    if (!clip) {
        Engine::Log::Warning("Try play null sound.");
        return;
    }
    // Many blocks landing at once start the same clip together: copies in step only add up to
    // one louder sound that clips, so a clip starts once per frame.
    ControllerState& s = State();
    if (Engine::Object* o = s.object.Get()) {
        const std::int64_t frame = o->GetWorld().GetTime().FrameCount;
        if (frame != s.frame) {
            s.frame = frame;
            s.startedThisFrame.clear();
        }
        if (std::find(s.startedThisFrame.begin(), s.startedThisFrame.end(), clip.get()) !=
            s.startedThisFrame.end())
            return;
        s.startedThisFrame.push_back(clip.get());
    }
    Engine::AudioChannel* channel = nullptr;
    while (!channel && !s.idle.empty()) {
        channel = s.idle.back().Get();
        s.idle.pop_back();
    }
    if (channel) {
        channel->SetClip(clip);
        channel->SetVolume(volume);
    } else if (!(channel = AddChannel(clip, volume))) {
        return;
    }
    channel->Play();
    if (!channel->IsPlaying()) {  // a silent clip: the channel is idle again at once
        s.idle.emplace_back(channel);
        return;
    }
    s.lent.push({channel->GetWorld().GetTime().RealTime + clip->Length(), channel});
}

void AudioController::ReclaimSounds() {
    ControllerState& s = State();
    Engine::Object* o = s.object.Get();
    if (!o) return;
    const double now = o->GetWorld().GetTime().RealTime;
    std::vector<LentChannel> later;  // still sounding (the game is paused): looked at again
    while (!s.lent.empty() && s.lent.top().end <= now + kEndSlack) {
        LentChannel top = s.lent.top();
        s.lent.pop();
        Engine::AudioChannel* channel = top.channel.Get();
        if (!channel) continue;
        if (channel->IsPlaying() || channel->IsPaused()) {
            const double left =
                channel->Clip() ? channel->Clip()->Length() - channel->Position() : 0;
            later.push_back({now + std::max(left, 1.0 / 240), top.channel});
            continue;
        }
        if (s.idle.size() >= kIdleChannelsKept) {
            o->GetWorld().Destroy(channel);
            continue;
        }
        channel->SetClip(nullptr);  // the clip's samples are not held by an idle channel
        s.idle.push_back(top.channel);
    }
    for (LentChannel& l : later) s.lent.push(std::move(l));
}

int AudioController::PlayingSounds() {
    // Read by tests and overlays, not per sound: a look through the lent channels is fine.
    auto lent = State().lent;
    int n = 0;
    for (; !lent.empty(); lent.pop())
        if (auto* c = lent.top().channel.Get(); c && (c->IsPlaying() || c->IsPaused())) ++n;
    return n;
}

void AudioController::PlayMusic(const Clip& clip) {
    ListMusicConfig list(clip);
    PlayListMusic(&list);
}

void AudioController::PlayListMusic(const ListMusicConfig* list) {
    ControllerState& s = State();
    if (list && list->Equals(s.currentList.get())) return;
    auto* music = s.music.Get();
    if (!list) {
        s.currentList.reset();
        if (music) music->SetClip(nullptr);
        return;
    }
    // The request on the left, as in the test above: a remembered {A} does not stand in for a
    // request of {A, B}, which must switch lists.
    auto remembered = std::find_if(s.lists.begin(), s.lists.end(),
                                   [&](const auto& l) { return list->Equals(l.get()); });
    if (remembered != s.lists.end()) {
        s.currentList = *remembered;
    } else {
        s.currentList = std::make_shared<ListMusicConfig>(*list);
        s.lists.push_back(s.currentList);
    }
    if (!music) return;
    music->SetClip(s.currentList->Current());
    music->Play();
}

void AudioController::MusicStep() {
    ControllerState& s = State();
    auto* music = s.music.Get();
    if (!s.currentList || !music || music->IsPlaying()) return;
    music->SetClip(s.currentList->Next());
    music->Play();
}

void AudioController::PlayAmbient(const Clip& clip, float volume) {
    ControllerState& s = State();
    for (const auto& a : s.ambients)
        if (a && a->Clip() == clip) return;
    auto* channel = AddChannel(clip, std::clamp(volume, 0.0f, 1.0f));
    if (!channel) return;
    channel->SetLoop(true);
    channel->Play();
    s.ambients.emplace_back(channel);
}

void AudioController::StopAmbient(const Clip& clip) {
    ControllerState& s = State();
    std::erase_if(s.ambients, [](const auto& a) { return !a; });
    auto it = std::find_if(s.ambients.begin(), s.ambients.end(),
                           [&](const auto& a) { return a->Clip() == clip; });
    if (it == s.ambients.end()) return;
    Engine::AudioChannel* channel = it->Get();
    s.ambients.erase(it);
    channel->Stop();
    channel->GetWorld().Destroy(channel);
}

bool AudioController::isSoundOn() {
    return State().soundOn;
}

void AudioController::setSoundOn(bool on) {
    if (auto* world = Engine::World::Current())
        if (auto* audio = world->GetSystem<Engine::AudioSystem>())
            audio->SetMasterVolume(on ? 1.0f : 0.0f);
    State().soundOn = on;
}

void AudioController::ResetForTests() {
    State() = ControllerState{};
}
