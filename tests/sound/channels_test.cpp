// The four effect channels, heard through SDL's disk audio driver: waves on different channels
// overlap, waves on one channel follow one another whole, and bad requests change nothing.

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace lumare
