#pragma once
// Test helpers: a temporary dat/ folder, constant-valued test waves, and SDL's disk audio driver,
// which writes every mixed sample to a file, so that what the mixer played can be read back.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Pumps the sound system like the main window's timer does, until `done` or a generous limit.
inline void pump_until(sound_system& sound, const std::function<bool()>& done, int limit_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done() && std::chrono::steady_clock::now() < until) {
        sound.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline void pump_for(sound_system& sound, int ms) {
    pump_until(
        sound, [] { return false; }, ms);
}

inline bool any_busy(const sound_system& sound) {
    for (int channel = 0; channel < 4; ++channel)
        if (sound.channel_busy(channel))
            return true;
    return false;
}

}  // namespace lumare::test
