#pragma once
// Test helpers: a temporary dat/ folder, constant-valued test waves, and SDL's disk audio driver,
// which writes every mixed sample to a file, so that what the mixer played can be read back.

#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_system.h"
#include "tools/gen_media/wave_file.h"

namespace lumare::test {

constexpr int device_rate = 44100;

struct temp_dir {
    std::filesystem::path path;
    explicit temp_dir(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("lumare_" + name + "_" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~temp_dir() { std::filesystem::remove_all(path); }
};

// A stereo wave of `frames` frames, every sample equal to `value`, in the device's own format, so the
// mixer plays it unchanged and its samples can be recognised in the output.
inline void write_constant_wave(const std::filesystem::path& file, int16_t value, int frames) {
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2, value);
    media::write_bytes(file.string(), media::wav_bytes(pcm, device_rate, 2));
}

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Routes SDL's audio to `output` (set before the sound system opens the mixer).
inline void use_disk_audio(const std::filesystem::path& output) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
}

// The left channel of the written samples (every test wave has equal channels).
inline std::vector<int16_t> left_samples(const std::filesystem::path& output) {
    std::ifstream f(output, std::ios::binary);
    std::vector<int16_t> all;
    int16_t frame[2];
    while (f.read(reinterpret_cast<char*>(frame), sizeof frame)) all.push_back(frame[0]);
    return all;
}

// A generous limit for anything the tests wait for; reached only when the awaited event never comes.
constexpr int wait_limit_ms = 60000;

// Pumps the sound system like the main window's timer does, until `done` or the limit; tells which.
// (The millisecond between two pumps only spares the processor; nothing waits on it.)
inline bool pump_until(sound_system& sound, const std::function<bool()>& done, int limit_ms = wait_limit_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        sound.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sound.pump();  // what the mixer noted up to the event has been acted on
    return true;
}

// What a test waits for without pumping changes on the sound's threads: a wake of the sound, a buffer
// mixed. Each of them calls note_audio_event(), and a waiter looks again only then. The mixer calls it
// holding SDL's audio lock, so the waiter never looks (which may take that lock) while holding its own.
struct audio_events {
    static inline std::atomic<unsigned long> count{0};
    static inline std::mutex lock;
    static inline std::condition_variable changed;
};

inline void note_audio_event() {
    audio_events::count.fetch_add(1);
    // Taking the lock orders the count before a waiter's check of it: it is either seen or announced.
    { std::lock_guard<std::mutex> held(audio_events::lock); }
    audio_events::changed.notify_all();
}

// The sound's wakes (from the audio thread, the loader's and SDL's timer), counted by the wake call
// count_wake: sound.set_wake(count_wake, nullptr).
inline std::atomic<int> wakes{0};
inline void SDLCALL count_wake(void*) {
    wakes.fetch_add(1);
    note_audio_event();
}

// Waits, without pumping, until `done` or the limit; tells which.
inline bool wait_until(const std::function<bool()>& done, int limit_ms = wait_limit_ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        const unsigned long seen = audio_events::count.load();
        if (done())
            return true;
        std::unique_lock<std::mutex> held(audio_events::lock);
        if (!audio_events::changed.wait_until(held, until,
                                              [seen] { return audio_events::count.load() != seen; }))
            return done();
    }
}

// The mixer's own clock: frames it has mixed since watch_mixer(), and of those the frames with an
// audible sample, counted on the audio thread as it mixes (SDL_mixer's post-mix hook). On a busy
// machine the mixer runs late and this clock with it, so "half a second of sound" is the same on
// every machine while wall-clock time is not.
struct mixer_clock {
    static inline std::atomic<long> frames{0};
    static inline std::atomic<long> loud_frames{0};
    static inline int frame_bytes = 4;
    static inline int rate = device_rate;

    static void SDLCALL count(void*, Uint8* stream, int len) {
        long loud = 0;
        const int samples_per_frame = frame_bytes / 2;
        const auto* s = reinterpret_cast<const int16_t*>(stream);
        for (int i = 0; i + samples_per_frame <= len / 2; i += samples_per_frame)
            if (s[i] > 200 || s[i] < -200)
                ++loud;
        loud_frames.fetch_add(loud);
        frames.fetch_add(len / frame_bytes);
        note_audio_event();
    }
};

// Starts the mixer clock (the sound system must have opened the mixer in 16-bit samples).
inline void watch_mixer() {
    // A hook set by an earlier test may still be counting on the audio thread; taking it off waits
    // for the mixer (it holds the audio lock), so the clock's settings change with nobody reading.
    Mix_SetPostMix(nullptr, nullptr);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
        mixer_clock::frame_bytes = 2 * channels;
        mixer_clock::rate = rate;
    }
    mixer_clock::frames.store(0);
    mixer_clock::loud_frames.store(0);
    Mix_SetPostMix(mixer_clock::count, nullptr);
}

inline long mixed_frames() {
    return mixer_clock::frames.load();
}

// Pumps while the mixer mixes `ms` milliseconds more of sound; false if it never did.
inline bool pump_while_mixing(sound_system& sound, int ms) {
    const long until = mixed_frames() + static_cast<long>(ms) * mixer_clock::rate / 1000;
    return pump_until(sound, [until] { return mixed_frames() >= until; });
}

inline bool any_busy(const sound_system& sound) {
    for (int channel = 0; channel < 4; ++channel)
        if (sound.channel_busy(channel))
            return true;
    return false;
}

}  // namespace lumare::test
