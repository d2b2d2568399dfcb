#include "sound/sound_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "data/text_file.h"

namespace lumare {

namespace {

constexpr int channel_count = 4;

// SDL_mixer's finished callbacks carry no user data and run on the audio thread with the mixer
// locked, where calling back into SDL_mixer would deadlock. They only note what finished; pump()
// on the main thread acts on it. One sound_system owns the mixer at a time, so these are shared.
std::atomic<unsigned> finished_channels{0};
std::atomic<bool> music_finished{false};
std::atomic<bool> mixer_taken{false};
// An idle check is due on SDL's timer thread (at most one at a time).
std::atomic<bool> idle_check_due{false};

// Who is told that pump() has work. The lock is held while it is told, so that once set_wake has
// replaced it, the old one is never called again.
std::mutex wake_lock;
sound_wake_fn wake_fn = nullptr;
void* wake_context = nullptr;

void wake() {
    const std::lock_guard<std::mutex> hold(wake_lock);
    if (wake_fn != nullptr)
        wake_fn(wake_context);
}

void SDLCALL on_channel_finished(int channel) {
    if (channel >= 0 && channel < channel_count)
        finished_channels.fetch_or(1u << channel);
    wake();
}

void SDLCALL on_music_finished() {
    music_finished.store(true);
    wake();
}

// The quiet time is over: pump() closes the device if it is still quiet. The timer runs once.
Uint32 SDLCALL on_idle_check(Uint32, void*) {
    idle_check_due.store(false);
    wake();
    return 0;
}

// Only a plain file name inside dat/ is ever opened.
bool plain_file_name(const std::string& file) {
    if (file.empty() || file == "." || file == "..")
        return false;
    for (char c : file)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

// The whole of a wave or tune; nullptr when it is no plain file below the size limit or cannot be
// read (a sound that cannot be played is silence, never an error).
std::shared_ptr<const std::string> media_bytes(const std::filesystem::path& file) {
    try {
        return std::make_shared<const std::string>(read_regular_file(file, media_file_limit));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// FluidSynth accepts any bytes when a tune is loaded and only fails when it plays, which would look
// like a tune that ends at once; so a tune must at least look like a standard MIDI file: the header
// chunk, then a track chunk.
bool looks_like_midi(const std::string& bytes) {
    if (bytes.size() < 22)
        return false;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool header = head[0] == 'M' && head[1] == 'T' && head[2] == 'h' && head[3] == 'd' &&
                        head[4] == 0 && head[5] == 0 && head[6] == 0 && head[7] == 6 && head[8] == 0 &&
                        head[9] <= 2 && (head[10] != 0 || head[11] != 0);
    return header && head[14] == 'M' && head[15] == 'T' && head[16] == 'r' && head[17] == 'k';
}

// FluidSynth loads a soundfont's samples with OpenMP, on a team as large as the machine has cores,
// whose threads then spin for a while before they sleep: a quarter of a second of processor time
// for a load that one thread does in a few milliseconds. The team's size is kept per thread, so
// the loader's thread asks for one thread for itself; libgomp is there once FluidSynth is (Mix_Init).
void one_synthesis_thread() {
    void* lib = ::dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr)
        return;
    if (auto set_threads = reinterpret_cast<void (*)(int)>(::dlsym(lib, "omp_set_num_threads")))
        set_threads(1);
    ::dlclose(lib);
}

// A tune read from memory: SDL_mixer reads its bytes while it plays, so they live as long as it.
struct loaded_tune {
    Mix_Music* music = nullptr;
    std::shared_ptr<const std::string> bytes;
};

// SDL_mixer makes a synthesizer for every tune, which reads the whole soundfont (keeping one per
// tune instead would cost some 8 MiB each). So the soundfont is read once into memory, and
// FluidSynth is named that memory: the file itself is opened once per run. One larger than
// soundfont_memory_limit is named itself, read for every tune rather than kept at its size.
class soundfont_copy {
  public:
    soundfont_copy() = default;
    soundfont_copy(const soundfont_copy&) = delete;
    soundfont_copy& operator=(const soundfont_copy&) = delete;
    ~soundfont_copy() { forget(); }

    // The name to give FluidSynth for `file`: the copy's, or `file` itself when it is not copied.
    std::string take(const std::string& file) {
        forget();
        const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return file;
        std::string name = file;
        struct stat st {};
        if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<std::uintmax_t>(st.st_size) <= soundfont_memory_limit) {
            const int copy = ::memfd_create("lumare-soundfont", MFD_CLOEXEC | MFD_ALLOW_SEALING);
            if (copy >= 0) {
                off_t at = 0;
                while (at < st.st_size) {
                    if (::sendfile(copy, in, &at, static_cast<size_t>(st.st_size - at)) <= 0)
                        break;
                }
                // Sealed: what FluidSynth reads is the file as read here, whatever happens to it.
                const std::string named = "/proc/self/fd/" + std::to_string(copy);
                if (at == st.st_size &&
                    ::fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) ==
                        0 &&
                    ::access(named.c_str(), R_OK) == 0) {
                    fd_ = copy;
                    name = named;
                } else {
                    ::close(copy);
                }
            }
        }
        ::close(in);
        return name;
    }

    void forget() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

// Loading a tune takes a few milliseconds of one processor, so tunes are loaded away from the
// window, one at a time, on one thread that lives as long as the sound system: a thread per load
// would leave a malloc arena behind each time, and the memory would grow with every duel.
class tune_loader {
  public:
    ~tune_loader() { stop(); }

    // Ends the thread (a load under way is finished first).
    void stop() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    // Starts loading `bytes` (one load at a time: the previous one has been taken).
    void start(std::shared_ptr<const std::string> bytes) {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            request_ = std::move(bytes);
            if (!worker_.joinable()) {
                worker_ = std::thread([this] { run(); });
                ++threads_;
            }
        }
        changed_.notify_all();
    }

    // The finished load, if it has finished; `wait`: once it has.
    std::optional<loaded_tune> take(bool wait) {
        std::unique_lock<std::mutex> hold(lock_);
        if (wait)
            changed_.wait(hold, [this] { return request_ == nullptr; });
        std::optional<loaded_tune> done = std::move(result_);
        result_.reset();
        return done;
    }

    int threads() const { return threads_; }

  private:
    void run() {
        one_synthesis_thread();
        std::unique_lock<std::mutex> hold(lock_);
        while (true) {
            changed_.wait(hold, [this] { return stopping_ || request_ != nullptr; });
            if (request_ == nullptr)
                break;
            const std::shared_ptr<const std::string> bytes = request_;
            hold.unlock();
            // The tune before was a synthesizer of some 14 MiB in many small blocks, freed by now;
            // their pages go back to the system rather than stay behind, more of them every time.
            ::malloc_trim(0);
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            loaded_tune loaded{Mix_LoadMUS_RW(rw, 1), bytes};
            hold.lock();
            result_ = std::move(loaded);
            request_.reset();
            changed_.notify_all();
            hold.unlock();
            wake();
            hold.lock();
        }
        hold.unlock();
        // SDL keeps its error text per thread and frees it by itself only for its own threads.
        SDL_TLSCleanup();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::shared_ptr<const std::string> request_;  // being loaded
    std::optional<loaded_tune> result_;
    bool stopping_ = false;
    int threads_ = 0;  // only the main thread reads and writes it
    std::thread worker_;
};

// SDL's log lines ("no such audio device", ...) would reach the player's terminal several at a time;
// the one line of problem() says it instead.
void SDLCALL no_log(void*, int, SDL_LogPriority, const char*) {}

// ALSA's library writes its own lines on standard error when no device opens ("cannot find card",
// "Unknown PCM", eight of them without a sound card); the one line of problem() says it instead.
// SDL links or opens libasound by itself, so its error handler is reached through the library
// already loaded, and a silent one is set. Without libasound there is nothing to silence.
void quiet_alsa(const char*, int, const char*, int, const char*, ...) {}

void silence_alsa() {
    void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr)
        return;
    using handler_fn = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set_handler = reinterpret_cast<int (*)(handler_fn)>(::dlsym(lib, "snd_lib_error_set_handler")))
        set_handler(quiet_alsa);
    ::dlclose(lib);  // only drops the count that RTLD_NOLOAD added
}

// SDL_mixer opens FluidSynth by itself with dlopen, so its logger is reached the same way, once the
// library is loaded (Mix_Init). A FluidSynth without the function, or not loaded, is left alone.
void silence_fluidsynth() {
    for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so"}) {
        void* lib = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        if (lib == nullptr)
            continue;
        using log_fn = void (*)(int, const char*, void*);
        using set_log_fn = log_fn (*)(int, log_fn, void*);
        if (auto set_log = reinterpret_cast<set_log_fn>(::dlsym(lib, "fluid_set_log_function"))) {
            // FLUID_PANIC .. FLUID_DBG; a null function turns a level off.
            for (int level = 0; level <= 4; ++level) set_log(level, nullptr, nullptr);
        }
        ::dlclose(lib);  // only drops the count that RTLD_NOLOAD added
        return;
    }
}

// FluidSynth sets libinstpatch up for every synthesizer it makes (one per tune) and closes it with
// the synthesizer; each set-up after a close registers its property descriptions anew and keeps the
// old ones, about 2.5 KiB a tune. While the sound system holds one set-up of its own, FluidSynth's
// only count up and down. The returned function (null when FluidSynth has no libinstpatch) lets go.
using release_fn = void (*)();
release_fn hold_instpatch() {
    void* lib = ::dlopen("libinstpatch-1.0.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr)
        return nullptr;
    auto init = reinterpret_cast<void (*)()>(::dlsym(lib, "ipatch_init"));
    auto close = reinterpret_cast<release_fn>(::dlsym(lib, "ipatch_close"));
    if (init == nullptr || close == nullptr) {
        ::dlclose(lib);
        return nullptr;
    }
    // The handle stays open, so that the library is there when the sound system lets go.
    init();
    return close;
}

int to_mixer_volume(int percent) {
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    return percent * MIX_MAX_VOLUME / 100;
}

}  // namespace

struct sound_system::impl {
    std::filesystem::path dat_dir;
    bool owns_mixer = false;
    bool sdl_audio = false;
    bool sdl_timer = false;
    bool open = false;  // the sound works: the device opened once (it may be closed while quiet)
    // The device itself. SDL's audio thread wakes about every 20 ms while it is open, even in
    // silence, so it is closed after sound_idle_close_ms with nothing playing, queued or loading,
    // and opened again for the next wave or tune.
    bool device = false;
    int device_rate = 0, device_channels = 0;  // what the waves were converted for
    Uint16 device_format = 0;
    bool quiet = false;
    uint64_t quiet_since = 0;
    std::function<uint64_t()> clock = [] { return static_cast<uint64_t>(SDL_GetTicks64()); };
    bool idle_timer = true;  // false once a test drives the quiet time by its own clock
    SDL_TimerID idle_timer_id = 0;
    std::string problem;
    bool have_soundfont = false;  // without one FluidSynth would fail on every tune
    std::string soundfont;        // the file picked
    soundfont_copy soundfont_bytes;
    release_fn instpatch_release = nullptr;

    // Every wave is loaded once and kept until the end; the slots name the last wave of each channel.
    std::unordered_map<std::string, Mix_Chunk*> waves;
    std::array<Mix_Chunk*, channel_count> slots{};
    std::array<std::deque<Mix_Chunk*>, channel_count> queues;

    Mix_Music* music = nullptr;
    std::shared_ptr<const std::string> music_bytes;  // what `music` plays from
    std::string music_file;
    bool music_wanted = false;  // repeat the tune when it ends normally
    int repeats = 0;
    // A tune that keeps ending as soon as it starts cannot be played; it is given up, not restarted
    // on every pump.
    uint64_t started_ms = 0;
    int quick_ends = 0;
    int sound_volume = MIX_MAX_VOLUME;
    int music_volume = MIX_MAX_VOLUME;
    // A tune loads on the loader's thread and pump() starts it once it is there; the window never
    // waits. `loading` until pump() has taken the load up.
    tune_loader loader;
    bool loading = false;
    std::string loading_file;

    bool open_device() {
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            problem = std::string("no audio device (") + SDL_GetError() + ")";
            return false;
        }
        device = true;
        finished_channels.store(0);
        music_finished.store(false);
        Mix_AllocateChannels(channel_count);
        Mix_ChannelFinished(on_channel_finished);
        Mix_HookMusicFinished(on_music_finished);
        Mix_Volume(-1, sound_volume);
        Mix_VolumeMusic(music_volume);
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        if (rate != device_rate || format != device_format || channels != device_channels) {
            // The waves were converted for another format: they are loaded again when asked for.
            for (auto& [file, chunk] : waves) Mix_FreeChunk(chunk);
            waves.clear();
            slots.fill(nullptr);
            device_rate = rate;
            device_format = format;
            device_channels = channels;
        }
        return true;
    }

    void close_device() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        device = false;
        quiet = false;
        finished_channels.store(0);
        music_finished.store(false);
    }

    // Before anything is played: the device is there (opened again after a quiet time). False when
    // there is no sound.
    bool ready() {
        if (!open)
            return false;
        if (!device && !open_device())
            open = false;  // the device went away: silence from now on, as without one
        quiet = false;
        return open;
    }

    bool busy() const {
        if (music != nullptr || loading)
            return true;
        for (int channel = 0; channel < channel_count; ++channel)
            if (Mix_Playing(channel) != 0 || !queues[static_cast<size_t>(channel)].empty())
                return true;
        return false;
    }

    // After every request and pump: a device quiet for sound_idle_close_ms is closed; until then
    // SDL's timer asks for one more look when the time is up.
    void check_idle() {
        if (!device)
            return;
        if (busy()) {
            quiet = false;
            return;
        }
        const uint64_t now = clock();
        if (!quiet) {
            quiet = true;
            quiet_since = now;
        }
        const uint64_t quiet_for = now - quiet_since;
        if (quiet_for >= sound_idle_close_ms) {
            close_device();
            return;
        }
        if (sdl_timer && idle_timer && !idle_check_due.exchange(true)) {
            idle_timer_id =
                SDL_AddTimer(static_cast<Uint32>(sound_idle_close_ms - quiet_for), on_idle_check, nullptr);
            if (idle_timer_id == 0)
                idle_check_due.store(false);
        }
    }

    Mix_Chunk* wave(const std::string& file) {
        if (!open || !device || !plain_file_name(file))
            return nullptr;
        if (auto it = waves.find(file); it != waves.end())
            return it->second;
        const std::shared_ptr<const std::string> bytes = media_bytes(dat_dir / file);
        if (bytes == nullptr)
            return nullptr;
        // The wave is decoded into the chunk's own buffer; the bytes may go afterwards.
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (chunk == nullptr)
            return nullptr;
        if (chunk->alen == 0) {
            Mix_FreeChunk(chunk);
            return nullptr;
        }
        waves.emplace(file, chunk);
        return chunk;
    }

    void start_next(int channel) {
        auto& queue = queues[static_cast<size_t>(channel)];
        while (!queue.empty() && Mix_Playing(channel) == 0) {
            Mix_Chunk* chunk = queue.front();
            queue.pop_front();
            if (Mix_PlayChannel(channel, chunk, 0) >= 0)
                return;
        }
    }

    void release_music() {
        if (music != nullptr) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
        }
        music_bytes.reset();
        // A halt reports itself through the hook, synchronously; that is not an ending to repeat.
        music_finished.store(false);
    }

    void start_music() {
        if (!open || !have_soundfont || !music_wanted || music_volume == 0 || music != nullptr)
            return;
        if (loading)
            return;  // pump() takes the load up and then loads the tune wanted by now
        std::shared_ptr<const std::string> bytes = media_bytes(dat_dir / music_file);
        if (bytes == nullptr || !looks_like_midi(*bytes) || !ready())
            return;
        loading_file = music_file;
        loading = true;
        loader.start(std::move(bytes));
    }

    // A finished load: played when it is still the tune wanted, freed otherwise. `wait`: block
    // until the load has finished.
    void take_loaded_music(bool wait) {
        if (!loading)
            return;
        std::optional<loaded_tune> done = loader.take(wait);
        if (!done)
            return;
        loading = false;
        loaded_tune loaded = std::move(*done);
        if (loaded.music == nullptr)
            return;
        if (wait || !open || !music_wanted || music_volume == 0 || music != nullptr ||
            loading_file != music_file) {
            Mix_FreeMusic(loaded.music);
            if (!wait)
                start_music();
            return;
        }
        music = loaded.music;
        music_bytes = std::move(loaded.bytes);
        Mix_VolumeMusic(music_volume);
        quick_ends = 0;
        started_ms = SDL_GetTicks64();
        if (Mix_PlayMusic(music, 1) != 0) {
            Mix_FreeMusic(music);
            music = nullptr;
            music_bytes.reset();
        }
    }

    // The tune ended by itself: play it again from its beginning.
    void repeat_music() {
        const uint64_t now = SDL_GetTicks64();
        quick_ends = now - started_ms < 100 ? quick_ends + 1 : 0;
        if (quick_ends >= 3) {
            music_wanted = false;
            release_music();
            return;
        }
        started_ms = now;
        if (Mix_PlayMusic(music, 1) == 0)
            ++repeats;
    }
};

sound_system::sound_system(std::filesystem::path dat_dir)
    : sound_system(std::move(dat_dir), default_soundfonts()) {}

sound_system::sound_system(std::filesystem::path dat_dir, const std::vector<std::string>& soundfonts)
    : impl_(std::make_unique<impl>()) {
    impl& s = *impl_;
    s.dat_dir = std::move(dat_dir);
    if (mixer_taken.exchange(true))
        return;
    s.owns_mixer = true;
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that this program never reads,
    // and the program could no longer be stopped by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_LogSetOutputFunction(no_log, nullptr);
    silence_alsa();
    const int audio_init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    silence_alsa();  // SDL may have opened the library just now
    if (audio_init != 0) {
        s.problem = std::string("no audio device (") + SDL_GetError() + ")";
        return;
    }
    s.sdl_audio = true;
    s.sdl_timer = SDL_InitSubSystem(SDL_INIT_TIMER) == 0;
    Mix_Init(MIX_INIT_MID);
    silence_fluidsynth();
    s.instpatch_release = hold_instpatch();
    // FluidSynth plays the tunes with this soundfont; named here rather than left to a default.
    s.soundfont = pick_soundfont(soundfonts);
    if (s.soundfont.empty()) {
        s.problem = "no music: no General MIDI soundfont";
        for (const std::string& file : soundfonts) s.problem += " " + file;
        s.problem += " (Debian: timgm6mb-soundfont)";
    } else {
        Mix_SetSoundFonts(s.soundfont_bytes.take(s.soundfont).c_str());
        s.have_soundfont = true;
    }
    if (!s.open_device())
        return;
    s.open = true;
    for (int channel = 0; channel < channel_count; ++channel) {
        Mix_Chunk* chunk = s.wave("1.wav");
        if (chunk == nullptr)
            break;
        s.slots[static_cast<size_t>(channel)] = chunk;
    }
    s.check_idle();
}

sound_system::~sound_system() {
    impl& s = *impl_;
    s.take_loaded_music(true);
    s.loader.stop();
    if (s.device) {
        Mix_HookMusicFinished(nullptr);
        Mix_ChannelFinished(nullptr);
        Mix_HaltChannel(-1);
        s.release_music();
    }
    for (auto& queue : s.queues) queue.clear();
    s.slots.fill(nullptr);
    // Safe with the device closed too: a chunk is plain memory once nothing plays it.
    for (auto& [file, chunk] : s.waves) Mix_FreeChunk(chunk);
    s.waves.clear();
    if (s.device)
        Mix_CloseAudio();
    if (s.sdl_timer)
        SDL_QuitSubSystem(SDL_INIT_TIMER);  // ends SDL's timer thread with any idle check due
    idle_check_due.store(false);
    if (s.instpatch_release != nullptr)
        s.instpatch_release();
    if (s.sdl_audio) {
        Mix_SetSoundFonts(nullptr);  // the copy's name goes with the copy
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    s.soundfont_bytes.forget();
    if (s.owns_mixer) {
        set_wake(nullptr, nullptr);
        mixer_taken.store(false);
    }
}

void sound_system::play_sound(int channel, const std::string& file) {
    impl& s = *impl_;
    if (channel < 0 || channel >= channel_count || !s.ready())
        return;
    Mix_Chunk* chunk = s.wave(file);
    if (chunk != nullptr) {
        s.slots[static_cast<size_t>(channel)] = chunk;
        auto& queue = s.queues[static_cast<size_t>(channel)];
        queue.push_back(chunk);
        // Waves asked for faster than they play would wait ever longer, and the queue would grow
        // without end: past the limit the oldest waiting ones give way.
        while (queue.size() > waiting_waves_limit) queue.pop_front();
        s.start_next(channel);
    }
    s.check_idle();
}

void sound_system::play_music(const std::string& file) {
    impl& s = *impl_;
    if (file == "not") {
        stop_music();
        return;
    }
    if (file.empty())
        return;
    s.release_music();
    s.music_file = file;
    s.music_wanted = plain_file_name(file);
    s.start_music();
    s.check_idle();
}

void sound_system::stop_music() {
    impl& s = *impl_;
    s.music_wanted = false;
    s.release_music();
    s.check_idle();
}

void sound_system::pump() {
    impl& s = *impl_;
    if (!s.open || !s.device)
        return;
    s.take_loaded_music(false);
    const unsigned finished = finished_channels.exchange(0);
    for (int channel = 0; channel < channel_count; ++channel)
        if ((finished & (1u << channel)) != 0 || !s.queues[static_cast<size_t>(channel)].empty())
            s.start_next(channel);
    if (music_finished.exchange(false) && s.music_wanted && s.music != nullptr && Mix_PlayingMusic() == 0)
        s.repeat_music();
    s.check_idle();
}

void sound_system::set_wake(sound_wake_fn fn, void* context) {
    // Only the sound system that owns the mixer hears from it.
    if (!impl_->owns_mixer)
        return;
    {
        const std::lock_guard<std::mutex> hold(wake_lock);
        wake_fn = fn;
        wake_context = context;
    }
    // An idle check that came due while nobody listened is asked for again.
    if (fn != nullptr)
        impl_->check_idle();
}

void sound_system::set_volumes(int sound_percent, int music_percent) {
    impl& s = *impl_;
    s.sound_volume = to_mixer_volume(sound_percent);
    s.music_volume = to_mixer_volume(music_percent);
    if (!s.open)
        return;
    if (s.device) {
        // A closed device takes the volumes when it opens again.
        Mix_Volume(-1, s.sound_volume);
        Mix_VolumeMusic(s.music_volume);
    }
    if (s.music_volume == 0) {
        // Muted music costs no synthesis; the tune starts again from its beginning when unmuted.
        s.release_music();
    } else {
        s.start_music();
    }
    s.check_idle();
}

bool sound_system::audio_open() const {
    return impl_->open;
}

const std::string& sound_system::problem() const {
    return impl_->problem;
}

const std::string& sound_system::soundfont() const {
    return impl_->soundfont;
}

std::vector<std::string> default_soundfonts() {
    return {LUMARE_SOUNDFONTS};
}

std::string pick_soundfont(const std::vector<std::string>& candidates) {
    for (const std::string& file : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec) && std::ifstream(file, std::ios::binary).good())
            return file;
    }
    return {};
}

bool sound_system::device_open() const {
    return impl_->device;
}

void sound_system::set_clock(std::function<uint64_t()> now_ms) {
    impl& s = *impl_;
    s.clock = std::move(now_ms);
    s.idle_timer = false;
    if (s.idle_timer_id != 0)
        SDL_RemoveTimer(s.idle_timer_id);
    idle_check_due.store(false);
    s.quiet = false;
    s.check_idle();
}

bool sound_system::channel_busy(int channel) const {
    if (!impl_->open || !impl_->device || channel < 0 || channel >= channel_count)
        return false;
    return Mix_Playing(channel) != 0 || !impl_->queues[static_cast<size_t>(channel)].empty();
}

bool sound_system::music_playing() const {
    // A tune still being loaded counts: it starts as soon as it is there.
    return impl_->open && impl_->music_wanted && (impl_->music != nullptr || impl_->loading);
}

int sound_system::music_repeats() const {
    return impl_->repeats;
}

bool sound_system::music_loading() const {
    return impl_->loading;
}

int sound_system::loader_threads() const {
    return impl_->loader.threads();
}

}  // namespace lumare
