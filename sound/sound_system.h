#pragma once
// The game's sound: four mixed effect channels that queue, and MIDI music that repeats, over
// SDL2_mixer. Every failure (no audio device, no soundfont, missing or broken file) is silent: nothing
// is heard, the game goes on; what keeps the device or the music from opening is kept as one line of
// text (problem()), and the audio libraries' own log messages are switched off.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_device.h"

namespace lumare {

// How many waves a channel keeps waiting behind the one it plays; the game, which pauses while its
// sounds play, never comes near it.
inline constexpr std::size_t waiting_waves_limit = 64;

class sound_system : public sound_device {
  public:
    // Opens the mixer with channels 0..3 and loads "1.wav" into each channel's slot. The music plays
    // with the first of `soundfonts` that is there (pick_soundfont), read once here.
    explicit sound_system(std::filesystem::path dat_dir, const std::vector<std::string>& soundfonts);
    explicit sound_system(std::filesystem::path dat_dir);
    // Frees every wave and closes the mixer (the main window's destruction).
    ~sound_system() override;
    sound_system(const sound_system&) = delete;
    sound_system& operator=(const sound_system&) = delete;

    // Plays dat/<file> once on channel 0..3, after the waves already playing or waiting there (at
    // most waiting_waves_limit wait: the oldest give way).
    void play_sound(int channel, const std::string& file) override;
    // Starts dat/<file>, replacing what played; "not" stops; an empty name does nothing.
    void play_music(const std::string& file) override;
    void stop_music() override;
    // Called on the main thread after a wake (calling it more often does no harm): starts the next
    // queued wave of every channel that finished, repeats a tune that ended normally and plays a
    // tune that has loaded (the mixer's callbacks and the loader only note these events and wake).
    void pump() override;
    void set_wake(sound_wake_fn wake, void* context) override;
    // 0..100 each; 0 mutes.
    void set_volumes(int sound_percent, int music_percent) override;

    // True when there is sound (an audio device could be opened).
    bool audio_open() const;
    // True while the audio device itself is open: it is closed after sound_idle_close_ms of quiet
    // and opened again by the next wave or tune.
    bool device_open() const;
    // For tests: the clock (milliseconds) the quiet time is measured with; the quiet time starts
    // anew, and no timer wakes the host for it any more: the test's pumps look at the quiet time.
    void set_clock(std::function<uint64_t()> now_ms);
    // Why there is no sound or no music, in a few words ("" when both are there).
    const std::string& problem() const;
    // The soundfont file the music plays with ("" when there is none).
    const std::string& soundfont() const;

    // For tests and tools: true while channel 0..3 plays a wave or has waves waiting; true while a
    // tune plays (or is due to be repeated); how many times a tune has been repeated after ending;
    // true while a tune is being loaded (until pump() has taken the load up, played or freed).
    bool channel_busy(int channel) const;
    bool music_playing() const;
    int music_repeats() const;
    bool music_loading() const;
    // How many threads have loaded tunes so far (one worker lives as long as the sound system).
    int loader_threads() const;

  private:
    struct impl;
    std::unique_ptr<impl> impl_;
};

// The General MIDI soundfonts the music is played with, in order of preference: the system's
// default (Debian's default-GM.sf2 alternative, then its default-GM.sf3, which may be compressed),
// then TimGM6mb.
std::vector<std::string> default_soundfonts();
// The first of `candidates` that is a readable file, or "" when there is none.
// A soundfont up to this size is read into memory once and every tune is loaded from there; a
// larger one stays on disk and is read for each tune rather than kept at its size in memory.
inline constexpr std::uintmax_t soundfont_memory_limit = std::uintmax_t{32} << 20;
std::string pick_soundfont(const std::vector<std::string>& candidates);

}  // namespace lumare
