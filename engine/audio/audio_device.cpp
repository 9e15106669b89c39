#include "engine/audio/audio_device.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/diag/log.hpp"

namespace Engine::AudioDevice {
namespace {

// Enough for every one-shot of a busy scene; the pool doubles when it runs out.
constexpr int kFirstChannels = 32;

// A MIDI song read beside the game: the synthesiser loads its whole soundfont for every song,
// which would hold a frame for tens of milliseconds. On a thread of SDL's, which frees what SDL
// keeps per thread (its error text) when it ends.
struct MusicLoad {
    std::span<const std::uint8_t> bytes;  // the clip's, which outlives the load
    std::string path;
    Mix_Music* music = nullptr;
    std::string error;  // why there is none, for the log on the game's thread
    std::atomic<bool> done{false};
    SDL_Thread* thread = nullptr;
};

// The synthesiser reads a soundfont's samples with a team of threads, one a core, which spin on
// for a while once the samples are in. Beside a game on a phone's two or four cores they take the
// frame thread's time (13 ms of start-up on two cores), and the song is heard no sooner for them:
// the loading thread asks for a team of one. The team's size is the thread's own setting, so
// nothing else changes; without the threading library nothing is asked.
void LoadWithOneThread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

int SDLCALL LoadSong(void* data) {
    auto* load = static_cast<MusicLoad*>(data);
    LoadWithOneThread();
    // One song at a time: the mixer's MIDI loading is not safe for two threads at once (two
    // songs asked for in one frame crashed in it).
    static std::mutex oneAtATime;
    std::lock_guard guard(oneAtATime);
    SDL_RWops* rw = SDL_RWFromConstMem(load->bytes.data(), static_cast<int>(load->bytes.size()));
    load->music = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
    if (!load->music)
        load->error = "sound '" + load->path + "': MIDI cannot play (" + Mix_GetError() + ")";
#ifdef __GLIBC__
    // What the synthesiser took for reading and gave back stays in this thread's own malloc
    // arena, which no other thread draws on, for as long as the game runs. The free pages of
    // every arena go back to the system (5 MB of a played level's peak), in under a millisecond
    // of this thread.
    malloc_trim(0);
#endif
    load->done.store(true, std::memory_order_release);
    return 0;
}

struct Decoded {
    Mix_Chunk* chunk = nullptr;          // WAV and Ogg, decoded whole into the device's format
    Mix_Music* music = nullptr;          // MIDI, synthesised while it plays
    std::unique_ptr<MusicLoad> loading;  // MIDI until it has been read
    float peak = 1;                      // the loudest sample of the chunk, 0..1 of full scale
};

// What the music stream's voice asked for while its song was still loading; it starts so once
// loaded.
struct WaitingMusic {
    const AudioClip* clip = nullptr;  // null when no voice waits
    bool loop = false;
    float volume = 1;
    bool paused = false;
};

// The mixer adds its channels up and clips the sum at full scale. Voices sounding together are
// turned down in step so that the sum of their loudest samples stays below this.
constexpr float kMixCeiling = 0.95f;

struct State {
    int users = 0;
    bool open = false;
    bool failed = false;     // opening failed once; later users do not try (and log) again
    bool midiReady = false;  // the MIDI synthesiser has been started for this session
    std::unordered_map<const AudioClip*, Decoded> decoded;
    std::vector<bool> busy;         // mixer channels handed out to voices
    std::vector<float> asked;       // per channel: the volume its voice asked for
    std::vector<float> peaks;       // per channel: its sound's loudest sample
    Uint16 format = 0;              // the device's sample format
    std::uint64_t musicTicket = 0;  // the voice that holds the music stream, 0 for none
    std::uint64_t lastTicket = 0;
    std::string musicPath;  // the clip on the music stream, for the takeover log line
    WaitingMusic waiting;   // the music voice, while its song loads
};

// Never destroyed: clips in static caches are freed at exit, after other statics may be gone.
State& S() {
    static State* state = new State();
    return *state;
}

int ToMixer(float volume) {
    if (!(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

bool Open() {
    State& s = S();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio output (") + SDL_GetError() + "): sound stays silent");
        return false;
    }
    // MIDI's synthesiser loads its soundfont when it starts, so it waits for the first MIDI clip.
    int wanted = MIX_INIT_OGG | MIX_INIT_OPUS;
    int have = Mix_Init(wanted);
    // 512 frames: about 12 ms of latency for the taps and pops a child waits for.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 512) != 0) {
        Log::Warning(std::string("no audio output (") + Mix_GetError() + "): sound stays silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if ((have & wanted) != wanted)
        Log::Warning("audio output cannot decode every format (Ogg, Opus); some clips stay silent");
    // The mixer marks a paused channel with the tick count of the pause, so a pause in the first
    // millisecond after SDL starts its clock would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    s.busy.assign(Mix_AllocateChannels(kFirstChannels), false);
    s.asked.assign(s.busy.size(), 0);
    s.peaks.assign(s.busy.size(), 1);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    s.format = format;
    Log::Info(std::string("audio output: ") + SDL_GetCurrentAudioDriver() + ", " +
              std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels");
    return true;
}

// Takes a finished (or, with `wait`, any) load of the song; false while it is still loading.
bool Collect(Decoded& d, bool wait) {
    if (!d.loading) return true;
    if (!wait && !d.loading->done.load(std::memory_order_acquire)) return false;
    if (d.loading->thread) SDL_WaitThread(d.loading->thread, nullptr);
    d.music = d.loading->music;
    if (!d.music) Log::Error(d.loading->error);
    d.loading.reset();
    return true;
}

void Close() {
    State& s = S();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    s.waiting = {};
    for (auto& [clip, d] : s.decoded) {
        Collect(d, true);
        if (d.chunk) Mix_FreeChunk(d.chunk);
        if (d.music) Mix_FreeMusic(d.music);
    }
    s.decoded.clear();
    s.busy.clear();
    s.asked.clear();
    s.peaks.clear();
    s.musicTicket = 0;
    s.midiReady = false;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SDLCALL Readable(const char* path, void*) {
    SDL_RWops* rw = SDL_RWFromFile(path, "rb");
    if (!rw) return 0;
    SDL_RWclose(rw);
    return 1;
}

// Of full scale; 1 for a sample format this does not read, which only costs loudness.
float Peak(const Mix_Chunk& chunk) {
    const Uint16 format = S().format;
    float peak = 0;
    if (format == AUDIO_S16SYS) {
        const auto* samples = reinterpret_cast<const Sint16*>(chunk.abuf);
        for (Uint32 i = 0; i < chunk.alen / 2; ++i)
            peak = std::max(peak, std::abs(static_cast<float>(samples[i])) / 32768.0f);
    } else if (format == AUDIO_F32SYS) {
        const auto* samples = reinterpret_cast<const float*>(chunk.abuf);
        for (Uint32 i = 0; i < chunk.alen / 4; ++i) peak = std::max(peak, std::fabs(samples[i]));
    } else {
        return 1;
    }
    return std::min(peak, 1.0f);
}

// Whether the music stream's voice sounds (or will, once its song has loaded); a paused one
// counts only with `paused`.
bool MusicOn(bool paused) {
    const State& s = S();
    if (s.musicTicket == 0) return false;
    if (s.waiting.clip) return paused || !s.waiting.paused;
    return Mix_PlayingMusic() && (paused || !Mix_PausedMusic());
}

float MusicVolume() {
    const State& s = S();
    if (s.waiting.clip) return static_cast<float>(ToMixer(s.waiting.volume)) / MIX_MAX_VOLUME;
    return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

// Gives every sounding channel its asked volume, turned down together when their loudest
// samples would add up past the ceiling. The music stream counts as full scale at its volume.
void Balance() {
    State& s = S();
    float sum = MusicOn(true) ? MusicVolume() : 0;
    for (std::size_t i = 0; i < s.busy.size(); ++i)
        if (s.busy[i] && Mix_Playing(static_cast<int>(i))) sum += s.asked[i] * s.peaks[i];
    const float gain = sum > kMixCeiling ? kMixCeiling / sum : 1;
    for (std::size_t i = 0; i < s.busy.size(); ++i)
        if (s.busy[i]) Mix_Volume(static_cast<int>(i), ToMixer(s.asked[i] * gain));
}

// The clip's sound for the device, decoded on first use; null members when it cannot sound
// (a failure is logged once per clip and device session).
Decoded& Decode(const AudioClip& clip) {
    State& s = S();
    auto [it, fresh] = s.decoded.try_emplace(&clip);
    if (!fresh || clip.IsSilent()) return it->second;
    auto bytes = clip.Bytes();
    if (clip.GetFormat() == AudioClip::Format::Midi) {
        if (!s.midiReady) {
            s.midiReady = true;
            if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0)
                Log::Warning(std::string("MIDI synthesiser unavailable: ") + Mix_GetError());
        }
        // Without a soundfont the synthesiser would load the song and play it silently.
        if (!Mix_EachSoundFont(Readable, nullptr)) {
            const char* fonts = Mix_GetSoundFonts();
            Log::Error("sound '" + clip.Path() +
                       "': MIDI cannot play, no General MIDI soundfont at " +
                       (fonts ? fonts : "any known place") + " (package timgm6mb-soundfont)");
            return it->second;
        }
        // The clip's bytes stay while it loads: forgetting the clip waits for the load.
        auto load = std::make_unique<MusicLoad>();
        load->bytes = bytes;
        load->path = clip.Path();
        load->thread = SDL_CreateThread(LoadSong, "song", load.get());
        if (!load->thread) LoadSong(load.get());  // no thread to spare: here, then
        it->second.loading = std::move(load);
    } else {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk)
            Log::Error("sound '" + clip.Path() + "': cannot decode (" + Mix_GetError() + ")");
        // The mixer converts into a buffer sized for the worst case of resampling, often three
        // times what the sound needs; the rest goes back (it frees the buffer with SDL_free).
        if (chunk && chunk->allocated && chunk->alen > 0) {
            if (void* tight = SDL_realloc(chunk->abuf, chunk->alen))
                chunk->abuf = static_cast<Uint8*>(tight);
        }
        it->second.chunk = chunk;
        if (chunk) it->second.peak = Peak(*chunk);
    }
    return it->second;
}

int FreeChannel() {
    State& s = S();
    for (std::size_t i = 0; i < s.busy.size(); ++i)
        if (!s.busy[i]) return static_cast<int>(i);
    int before = static_cast<int>(s.busy.size());
    int now = Mix_AllocateChannels(before * 2);
    s.busy.resize(now, false);
    s.asked.resize(now, 0);
    s.peaks.resize(now, 1);
    return now > before ? before : -1;
}

// Puts the song on the music stream at `volume`; false, logged, when the mixer refuses it.
bool PlaySong(Mix_Music* music, const AudioClip& clip, bool loop, float volume) {
    Mix_VolumeMusic(ToMixer(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 0) == 0) return true;
    Log::Error("sound '" + clip.Path() + "': cannot play (" + Mix_GetError() + ")");
    return false;
}

bool HoldsMusic(const Voice& voice) {
    return voice.MusicTicket != 0 && voice.MusicTicket == S().musicTicket;
}

bool HoldsChannel(const Voice& voice) {
    return voice.Channel >= 0 && voice.Channel < static_cast<int>(S().busy.size());
}

}  // namespace

bool Acquire() {
    State& s = S();
    ++s.users;
    if (!s.open && !s.failed) {
        s.open = Open();
        s.failed = !s.open;
    }
    return s.open;
}

void Release() {
    State& s = S();
    if (s.users == 0) return;
    if (--s.users == 0 && s.open) {
        Close();
        s.open = false;
    }
}

bool IsOpen() {
    return S().open;
}

void Forget(const AudioClip& clip) {
    State& s = S();
    auto it = s.decoded.find(&clip);
    if (it == s.decoded.end()) return;
    Collect(it->second, true);
    if (s.waiting.clip == &clip) {
        s.waiting = {};
        s.musicTicket = 0;
    }
    // Freeing halts whatever still plays the sound.
    if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
    if (it->second.music) Mix_FreeMusic(it->second.music);
    s.decoded.erase(it);
}

Voice Start(const AudioClip& clip, bool loop, float volume) {
    State& s = S();
    Voice voice;
    if (!s.open) return voice;
    Decoded& d = Decode(clip);
    const bool loaded = Collect(d, false);
    if (d.music || !loaded) {
        if (MusicOn(true))
            Log::Info("MIDI '" + clip.Path() + "' takes the music stream over from '" +
                      s.musicPath + "', which goes on silently");
        s.waiting = {};
        if (!loaded) {  // it starts once its song has loaded (Poll)
            Mix_HaltMusic();
            s.waiting = {&clip, loop, std::clamp(volume, 0.0f, 1.0f), false};
            voice.MusicTicket = s.musicTicket = ++s.lastTicket;
            voice.Loops = loop;
            s.musicPath = clip.Path();
            Balance();
            return voice;
        }
        if (!PlaySong(d.music, clip, loop, volume)) {
            s.musicTicket = 0;
            return voice;
        }
        voice.MusicTicket = s.musicTicket = ++s.lastTicket;
        s.musicPath = clip.Path();
    } else if (d.chunk) {
        int channel = FreeChannel();
        if (channel < 0) return voice;
        Mix_Volume(channel, ToMixer(volume));
        if (Mix_PlayChannel(channel, d.chunk, loop ? -1 : 0) < 0) return voice;
        s.busy[channel] = true;
        s.asked[channel] = std::clamp(volume, 0.0f, 1.0f);
        s.peaks[channel] = d.peak;
        voice.Channel = channel;
        Balance();
    } else {
        return voice;
    }
    voice.Loops = loop;
    return voice;
}

void Stop(Voice& voice) {
    State& s = S();
    if (HoldsChannel(voice)) {
        Mix_HaltChannel(voice.Channel);
        s.busy[voice.Channel] = false;
    }
    if (HoldsMusic(voice)) {
        Mix_HaltMusic();
        s.musicTicket = 0;
        s.waiting = {};  // its song still loads, for the next time
    }
    if (voice.Exists()) Balance();
    voice = Voice{};
}

void Poll() {
    State& s = S();
    if (!s.open || !s.waiting.clip) return;
    auto it = s.decoded.find(s.waiting.clip);
    if (it == s.decoded.end() || !Collect(it->second, false)) return;
    const WaitingMusic w = s.waiting;
    s.waiting = {};
    Mix_Music* music = it->second.music;
    if (music && PlaySong(music, *w.clip, w.loop, w.volume)) {
        if (w.paused) Mix_PauseMusic();
    } else {
        s.musicTicket = 0;  // the voice reads as gone; its channel goes on by the clock
    }
    Balance();
}

void SetPaused(const Voice& voice, bool paused) {
    if (HoldsChannel(voice)) paused ? Mix_Pause(voice.Channel) : Mix_Resume(voice.Channel);
    if (HoldsMusic(voice)) {
        if (S().waiting.clip)
            S().waiting.paused = paused;
        else
            paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    }
}

void SetVolume(const Voice& voice, float volume) {
    if (HoldsChannel(voice)) S().asked[voice.Channel] = std::clamp(volume, 0.0f, 1.0f);
    if (HoldsMusic(voice)) {
        if (S().waiting.clip)
            S().waiting.volume = std::clamp(volume, 0.0f, 1.0f);
        else
            Mix_VolumeMusic(ToMixer(volume));
    }
    if (voice.Exists()) Balance();
}

float MixPeak() {
    State& s = S();
    if (!s.open) return 0;
    float sum = MusicOn(false) ? MusicVolume() : 0;
    for (std::size_t i = 0; i < s.busy.size(); ++i) {
        const int c = static_cast<int>(i);
        if (s.busy[i] && Mix_Playing(c) && !Mix_Paused(c))
            sum += static_cast<float>(Mix_Volume(c, -1)) / MIX_MAX_VOLUME * s.peaks[i];
    }
    return sum;
}

float VolumeOf(const Voice& voice) {
    if (HoldsChannel(voice))
        return static_cast<float>(Mix_Volume(voice.Channel, -1)) / MIX_MAX_VOLUME;
    if (HoldsMusic(voice)) return MusicVolume();
    return -1;
}

int SoundingVoices() {
    State& s = S();
    if (!s.open) return 0;
    int n = 0;
    for (std::size_t i = 0; i < s.busy.size(); ++i)
        if (s.busy[i] && Mix_Playing(static_cast<int>(i)) && !Mix_Paused(static_cast<int>(i))) ++n;
    if (MusicOn(false)) ++n;
    return n;
}

int SongsLoading() {
    int n = 0;
    for (auto& [clip, d] : S().decoded)
        if (d.loading && !d.loading->done.load(std::memory_order_acquire)) ++n;
    return n;
}

int PausedVoices() {
    State& s = S();
    if (!s.open) return 0;
    int n = 0;
    for (std::size_t i = 0; i < s.busy.size(); ++i)
        if (s.busy[i] && Mix_Paused(static_cast<int>(i))) ++n;
    if (MusicOn(true) && !MusicOn(false)) ++n;
    return n;
}

}  // namespace Engine::AudioDevice
