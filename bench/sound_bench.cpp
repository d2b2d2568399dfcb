// The sound system on SDL's disk audio driver (which paces itself like a real device):
// - latency from play_sound to the first non-silent sample, as handed to the driver (seen by a
//   post-mix hook) and as written into the driver's file;
// - the process's CPU time per second of sound while nothing plays, while four channels play, and
//   while a tune plays on FluidSynth;
// - what loading a tune costs, as at every duel start and every return to the menu: the process's CPU
//   time from the request until the synthesizer's threads are quiet again, the threads the process
//   has once the tune plays, and how often the soundfont file is opened.

#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "sound/sound_system.h"
#include "tests/sound/disk_audio.h"
#include "tests/sound/process_watch.h"
#include "tools/gen_media/wave_file.h"

namespace {

using clock_type = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The process id in the name keeps two runs at the same time out of each other's folder.
const fs::path work = fs::temp_directory_path() / ("lumare_sound_bench_" + std::to_string(::getpid()));

void write_waves() {
    fs::create_directories(work);
    std::vector<int16_t> blip(2205 * 2, 3000);  // 50 ms, constant
    lumare::media::write_bytes((work / "blip.wav").string(), lumare::media::wav_bytes(blip, 44100, 2));
    std::vector<int16_t> tone(88200 * 2);  // 2 s of a 440 Hz tone
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] =
            static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i / 2) / 44100));
    lumare::media::write_bytes((work / "tone.wav").string(), lumare::media::wav_bytes(tone, 44100, 2));
    for (const char* tune : {"lorpe.mid", "0.mid"})
        fs::copy_file(fs::path(LUMARE_RUNTIME_DIR) / "dat" / tune, work / tune,
                      fs::copy_options::overwrite_existing);
}

// Call it before the sound_system is built: SDL reads both variables when it opens the audio. The
// last argument, 1, replaces what the previous benchmark set.
void use_disk(const fs::path& file) {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

void wait_quiet(lumare::sound_system& sound) {
    while (sound.channel_busy(0)) {
        sound.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Set by the post-mix hook (audio thread) when an armed measurement first sees a non-zero sample.
std::atomic<bool> armed{false};
// Ticks of clock_type; 0 means nothing heard yet.
std::atomic<int64_t> heard_at{0};

// Runs on the audio thread for each mixed buffer. The stamp is the moment the buffer is handed
// over, wherever in it the first non-zero sample lies.
void SDLCALL post_mix(void*, Uint8* stream, int len) {
    if (!armed.load())
        return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    // len counts bytes, so half of it is the number of 16-bit samples.
    for (int i = 0; i < len / 2; ++i)
        if (s[i] != 0) {
            // Stored before disarming; the benchmark thread spins on this value, not on the flag.
            heard_at.store(clock_type::now().time_since_epoch().count());
            armed.store(false);
            return;
        }
}

void BM_play_sound_to_mixed_output(benchmark::State& state) {
    write_waves();
    use_disk("/dev/null");
    lumare::sound_system sound(work);
    if (!sound.audio_open()) {
        state.SkipWithError("no audio");
        return;
    }
    Mix_SetPostMix(post_mix, nullptr);
    double longest = 0;
    // Moves the start by 7 ms modulo 23: the sleeps are 5, 12, 19, 26, 10 ms and so on. As 7 and
    // 23 share no factor, all 23 offsets come up before one repeats.
    int phase = 0;
    for (auto _ : state) {
        // The previous blip must have ended, or its tail would be taken for the new one.
        wait_quiet(sound);
        // Start at a different moment of the device's 23 ms buffer each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + (phase++ * 7) % 23));
        // Clear first, then arm. The other way round, a time stored in between would be wiped and
        // the loop below would never end.
        heard_at.store(0);
        armed.store(true);
        const auto t0 = clock_type::now();
        sound.play_sound(0, "blip.wav");
        while (heard_at.load() == 0) std::this_thread::yield();
        const auto t1 = clock_type::time_point(clock_type::duration(heard_at.load()));
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["max_ms"] = longest * 1000;
    // The hook is taken off while the sound system still exists; sound is destroyed only on
    // return.
    Mix_SetPostMix(nullptr, nullptr);
}
BENCHMARK(BM_play_sound_to_mixed_output)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void BM_play_sound_to_disk_file(benchmark::State& state) {
    write_waves();
    const fs::path out = work / "latency.raw";
    use_disk(out);
    lumare::sound_system sound(work);
    if (!sound.audio_open()) {
        state.SkipWithError("no audio");
        return;
    }
    std::ifstream file(out, std::ios::binary);
    std::vector<int16_t> buf(4096);
    double longest = 0;
    // Reads everything appended since the last call and, if look is set, tells whether any of it
    // is non-zero. Reading goes on after a hit, so the file position always ends at the current
    // end.
    auto drain = [&](bool look) {
        bool found = false;
        // Reaching the end sets eof and fail bits; without clearing them, later reads would not
        // see what the driver has appended since.
        file.clear();
        while (file.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size() * 2)) ||
               file.gcount() > 0) {
            const auto n = static_cast<size_t>(file.gcount() / 2);
            for (size_t i = 0; i < n && look && !found; ++i) found = buf[i] != 0;
            file.clear();
        }
        return found;
    };
    for (auto _ : state) {
        wait_quiet(sound);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the blip is written out
        // Discards the previous blip and the silence after it, so that the next non-zero sample
        // belongs to the new sound.
        drain(false);
        const auto t0 = clock_type::now();
        sound.play_sound(0, "blip.wav");
        while (!drain(true)) std::this_thread::yield();
        const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["max_ms"] = longest * 1000;
}
BENCHMARK(BM_play_sound_to_disk_file)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

double process_cpu_seconds() {
    timespec ts{};
    // This clock adds up all threads of the process, so mixing and synthesis off the main thread
    // are counted too.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// CPU per second of sound, the main thread pumping every 10 ms as the window's timer would.
void cpu_while(benchmark::State& state, int channels, bool music) {
    write_waves();
    use_disk("/dev/null");
    lumare::sound_system sound(work);
    if (!sound.audio_open()) {
        state.SkipWithError("no audio");
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        // The tone lasts 2 s, longer than the 200 ms settling time plus the 1500 ms measured, so
        // the channels stay busy throughout.
        for (int c = 0; c < channels; ++c) sound.play_sound(c, "tone.wav");
        if (music)
            sound.play_music("lorpe.mid");
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the tune's synthesizer is loaded
        if (music && !sound.music_playing()) {
            // Google Benchmark allows leaving the loop early only after SkipWithError.
            state.SkipWithError("the tune did not start");
            return;
        }
        const double c0 = process_cpu_seconds();
        const auto t0 = clock_type::now();
        while (clock_type::now() - t0 < std::chrono::milliseconds(1500)) {
            sound.pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cpu += process_cpu_seconds() - c0;
        wall += std::chrono::duration<double>(clock_type::now() - t0).count();
        // Each iteration starts from silence: the tune is stopped and the rest of the tones plays
        // out, outside the measured span.
        sound.stop_music();
        for (int c = 0; c < channels; ++c)
            while (sound.channel_busy(c)) {
                sound.pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
    }
    // Percent of one core: 0.03 s of CPU in 1.5 s gives 2. Several busy threads can take it above
    // 100.
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
}

// The baseline for the other three: an open device and the pumping alone.
void BM_cpu_idle(benchmark::State& state) {
    cpu_while(state, 0, false);
}
void BM_cpu_four_channels(benchmark::State& state) {
    cpu_while(state, 4, false);
}
void BM_cpu_music(benchmark::State& state) {
    cpu_while(state, 0, true);
}
void BM_cpu_four_channels_and_music(benchmark::State& state) {
    cpu_while(state, 4, true);
}
// The time printed per iteration includes the settling and the playing out; the result to read is
// cpu_percent.
BENCHMARK(BM_cpu_idle)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cpu_four_channels)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cpu_music)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cpu_four_channels_and_music)->Iterations(2)->Unit(benchmark::kMillisecond);

// The menu's tune and a duel's, in turn, as the game asks for them. Each load's CPU time is counted
// from the request until the mixer has mixed `after_playing_ms` of the playing tune, a span that
// takes in the helper threads' spinning after their work (libgomp's threads spin before they sleep);
// the tune's own synthesis in that span is about 1 % of a core, 3 ms.
constexpr int after_playing_ms = 300;

void BM_tune_load(benchmark::State& state) {
    write_waves();
    use_disk("/dev/null");
    const std::string soundfont = lumare::pick_soundfont(lumare::default_soundfonts());
    lumare::test::open_counter sf_opens(fs::canonical(soundfont).string());
    lumare::sound_system sound(work);
    if (!sound.audio_open() || soundfont.empty()) {
        state.SkipWithError("no audio or no soundfont");
        return;
    }
    sf_opens.opens();
    lumare::test::watch_mixer();
    double cpu = 0;
    int loads = 0, threads = 0, opens = 0;
    for (auto _ : state) {
        const double c0 = process_cpu_seconds();
        sound.play_music(loads % 2 == 0 ? "0.mid" : "lorpe.mid");
        if (!lumare::test::pump_until(sound, [&] { return !sound.music_loading(); }) ||
            !sound.music_playing()) {
            state.SkipWithError("the tune did not start");
            return;
        }
        // The span measured ends on the mixer's clock: the helper threads' spinning falls into it.
        if (!lumare::test::pump_while_mixing(sound, after_playing_ms)) {
            state.SkipWithError("the tune was not mixed");
            return;
        }
        cpu += process_cpu_seconds() - c0;
        threads = std::max(threads, lumare::test::process_threads());
        opens += sf_opens.opens();
        ++loads;
    }
    state.counters["cpu_ms_per_load"] = 1000 * cpu / loads;
    state.counters["threads"] = threads;
    state.counters["soundfont_opens"] = opens;
    state.counters["loads"] = loads;
}
BENCHMARK(BM_tune_load)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The sound systems are local to the benchmarks, so none still uses the folder here.
    std::filesystem::remove_all(work);
    return 0;
}
