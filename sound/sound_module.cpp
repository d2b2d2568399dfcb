// The sound system as a loadable module: the program opens it with dlopen after its first picture.
// What keeps the sound or the music from the player is told once, on standard error.
#include <cstdio>

#include "sound/sound_system.h"

extern "C" __attribute__((visibility("default"))) lumare::sound_device* lumare_open_sound_device(
    const char* dat_dir) {
    auto* sound = new lumare::sound_system(dat_dir);
    if (!sound->problem().empty())
        std::fprintf(stderr, "lumare: %s%s\n",
                     sound->audio_open() ? "" : "no sound: ", sound->problem().c_str());
    return sound;
}
