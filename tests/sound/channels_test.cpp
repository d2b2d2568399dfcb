// The four effect channels, heard through SDL's disk audio driver: waves on different channels
// overlap, waves on one channel follow one another whole, and bad requests change nothing.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/sound/disk_audio.h"

namespace lumare {
namespace {

using test::left_samples;
using test::pump_until;

constexpr int16_t a_value = 1000, b_value = 2000;
constexpr int a_frames = 11025, b_frames = 8820;  // 0.25 s and 0.2 s

struct channels : ::testing::Test {
    test::temp_dir dir{"sound_channels"};
    std::filesystem::path dat = dir.path / "dat";
    std::filesystem::path output = dir.path / "out.raw";

    void SetUp() override {
        std::filesystem::create_directories(dat);
        test::write_constant_wave(dat / "a.wav", a_value, a_frames);
        test::write_constant_wave(dat / "b.wav", b_value, b_frames);
        using namespace std::string_literals;
        test::write_file(dat / "broken.wav", "RIFF\x24\0\0\0WAVEfmt garbage that is no wave"s);
        test::write_file(dat / "text.wav", "not even a header");
        test::write_file(dat / "header_only.mid", "MThd\0\0\0\6\0\1\0\1\1\xE0"s);
        test::write_file(dat / "garbage.mid", "MThd\0\0\0\6\0\1\0\1\1\xE0MTrk\0\0\0\4\xFF\xFF\xFF\xFF"s);
        test::use_disk_audio(output);
    }

    // Runs `play` against a sound system on the disk driver, pumps until every channel is quiet,
    // closes the mixer and returns the left channel of everything it wrote.
    std::vector<int16_t> run(const std::function<void(sound_system&)>& play) {
        {
            sound_system sound(dat);
            EXPECT_TRUE(sound.audio_open());
            play(sound);
            pump_until(sound, [&] { return !test::any_busy(sound); });
            EXPECT_FALSE(test::any_busy(sound));
        }
        return left_samples(output);
    }
};

long count(const std::vector<int16_t>& s, int16_t v) {
    return std::count(s.begin(), s.end(), v);
}

TEST_F(channels, different_channels_sound_together) {
    const auto out = run([](sound_system& s) {
        s.play_sound(0, "a.wav");
        s.play_sound(1, "b.wav");
    });
    const long both = count(out, a_value + b_value);
    EXPECT_GT(both, 0) << "the two waves never overlapped";
    EXPECT_EQ(count(out, a_value) + both, a_frames);
    EXPECT_EQ(count(out, b_value) + both, b_frames);
}

TEST_F(channels, one_channel_queues_its_waves_whole_and_in_order) {
    for (int channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        const auto out = run([channel](sound_system& s) {
            s.play_sound(channel, "a.wav");
            s.play_sound(channel, "b.wav");
            s.play_sound(channel, "a.wav");
        });
        EXPECT_EQ(count(out, a_value + b_value), 0) << "waves on one channel overlapped";
        EXPECT_EQ(count(out, a_value), 2 * a_frames) << "a wave was cut";
        EXPECT_EQ(count(out, b_value), b_frames) << "a wave was cut";
        // a, then b, then a again.
        const auto first_b = std::find(out.begin(), out.end(), b_value);
        const auto last_b = std::find(out.rbegin(), out.rend(), b_value).base();
        EXPECT_EQ(std::count(out.begin(), first_b, a_value), a_frames);
        EXPECT_EQ(std::count(last_b, out.end(), a_value), a_frames);
    }
}

// Waves asked for faster than they play: the queue keeps the newest waiting_waves_limit, and the
// oldest waiting one gives way; the one playing plays on.
TEST_F(channels, a_channel_far_behind_lets_its_oldest_waiting_waves_go) {
    constexpr int16_t c_value = 3000;
    constexpr int c_frames = 441;  // 10 ms
    test::write_constant_wave(dat / "c.wav", c_value, c_frames);
    const auto out = run([](sound_system& s) {
        s.play_sound(0, "a.wav");
        s.play_sound(0, "b.wav");
        for (size_t k = 0; k < waiting_waves_limit; ++k) s.play_sound(0, "c.wav");
    });
    EXPECT_EQ(count(out, a_value), a_frames);
    EXPECT_EQ(count(out, b_value), 0) << "the oldest waiting wave was played";
    EXPECT_EQ(count(out, c_value), static_cast<long>(waiting_waves_limit) * c_frames);
}

TEST_F(channels, bad_requests_change_nothing) {
    const std::function<void(sound_system&)> bad[] = {
        [](sound_system& s) { s.play_sound(0, "missing.wav"); },
        [](sound_system& s) { s.play_sound(1, "broken.wav"); },
        [](sound_system& s) { s.play_sound(2, "text.wav"); },
        [](sound_system& s) { s.play_sound(3, ""); },
        [](sound_system& s) { s.play_sound(0, "../dat/a.wav"); },
        [](sound_system& s) { s.play_sound(4, "a.wav"); },
        [](sound_system& s) { s.play_sound(-1, "a.wav"); },
        [](sound_system& s) { s.play_music("missing.mid"); },
        [](sound_system& s) { s.play_music("header_only.mid"); },
        [](sound_system& s) { s.play_music("garbage.mid"); },
        [](sound_system& s) { s.play_music("../dat/broken.mid"); },
        [](sound_system& s) { s.play_music(""); },
        [](sound_system& s) { s.play_music("not"); },
        [](sound_system& s) { s.stop_music(); },
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        const auto out = run([&](sound_system& s) {
            bad[i](s);
            // Whatever the request started has settled: a tune being loaded has been taken up, and a
            // tune that cannot be played has been given up.
            EXPECT_TRUE(pump_until(
                s, [&] { return !s.music_loading() && !s.music_playing() && !test::any_busy(s); }));
            EXPECT_FALSE(test::any_busy(s));
            EXPECT_FALSE(s.music_playing());
            // The game goes on: the next good wave plays as ever, whole.
            s.play_sound(0, "a.wav");
        });
        EXPECT_EQ(count(out, a_value), a_frames);
        // (FluidSynth dithers its output by one step while a tune is loaded.)
        const long other = std::count_if(out.begin(), out.end(), [](int16_t v) {
            return v != 0 && v != a_value && std::abs(v) > 1 && std::abs(v - a_value) > 1;
        });
        EXPECT_EQ(other, 0) << "something else was heard";
    }
}

using test::count_wake;
using test::wakes;

// The host pumps only when woken: a wave that ends wakes it, the pump starts the wave queued behind,
// and once every channel is quiet nothing wakes it any more.
TEST_F(channels, an_ending_wave_wakes_the_host_and_quiet_channels_never_do) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    uint64_t now = 0;
    sound.set_clock([&now] { return now; });  // no quiet time ends here, and no timer wakes
    test::watch_mixer();
    wakes.store(0);
    sound.set_wake(count_wake, nullptr);
    sound.play_sound(0, "a.wav");
    sound.play_sound(0, "b.wav");  // waits behind a.wav
    ASSERT_TRUE(test::wait_until([] { return wakes.load() > 0; }));
    EXPECT_TRUE(sound.channel_busy(0));
    sound.pump();  // starts b.wav
    ASSERT_TRUE(test::wait_until([&] { return wakes.load() > 1 && Mix_Playing(0) == 0; }));
    sound.pump();
    EXPECT_FALSE(sound.channel_busy(0));
    // Half a second more of mixing, unpumped: no wake.
    const int quiet = wakes.load();
    const long until = test::mixed_frames() + test::device_rate / 2;
    ASSERT_TRUE(test::wait_until([until] { return test::mixed_frames() >= until; }));
    EXPECT_EQ(wakes.load(), quiet);
    // After set_wake(nullptr) nobody is told.
    sound.set_wake(nullptr, nullptr);
    sound.play_sound(1, "b.wav");
    ASSERT_TRUE(test::wait_until([] { return Mix_Playing(1) == 0; }));
    EXPECT_EQ(wakes.load(), quiet);
}

// Quiet for sound_idle_close_ms, the device closes; the next waves open it again and are heard
// whole, the one loaded before the close among them.
TEST_F(channels, the_device_closes_when_quiet_and_the_next_wave_opens_it) {
    uint64_t now = 1000;
    {
        sound_system sound(dat);
        ASSERT_TRUE(sound.audio_open());
        sound.set_clock([&now] { return now; });
        sound.play_sound(0, "a.wav");
        ASSERT_TRUE(pump_until(sound, [&] { return !test::any_busy(sound); }));
        now += sound_idle_close_ms - 1;
        sound.pump();
        EXPECT_TRUE(sound.device_open());
        now += 1;
        sound.pump();
        EXPECT_FALSE(sound.device_open());
        EXPECT_TRUE(sound.audio_open());
        EXPECT_FALSE(test::any_busy(sound));
        sound.pump();  // a pump while closed does nothing
        sound.set_volumes(100, 100);
        EXPECT_FALSE(sound.device_open());

        sound.play_sound(1, "a.wav");
        EXPECT_TRUE(sound.device_open());
        sound.play_sound(1, "b.wav");
        ASSERT_TRUE(pump_until(sound, [&] { return !test::any_busy(sound); }));
        now += sound_idle_close_ms;
        sound.pump();
        EXPECT_FALSE(sound.device_open());
    }
    // The disk driver starts its file anew when the device opens: it holds what played since.
    const auto out = left_samples(output);
    EXPECT_EQ(count(out, a_value), a_frames);
    EXPECT_EQ(count(out, b_value), b_frames);
}

// On the sound's own clock, SDL's timer wakes the host when the quiet time is up; the pump then
// closes the device.
TEST_F(channels, the_quiet_time_wakes_the_host_to_close_the_device) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    wakes.store(0);
    sound.set_wake(count_wake, nullptr);
    ASSERT_TRUE(test::wait_until([] { return wakes.load() > 0; }));
    sound.pump();
    EXPECT_FALSE(sound.device_open());
    sound.set_wake(nullptr, nullptr);
}

TEST_F(channels, muted_sound_is_silent_and_still_queues) {
    const auto out = run([](sound_system& s) {
        s.set_volumes(0, 0);
        s.play_sound(0, "a.wav");
        s.play_sound(0, "b.wav");
    });
    EXPECT_EQ(count(out, 0), static_cast<long>(out.size()));
}

TEST(sound_without_device, every_operation_is_silent) {
    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    sound_system sound("/nonexistent");
    EXPECT_FALSE(sound.audio_open());
    sound.play_sound(0, "1.wav");
    sound.play_music("lorpe.mid");
    sound.set_volumes(50, 50);
    sound.pump();
    sound.stop_music();
    EXPECT_FALSE(test::any_busy(sound));
    EXPECT_FALSE(sound.music_playing());
}

// Ways for no audio device to open: no such driver, or ALSA (whose library writes lines of its own
// when it finds no card or no such device) with a device that is nowhere.
struct no_device {
    const char* driver;
    const char* device;  // AUDIODEV, or null
};
constexpr no_device no_devices[] = {{"no_such_driver", nullptr}, {"alsa", "nowhere"}};

void use(const no_device& d) {
    ::setenv("SDL_AUDIODRIVER", d.driver, 1);
    if (d.device != nullptr)
        ::setenv("AUDIODEV", d.device, 1);
}

void back_to_dummy() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("AUDIODEV");
}

// Without an audio device the audio libraries say nothing themselves; the sound keeps one line why.
TEST(sound_without_device, says_why_in_one_line_and_the_libraries_stay_quiet) {
    for (const no_device& d : no_devices) {
        SCOPED_TRACE(d.driver);
        use(d);
        testing::internal::CaptureStderr();
        {
            sound_system sound("/nonexistent");
            EXPECT_FALSE(sound.audio_open());
            EXPECT_EQ(sound.problem().rfind("no audio device (", 0), 0u) << sound.problem();
            EXPECT_EQ(sound.problem().find('\n'), std::string::npos);
            sound.play_music("lorpe.mid");
            sound.pump();
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        back_to_dummy();
    }
}

// The module the program loads tells the player, on standard error, in exactly one line.
TEST(sound_module, prints_one_line_when_no_device_opens) {
    const std::string file = std::string(LUMARE_RUNTIME_DIR) + "/" + sound_module_file;
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto open = reinterpret_cast<open_sound_device_fn>(::dlsym(module, open_sound_device_symbol));
    ASSERT_NE(open, nullptr);
    for (const no_device& d : no_devices) {
        SCOPED_TRACE(d.driver);
        use(d);
        testing::internal::CaptureStderr();
        delete open("/nonexistent");
        const std::string said = testing::internal::GetCapturedStderr();
        back_to_dummy();
        EXPECT_EQ(said.rfind("lumare: no sound: no audio device (", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.back(), '\n');
    }
}

TEST(soundfont, the_first_that_exists_is_taken) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumare_soundfont_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string present = (dir / "present.sf2").string();
    const std::string other = (dir / "other.sf2").string();
    std::ofstream(present) << "sf2";
    std::ofstream(other) << "sf2";
    const std::string missing = (dir / "missing.sf2").string();
    const struct {
        std::vector<std::string> candidates;
        std::string picked;
    } cases[] = {
        {{present, other}, present},
        {{missing, present, other}, present},
        {{missing, dir.string(), other}, other},  // a folder is no soundfont
        {{missing}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pick_soundfont(c.candidates), c.picked);
    std::filesystem::remove_all(dir);
}

// The system's default in either form (a system with only compressed soundfonts has only the
// .sf3 one), then TimGM6mb.
TEST(soundfont, the_system_default_comes_before_timgm6mb) {
    const std::vector<std::string> expected = {"/usr/share/sounds/sf2/default-GM.sf2",
                                               "/usr/share/sounds/sf3/default-GM.sf3",
                                               "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    EXPECT_EQ(default_soundfonts(), expected);
}

}  // namespace
}  // namespace lumare
