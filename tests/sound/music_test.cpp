// The music, heard through SDL's disk audio driver: a tune that ends on its own starts again, a
// stopped or replaced tune does not, and the tunes are played by FluidSynth with TimGM6mb.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>

#include "tests/sound/disk_audio.h"
#include "tests/sound/process_watch.h"
#include "tools/gen_media/smf.h"

namespace lumare {
namespace {

using test::pump_until;
using test::pump_while_mixing;

// A tune of `quarters` piano notes at 240 beats a minute (a quarter of a second each).
void write_tune(const std::filesystem::path& file, int quarters) {
    media::smf_track conductor, piano;
    conductor.tempo(0, 240);
    piano.program(0, 0, 0);
    for (int q = 0; q < quarters; ++q)
        piano.note(static_cast<uint32_t>(q) * 480, 400, 0, 60 + (q * 4) % 12, 100);
    media::write_bytes(file.string(),
                       media::smf_file(480, {conductor, piano}, static_cast<uint32_t>(quarters) * 480));
}

struct music : ::testing::Test {
    test::temp_dir dir{"sound_music"};
    std::filesystem::path dat = dir.path / "dat";
    std::filesystem::path output = dir.path / "out.raw";

    void SetUp() override {
        std::filesystem::create_directories(dat);
        write_tune(dat / "short.mid", 2);  // half a second
        write_tune(dat / "long.mid", 40);  // ten seconds
        test::use_disk_audio(output);
    }

    bool heard() {
        const auto s = test::left_samples(output);
        return std::any_of(s.begin(), s.end(), [](int16_t v) { return v > 200 || v < -200; });
    }
};

TEST_F(music, a_tune_that_ends_starts_again_until_stopped) {
    {
        sound_system sound(dat);
        ASSERT_TRUE(sound.audio_open());
        test::watch_mixer();
        sound.play_music("short.mid");
        EXPECT_TRUE(sound.music_playing());
        EXPECT_TRUE(pump_until(sound, [&] { return sound.music_repeats() >= 2; }));
        EXPECT_GE(sound.music_repeats(), 2);
        EXPECT_TRUE(sound.music_playing());

        sound.stop_music();
        const int repeats = sound.music_repeats();
        ASSERT_TRUE(pump_while_mixing(sound, 1500));  // three times the tune's length
        EXPECT_EQ(sound.music_repeats(), repeats);
        EXPECT_FALSE(sound.music_playing());
    }
    EXPECT_TRUE(heard());
}

// A tune keeps the device open however long it plays; after the tune is stopped and the sound has
// been quiet, the device closes, and a tune asked for then opens it again and is heard.
TEST_F(music, a_tune_keeps_the_device_open_and_one_after_a_quiet_time_plays) {
    uint64_t now = 1000;
    {
        sound_system sound(dat);
        ASSERT_TRUE(sound.audio_open());
        sound.set_clock([&now] { return now; });
        now += sound_idle_close_ms;
        sound.pump();
        ASSERT_FALSE(sound.device_open());

        sound.play_music("short.mid");
        EXPECT_TRUE(sound.device_open());
        EXPECT_TRUE(sound.music_playing());
        EXPECT_TRUE(pump_until(sound, [&] { return sound.music_repeats() >= 1; }));
        now += 10 * sound_idle_close_ms;
        sound.pump();
        EXPECT_TRUE(sound.device_open());
        EXPECT_TRUE(sound.music_playing());

        sound.stop_music();
        EXPECT_TRUE(sound.device_open());
        now += sound_idle_close_ms;
        sound.pump();
        EXPECT_FALSE(sound.device_open());
        EXPECT_FALSE(sound.music_playing());
    }
    EXPECT_TRUE(heard());
}

TEST_F(music, not_stops_like_stop_music) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    test::watch_mixer();
    sound.play_music("short.mid");
    sound.play_music("not");
    // The load that was under way ends and is dropped; then the tune's length three times over.
    EXPECT_TRUE(pump_until(sound, [&] { return !sound.music_loading(); }));
    ASSERT_TRUE(pump_while_mixing(sound, 1500));
    EXPECT_EQ(sound.music_repeats(), 0);
    EXPECT_FALSE(sound.music_playing());
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(music, a_replaced_tune_is_not_repeated) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    test::watch_mixer();
    sound.play_music("short.mid");
    sound.play_music("long.mid");
    // Once the long tune plays, three times the short one's length: the short one never comes back.
    ASSERT_TRUE(pump_until(sound, [&] { return !sound.music_loading() && Mix_PlayingMusic() != 0; }));
    ASSERT_TRUE(pump_while_mixing(sound, 1500));
    EXPECT_EQ(sound.music_repeats(), 0);
    EXPECT_TRUE(sound.music_playing());
    EXPECT_NE(Mix_PlayingMusic(), 0);
}

TEST_F(music, muted_music_starts_when_turned_up) {
    sound_system sound(dat);
    sound.set_volumes(100, 0);
    sound.play_music("long.mid");
    EXPECT_FALSE(sound.music_playing());
    sound.set_volumes(100, 80);
    EXPECT_TRUE(sound.music_playing());
}

// Many tunes, one after another, are all loaded by one thread that lives with the sound system.
TEST_F(music, every_tune_loads_on_one_thread) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    for (int load = 0; load < 6; ++load) {
        sound.play_music(load % 2 == 0 ? "short.mid" : "long.mid");
        ASSERT_TRUE(pump_until(sound, [&] { return !sound.music_loading(); }));
        EXPECT_TRUE(sound.music_playing());
    }
    EXPECT_EQ(sound.loader_threads(), 1);
}

using test::count_wake;
using test::wakes;

// A tune loads on the loader's one thread: FluidSynth's sample loading makes no helper threads (its
// OpenMP team would otherwise be as large as the machine, and spin after every load).
TEST_F(music, a_tune_loads_without_helper_threads) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    const int before = test::process_threads();
    for (const char* tune : {"long.mid", "short.mid"}) {
        sound.play_music(tune);
        ASSERT_TRUE(pump_until(sound, [&] { return !sound.music_loading(); }));
        EXPECT_TRUE(sound.music_playing());
    }
    EXPECT_LE(test::process_threads(), before + 1) << "the loader's thread and no other";
}

// The soundfont is read when the sound opens and never again, however many tunes load (a copy of
// TimGM6mb, which the music tests play with anyway, so that no other program's opens count).
TEST_F(music, the_soundfont_is_read_once_for_all_tunes) {
    const std::filesystem::path soundfont = dir.path / "gm.sf2";
    std::filesystem::copy_file(default_soundfonts().back(), soundfont);
    test::open_counter watch(soundfont);
    ASSERT_TRUE(watch.watching());
    sound_system sound(dat, {soundfont.string()});
    ASSERT_TRUE(sound.audio_open());
    ASSERT_EQ(sound.soundfont(), soundfont.string());
    const int at_opening = watch.opens();
    EXPECT_GE(at_opening, 1);
    test::watch_mixer();
    int opens = 0;  // looked at after every load: inotify folds repeated events that wait unread
    for (int load = 0; load < 4; ++load) {
        sound.play_music(load % 2 == 0 ? "short.mid" : "long.mid");
        ASSERT_TRUE(pump_until(sound, [&] { return !sound.music_loading(); }));
        ASSERT_TRUE(sound.music_playing());
        opens += watch.opens();
    }
    // The last tune is heard, played from what was read.
    const long loud = test::mixer_clock::loud_frames.load();
    EXPECT_TRUE(pump_until(sound, [loud] { return test::mixer_clock::loud_frames.load() > loud; }));
    EXPECT_EQ(opens + watch.opens(), 0) << "opened again after " << at_opening << " at the opening";
}

// A soundfont up to soundfont_memory_limit is handed to FluidSynth as the copy read into memory; a
// larger one by its own name, read for each tune rather than kept at its size.
TEST_F(music, only_a_soundfont_up_to_the_limit_is_kept_in_memory) {
    const struct {
        std::uintmax_t size;
        bool kept;
    } cases[] = {{1024, true}, {soundfont_memory_limit, true}, {soundfont_memory_limit + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const std::filesystem::path file = dir.path / "sized.sf2";
        std::ofstream(file, std::ios::binary) << "RIFF";
        std::filesystem::resize_file(file, c.size);  // sparse: no disk is written
        {
            sound_system sound(dat, {file.string()});
            ASSERT_TRUE(sound.audio_open());
            EXPECT_EQ(sound.soundfont(), file.string());
            const std::string named = Mix_GetSoundFonts() != nullptr ? Mix_GetSoundFonts() : "";
            EXPECT_EQ(named != file.string(), c.kept) << named;
        }
        std::filesystem::remove(file);
    }
}

// A loaded tune and a tune that ends each wake the host, which then pumps; nothing polls.
TEST_F(music, a_loaded_tune_and_an_ending_tune_wake_the_host) {
    sound_system sound(dat);
    ASSERT_TRUE(sound.audio_open());
    test::watch_mixer();
    wakes.store(0);
    sound.set_wake(count_wake, nullptr);
    sound.play_music("short.mid");
    // Not pumped until woken: the load's end wakes.
    ASSERT_TRUE(test::wait_until([] { return wakes.load() > 0; }));
    sound.pump();
    EXPECT_FALSE(sound.music_loading());
    ASSERT_NE(Mix_PlayingMusic(), 0);
    // The tune's end wakes again; the pump then repeats it.
    const int before = wakes.load();
    ASSERT_TRUE(test::wait_until([&] { return wakes.load() > before && Mix_PlayingMusic() == 0; }));
    sound.pump();
    EXPECT_EQ(sound.music_repeats(), 1);
    EXPECT_NE(Mix_PlayingMusic(), 0);
    sound.set_wake(nullptr, nullptr);
}

std::vector<std::string> sdl_log;

void SDLCALL keep_log(void*, int, SDL_LogPriority, const char* message) {
    sdl_log.emplace_back(message);
}

TEST_F(music, tunes_are_played_by_fluidsynth_with_the_default_soundfont) {
    ::setenv("SDL_MIXER_DEBUG_MUSIC_INTERFACES", "1", 1);
    {
        sound_system sound(dat);
        ASSERT_TRUE(sound.audio_open());
        // The sound system turns SDL's log off; the test listens again from here.
        SDL_LogSetOutputFunction(keep_log, nullptr);
        const std::string soundfont = pick_soundfont(default_soundfonts());
        ASSERT_FALSE(soundfont.empty());
        EXPECT_EQ(sound.soundfont(), soundfont);
        // FluidSynth is named the soundfont's bytes as read, whatever the name.
        const char* named = Mix_GetSoundFonts();
        ASSERT_NE(named, nullptr);
        const auto bytes = [](const std::string& file) {
            std::ifstream in(file, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        EXPECT_EQ(bytes(named), bytes(soundfont)) << named;
        EXPECT_TRUE(Mix_HasMusicDecoder("FLUIDSYNTH"));
        test::watch_mixer();
        sound.play_music("short.mid");
        // Until the tune is heard.
        EXPECT_TRUE(pump_until(sound, [] { return test::mixer_clock::loud_frames.load() > 0; }));
    }
    ::unsetenv("SDL_MIXER_DEBUG_MUSIC_INTERFACES");
    EXPECT_NE(std::find(sdl_log.begin(), sdl_log.end(), "Loaded music with FLUIDSYNTH"), sdl_log.end());
    EXPECT_TRUE(heard());
}

}  // namespace
}  // namespace lumare
