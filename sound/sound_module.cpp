// The sound system as a loadable module: the program opens it with dlopen after its first picture.
#include "sound/sound_system.h"

extern "C" __attribute__((visibility("default"))) lumare::sound_device* lumare_open_sound_device(
    const char* dat_dir) {
    return new lumare::sound_system(dat_dir);
}
