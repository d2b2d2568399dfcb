#pragma once
// The game's sound as the window side sees it. The program loads its implementation (sound_system
// over SDL2_mixer) as a module once the menu is on screen, so that the many libraries SDL2_mixer
// brings are not loaded before the first picture; the windows never link them.

#include <string>

namespace lumare {

// Called on any thread (the audio thread among them) when pump() has work: a wave or a tune ended,
// or a tune finished loading. It must only note that, never call back into the device.
using sound_wake_fn = void (*)(void* context);

class sound_device {
  public:
    virtual ~sound_device() = default;
    virtual void play_sound(int channel, const std::string& file) = 0;
    virtual void play_music(const std::string& file) = 0;  // "not" stops
    virtual void stop_music() = 0;
    // Acts on what the wake announced; only then is it needed, so nothing polls while all is quiet.
    virtual void pump() = 0;
    // Who is told that pump() has work (null: nobody). Once this returns, the previous one is
    // never called again. A device that needs no pumping may ignore it.
    virtual void set_wake(sound_wake_fn /*wake*/, void* /*context*/) {}
    virtual void set_volumes(int sound_percent, int music_percent) = 0;
};

// How long the sound stays quiet (nothing playing, queued or loading, no tune) before the audio
// device is closed; the next wave or tune opens it again.
inline constexpr unsigned sound_idle_close_ms = 5000;

// The module's one entry point: opens the sound system over dat_dir (never null; a missing audio
// device gives a silent one).
using open_sound_device_fn = sound_device* (*)(const char* dat_dir);
inline constexpr const char* open_sound_device_symbol = "lumare_open_sound_device";
inline constexpr const char* sound_module_file = "lumare_sound.so";

}  // namespace lumare
