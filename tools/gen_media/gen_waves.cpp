// Synthesizes every sound effect of the game into <out_dir>: 16-bit PCM mono at 22050 Hz, each
// normalised to just below full scale. The recipes are deterministic (own noise generator, fixed
// seeds), so every build writes the same files.
//   lumare_gen_waves <out_dir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/gen_media/wave_file.h"

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;

enum class shape { sine, triangle, square, saw };

double oscillator(shape s, double phase) {
    const double x = phase - std::floor(phase);
    switch (s) {
        case shape::sine:
            return std::sin(2 * pi * x);
        case shape::triangle:
            return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
        case shape::square:
            return x < 0.5 ? 1.0 : -1.0;
        case shape::saw:
            return 2 * x - 1;
    }
    return 0;
}

// Deterministic white noise (xorshift), so the generated files never change between builds.
struct noise_source {
    uint32_t state;
    explicit noise_source(uint32_t seed) : state(seed ? seed : 1) {}
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483648.0 - 1.0;
    }
};

// Attack, then exponential decay with time constant `tau`; a short fade at the end of `length`
// keeps the last sample at zero (no click).
double envelope(double t, double length, double attack, double tau) {
    if (t < 0 || t >= length)
        return 0;
    double a = t < attack ? t / attack : std::exp(-(t - attack) / tau);
    const double fade = 0.004;
    if (length - t < fade)
        a *= (length - t) / fade;
    return a;
}

struct sound {
    std::vector<float> s;
    explicit sound(double seconds) : s(static_cast<size_t>(seconds * rate), 0.0f) {}
    double seconds() const { return static_cast<double>(s.size()) / rate; }

    // A tone whose pitch glides exponentially from f0 to f1, with optional vibrato.
    void tone(double start, double length, double f0, double f1, shape sh, double amp, double attack,
              double tau, double vibrato_hz = 0, double vibrato_depth = 0) {
        double phase = 0;
        const size_t first = static_cast<size_t>(start * rate);
        for (size_t i = first; i < s.size(); ++i) {
            const double t = static_cast<double>(i - first) / rate;
            if (t >= length)
                break;
            double f = f0 * std::pow(f1 / f0, t / length);
            if (vibrato_hz > 0)
                f *= 1 + vibrato_depth * std::sin(2 * pi * vibrato_hz * t);
            phase += f / rate;
            s[i] += static_cast<float>(amp * envelope(t, length, attack, tau) * oscillator(sh, phase));
        }
    }

    // A bell: frequency modulation with an inharmonic ratio, the modulation fading with the tone.
    void bell(double start, double length, double f, double amp, double ratio = 3.5, double index = 2.0) {
        const size_t first = static_cast<size_t>(start * rate);
        for (size_t i = first; i < s.size(); ++i) {
            const double t = static_cast<double>(i - first) / rate;
            if (t >= length)
                break;
            const double e = envelope(t, length, 0.002, length / 4);
            const double mod = index * e * std::sin(2 * pi * f * ratio * t);
            s[i] += static_cast<float>(amp * e * std::sin(2 * pi * f * t + mod));
        }
    }

    // Noise through a one-pole low-pass whose cutoff glides from c0 to c1 Hz; `high` keeps the
    // part above the cutoff instead.
    void noise(double start, double length, double c0, double c1, double amp, double attack, double tau,
               uint32_t seed, bool high = false) {
        noise_source n(seed);
        double low = 0;
        const size_t first = static_cast<size_t>(start * rate);
        for (size_t i = first; i < s.size(); ++i) {
            const double t = static_cast<double>(i - first) / rate;
            if (t >= length)
                break;
            const double c = c0 * std::pow(c1 / c0, t / length);
            const double k = 1 - std::exp(-2 * pi * c / rate);
            const double x = n.next();
            low += k * (x - low);
            const double y = high ? x - low : low;
            s[i] += static_cast<float>(amp * envelope(t, length, attack, tau) * y);
        }
    }

    void echo(double delay, double feedback) {
        const size_t d = static_cast<size_t>(delay * rate);
        for (size_t i = d; i < s.size(); ++i) s[i] += static_cast<float>(feedback * s[i - d]);
    }

    // Amplitude wobble (tremolo) over the whole sound.
    void tremolo(double hz, double depth) {
        for (size_t i = 0; i < s.size(); ++i)
            s[i] *= static_cast<float>(1 - depth * 0.5 * (1 + std::sin(2 * pi * hz * i / rate)));
    }

    // Fades the last `seconds` out, so echoes and tails end in silence.
    void fade_out(double seconds) {
        const size_t n = std::min(s.size(), static_cast<size_t>(seconds * rate));
        for (size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
    }
};

double note_hz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct recipe {
    const char* file;
    double seconds;
    std::function<void(sound&)> make;
};

// What each sound stands for is written beside it; the names are the game's own.
const std::vector<recipe> recipes = {
    // Interface.
    {"1.wav", 0.07,
     [](sound& x) {  // a click
         x.tone(0, 0.07, 1900, 1500, shape::sine, 1.0, 0.001, 0.012);
         x.noise(0, 0.012, 6000, 3000, 0.5, 0.0005, 0.003, 11, true);
     }},
    {"2.wav", 0.32,
     [](sound& x) {  // a bright two-note confirmation, rising
         x.tone(0, 0.12, note_hz(81), note_hz(81), shape::triangle, 0.8, 0.003, 0.05);
         x.tone(0.09, 0.23, note_hz(88), note_hz(88), shape::triangle, 0.9, 0.003, 0.08);
     }},
    {"3.wav", 0.28,
     [](sound& x) {  // a two-note answer, falling
         x.tone(0, 0.12, note_hz(86), note_hz(86), shape::triangle, 0.8, 0.003, 0.05);
         x.tone(0.09, 0.19, note_hz(79), note_hz(79), shape::triangle, 0.9, 0.003, 0.07);
     }},
    {"4.wav", 0.42,
     [](sound& x) {  // a screen opening: a swish and a rising arpeggio
         x.noise(0, 0.3, 800, 7000, 0.35, 0.15, 0.1, 41);
         for (int i = 0; i < 3; ++i)
             x.tone(0.06 + i * 0.07, 0.2, note_hz(72 + i * 4), note_hz(72 + i * 4), shape::sine, 0.6, 0.004,
                    0.06);
     }},
    {"at1.wav", 0.2,
     [](sound& x) {  // a card slid into the deck: a soft thud gliding up
         x.noise(0, 0.05, 1500, 600, 0.6, 0.001, 0.015, 51);
         x.tone(0.01, 0.19, 330, 700, shape::sine, 0.8, 0.004, 0.06);
     }},
    {"at2.wav", 0.2,
     [](sound& x) {  // a card taken out: the same, gliding down
         x.noise(0, 0.05, 1500, 600, 0.6, 0.001, 0.015, 52);
         x.tone(0.01, 0.19, 700, 330, shape::sine, 0.8, 0.004, 0.06);
     }},
    {"d.wav", 1.0,
     [](sound& x) {  // the duel starts: a drum hit and a rising power chord
         x.tone(0, 0.4, 110, 45, shape::sine, 1.0, 0.002, 0.12);
         x.noise(0, 0.2, 3000, 400, 0.5, 0.001, 0.05, 61);
         for (int semis : {0, 7, 12})
             x.tone(0.08, 0.92, note_hz(50 + semis), note_hz(55 + semis), shape::saw, 0.25, 0.05, 0.5);
     }},
    {"fusion.wav", 1.5,
     [](sound& x) {  // two fighters fuse: detuned voices swirling upwards
         x.tone(0, 1.5, 180, 720, shape::saw, 0.3, 0.3, 0.8, 6, 0.02);
         x.tone(0, 1.5, 183, 735, shape::saw, 0.3, 0.3, 0.8, 5, 0.02);
         for (int i = 0; i < 8; ++i) x.bell(0.5 + i * 0.1, 0.4, note_hz(84 + (i * 5) % 12), 0.25);
         x.tremolo(9, 0.4);
     }},
    {"key.wav", 0.055,
     [](sound& x) {  // a key press on a number field
         x.tone(0, 0.055, 2600, 2400, shape::square, 0.5, 0.0005, 0.01);
     }},
    {"key2.wav", 0.06,
     [](sound& x) {  // a click in a list: a softer, lower tick
         x.tone(0, 0.06, 1500, 1000, shape::triangle, 0.9, 0.0005, 0.015);
     }},
    {"no.wav", 0.36,
     [](sound& x) {  // a refusal: two low buzzes
         x.tone(0, 0.14, 196, 190, shape::square, 0.6, 0.003, 0.2);
         x.tone(0.18, 0.18, 185, 175, shape::square, 0.6, 0.003, 0.2);
     }},
    {"ok.wav", 0.32,
     [](sound& x) {  // a selection: a clear ding
         x.tone(0, 0.32, note_hz(91), note_hz(91), shape::sine, 0.8, 0.001, 0.08);
         x.tone(0, 0.32, note_hz(103), note_hz(103), shape::sine, 0.2, 0.001, 0.05);
     }},
    {"soubi.wav", 0.6,
     [](sound& x) {  // an icon equipped: a metallic clink
         x.bell(0, 0.6, 1320, 0.7, 2.76, 3.0);
         x.bell(0.05, 0.55, 1760, 0.4, 2.76, 2.0);
     }},
    {"turn2.wav", 1.0,
     [](sound& x) {  // a turn begins: a struck gong
         x.bell(0, 1.0, 196, 0.8, 1.41, 4.0);
         x.bell(0, 1.0, 294, 0.4, 1.41, 2.0);
         x.noise(0, 0.05, 4000, 1000, 0.2, 0.001, 0.02, 71);
     }},
    // Duel events.
    {"card.wav", 0.26,
     [](sound& x) {  // cards dealt: two paper flicks
         x.noise(0, 0.06, 3000, 6000, 0.8, 0.002, 0.02, 81, true);
         x.noise(0.11, 0.06, 3000, 6000, 0.7, 0.002, 0.02, 82, true);
     }},
    {"j.wav", 0.7,
     [](sound& x) {  // the ID matches: a quick major jingle
         const int notes[] = {72, 76, 79, 84};
         for (int i = 0; i < 4; ++i)
             x.tone(i * 0.08, 0.7 - i * 0.08, note_hz(notes[i]), note_hz(notes[i]), shape::triangle, 0.5,
                    0.003, 0.12);
     }},
    {"battle.wav", 1.1,
     [](sound& x) {  // the battle phase: a drum roll and a brass stab
         for (int i = 0; i < 10; ++i)
             x.noise(i * 0.045, 0.08, 2500, 900, 0.35 + i * 0.03, 0.001, 0.02, 90 + i);
         for (int semis : {0, 3, 7})
             x.tone(0.45, 0.65, note_hz(55 + semis), note_hz(55 + semis), shape::saw, 0.3, 0.01, 0.25);
         x.tone(0.45, 0.4, 90, 45, shape::sine, 0.8, 0.002, 0.1);
     }},
    {"win.wav", 2.8,
     [](sound& x) {  // the duel is won: a trumpet fanfare
         const struct {
             double at, len;
             int key;
         } line[] = {{0, 0.16, 67},   {0.18, 0.16, 67}, {0.36, 0.16, 67}, {0.54, 0.5, 72},
                     {1.06, 0.3, 70}, {1.38, 0.3, 74},  {1.7, 1.1, 72}};
         for (auto n : line) {
             x.tone(n.at, n.len, note_hz(n.key), note_hz(n.key), shape::saw, 0.35, 0.02, n.len, 5, 0.004);
             x.tone(n.at, n.len, note_hz(n.key + 12), note_hz(n.key + 12), shape::sine, 0.15, 0.02, n.len);
         }
         for (int semis : {0, 4, 7})
             x.tone(1.7, 1.1, note_hz(48 + semis), note_hz(48 + semis), shape::triangle, 0.3, 0.03, 0.6);
         x.tone(1.7, 0.5, 100, 50, shape::sine, 0.6, 0.002, 0.15);
     }},
    {"over.wav", 2.2,
     [](sound& x) {  // the duel is lost: a low, falling minor line
         const int keys[] = {55, 51, 48};
         for (int i = 0; i < 3; ++i)
             x.tone(i * 0.5, i == 2 ? 1.2 : 0.55, note_hz(keys[i]), note_hz(keys[i]) * (i == 2 ? 0.97 : 1),
                    shape::triangle, 0.7, 0.03, i == 2 ? 0.5 : 0.3);
         x.tone(1.0, 1.2, note_hz(36), note_hz(36), shape::sine, 0.5, 0.05, 0.6);
     }},
    {"baki.wav", 0.8,
     [](sound& x) {  // an icon breaks: shattering glass
         x.noise(0, 0.8, 9000, 3000, 0.5, 0.001, 0.15, 101, true);
         noise_source pick(102);
         for (int i = 0; i < 9; ++i) {
             // The pitch is drawn before the onset, as the shipped wave has it.
             const double hz = 2500 + 1800 * (pick.next() + 1);
             x.bell(i * 0.04 + 0.02 * (pick.next() + 1), 0.3, hz, 0.25, 1.73, 1.5);
         }
     }},
    {"at_st.wav", 0.35,
     [](sound& x) {  // an attack begins: a whoosh
         x.noise(0, 0.35, 400, 5000, 0.9, 0.2, 0.06, 111);
     }},
    {"punch.wav", 0.26,
     [](sound& x) {  // a punch: a low thump with a slap
         x.tone(0, 0.26, 140, 45, shape::sine, 1.0, 0.001, 0.06);
         x.noise(0, 0.04, 5000, 1500, 0.6, 0.0005, 0.01, 121);
     }},
    {"death.wav", 1.3,
     [](sound& x) {  // a fighter falls: a long, wavering fall
         x.tone(0, 1.3, 420, 55, shape::saw, 0.5, 0.01, 0.7, 7, 0.03);
         x.noise(0, 0.9, 2000, 200, 0.3, 0.01, 0.3, 131);
     }},
    {"live.wav", 1.0,
     [](sound& x) {  // a fighter revives: a shimmering rising arpeggio
         const int keys[] = {72, 76, 79, 84, 88, 91};
         for (int i = 0; i < 6; ++i) x.bell(i * 0.09, 1.0 - i * 0.09, note_hz(keys[i]), 0.35, 2.0, 1.0);
         x.tone(0, 1.0, note_hz(60), note_hz(72), shape::sine, 0.25, 0.3, 0.4);
     }},
    {"icon.wav", 0.6,
     [](sound& x) {  // an icon takes effect or is found: sparkles
         noise_source pick(141);
         for (int i = 0; i < 10; ++i) {
             // The end pitch is drawn before the start pitch, as the shipped wave has it.
             const double to_hz = 2500 + 1500 * (pick.next() + 1);
             const double from_hz = 2000 + 1500 * (pick.next() + 1);
             x.tone(i * 0.045, 0.15, from_hz, to_hz, shape::sine, 0.35, 0.002, 0.04);
         }
     }},
    {"end.wav", 1.3,
     [](sound& x) {  // a closing chord
         for (int semis : {0, 4, 7, 12})
             x.tone(0, 1.3, note_hz(60 + semis), note_hz(60 + semis), shape::triangle, 0.3, 0.05, 0.5);
     }},
    // Techniques and abilities.
    {"awa.wav", 0.8,
     [](sound& x) {  // bubbles
         noise_source pick(151);
         for (int i = 0; i < 9; ++i) {
             const double f = 400 + 500 * (pick.next() + 1);
             x.tone(i * 0.08 + 0.02 * (pick.next() + 1), 0.07, f, f * 2.2, shape::sine, 0.6, 0.003, 0.03);
         }
     }},
    {"baku.wav", 1.3,
     [](sound& x) {  // an explosion
         x.noise(0, 1.3, 3000, 150, 1.0, 0.002, 0.35, 161);
         x.tone(0, 0.8, 80, 30, shape::sine, 0.9, 0.002, 0.25);
     }},
    {"baria.wav", 0.9,
     [](sound& x) {  // a barrier rises: a humming shield
         x.tone(0, 0.9, 220, 330, shape::triangle, 0.4, 0.15, 0.6, 4, 0.01);
         x.tone(0, 0.9, 222, 333, shape::sine, 0.4, 0.15, 0.6);
         x.tone(0.1, 0.8, 1760, 2640, shape::sine, 0.12, 0.2, 0.4);
         x.tremolo(14, 0.35);
     }},
    {"blood.wav", 0.6,
     [](sound& x) {  // life drained: a wet, sinking squelch
         x.noise(0, 0.5, 900, 250, 0.8, 0.01, 0.15, 171);
         x.tone(0, 0.6, 300, 90, shape::sine, 0.6, 0.01, 0.2, 11, 0.08);
     }},
    {"do.wav", 0.7,
     [](sound& x) {  // a heavy blow: a big boom
         x.tone(0, 0.7, 90, 38, shape::sine, 1.0, 0.001, 0.2);
         x.noise(0, 0.25, 1800, 200, 0.6, 0.001, 0.07, 181);
     }},
    {"down.wav", 0.6,
     [](sound& x) {  // a strength lost: a falling minor arpeggio
         const int keys[] = {79, 75, 72, 67};
         for (int i = 0; i < 4; ++i)
             x.tone(i * 0.12, 0.16, note_hz(keys[i]), note_hz(keys[i]), shape::square, 0.3, 0.003, 0.08);
     }},
    {"iyasi.wav", 1.3,
     [](sound& x) {  // healing: soft bells rising, with an echo
         const int keys[] = {76, 79, 83, 88};
         for (int i = 0; i < 4; ++i) x.bell(i * 0.12, 0.7, note_hz(keys[i]), 0.4, 1.0, 0.8);
         x.echo(0.15, 0.35);
         x.fade_out(0.2);
     }},
    {"kaifuku.wav", 1.0,
     [](sound& x) {  // recovery: a gentle glide up and a chime
         x.tone(0, 0.7, note_hz(64), note_hz(76), shape::sine, 0.5, 0.15, 0.4, 5, 0.01);
         x.bell(0.5, 0.5, note_hz(88), 0.4, 1.0, 0.6);
     }},
    {"ken.wav", 0.5,
     [](sound& x) {  // a sword: a swish and a ringing blade
         x.noise(0, 0.18, 2500, 9000, 0.7, 0.08, 0.04, 191, true);
         x.bell(0.12, 0.38, 2900, 0.5, 1.41, 2.5);
     }},
    {"lazer.wav", 0.5,
     [](sound& x) {  // a laser: three fast falling zaps
         for (int i = 0; i < 3; ++i) x.tone(i * 0.15, 0.16, 2400, 250, shape::square, 0.4, 0.002, 0.1);
     }},
    {"m.wav", 0.5,
     [](sound& x) {  // a small spell: a quick rising sparkle
         for (int i = 0; i < 5; ++i) x.bell(i * 0.06, 0.25, note_hz(84 + i * 3), 0.35, 2.0, 1.2);
     }},
    {"magic.wav", 1.3,
     [](sound& x) {  // a spell: a swelling chord with shimmer
         for (int semis : {0, 4, 7, 11})
             x.tone(0, 1.3, note_hz(62 + semis), note_hz(62 + semis), shape::triangle, 0.25, 0.5, 0.5, 6,
                    0.006);
         for (int i = 0; i < 7; ++i) x.bell(0.3 + i * 0.11, 0.4, note_hz(86 + (i * 7) % 12), 0.18, 2.0, 1.0);
     }},
    {"noroi.wav", 1.3,
     [](sound& x) {  // a curse: a low, wobbling tritone
         x.tone(0, 1.3, note_hz(45), note_hz(44), shape::saw, 0.35, 0.2, 0.7, 3, 0.02);
         x.tone(0, 1.3, note_hz(51), note_hz(50), shape::saw, 0.3, 0.2, 0.7, 3.3, 0.02);
         x.noise(0, 1.3, 500, 300, 0.2, 0.3, 0.6, 201);
         x.tremolo(5, 0.5);
     }},
    {"ryu.wav", 1.4,
     [](sound& x) {  // a dragon roars
         x.tone(0, 1.4, 95, 70, shape::saw, 0.6, 0.08, 0.7, 17, 0.06);
         x.tone(0, 1.4, 142, 100, shape::saw, 0.3, 0.08, 0.7, 13, 0.05);
         x.noise(0, 1.4, 1200, 500, 0.5, 0.1, 0.6, 211);
     }},
    {"sleep.wav", 1.1,
     [](sound& x) {  // sleep: a soft, falling lullaby
         x.tone(0, 0.5, note_hz(79), note_hz(79), shape::sine, 0.6, 0.05, 0.3);
         x.tone(0.45, 0.65, note_hz(76), note_hz(74), shape::sine, 0.6, 0.05, 0.35);
         x.tremolo(4, 0.3);
     }},
    {"talk.wav", 0.55,
     [](sound& x) {  // someone speaks: murmuring blips
         const int keys[] = {64, 67, 62, 69, 65};
         for (int i = 0; i < 5; ++i)
             x.tone(i * 0.1, 0.07, note_hz(keys[i]), note_hz(keys[i] + 1), shape::square, 0.35, 0.004, 0.04);
     }},
    {"up.wav", 0.55,
     [](sound& x) {  // a strength gained: a rising major arpeggio
         const int keys[] = {67, 72, 76, 79};
         for (int i = 0; i < 4; ++i)
             x.tone(i * 0.1, 0.18, note_hz(keys[i]), note_hz(keys[i]), shape::square, 0.3, 0.003, 0.08);
     }},
    {"yakusoku.wav", 1.5,
     [](sound& x) {  // a promise is sealed: a warm chord and a bell
         for (int semis : {0, 4, 7, 11, 14})
             x.tone(0, 1.5, note_hz(57 + semis), note_hz(57 + semis), shape::triangle, 0.22, 0.2, 0.7);
         x.bell(0.25, 1.2, note_hz(81), 0.4, 1.0, 1.0);
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumare_gen_waves <out_dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const auto& r : recipes) {
        sound x(r.seconds);
        r.make(x);
        const auto bytes = lumare::media::wav_bytes(lumare::media::normalized_pcm(x.s), rate, 1);
        if (!lumare::media::write_bytes(dir + "/" + r.file, bytes)) {
            std::fprintf(stderr, "lumare_gen_waves: cannot write %s/%s\n", dir.c_str(), r.file);
            return 1;
        }
    }
    return 0;
}
