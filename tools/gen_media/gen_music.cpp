// Composes the game's tunes into <out_dir> as standard MIDI files (format 1): the menu tune
// "lorpe.mid" and the eleven duel tunes "0.mid".."10.mid". Each tune is written from a short
// description (key, mode, tempo, metre, chord progressions, instruments, accompaniment and drum
// styles, a seed for its melodies) in the form A A B A C A B A (as many sections as fill one to two
// minutes). The first A leaves the second voice silent, so the tune opens quietly and gathers
// strength; the last bar turns to the dominant, so that the return to the first bar sounds like the
// next phrase rather than a new start. Deterministic: the same files on every build.
//   lumare_gen_music <out_dir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/gen_media/smf.h"

namespace {

using lumare::media::smf_track;

// Turns each entry of a fixed table of tunes into a MIDI file by rule and seeded random choice. A
// composer is built for one tune; its compose draws three motifs, then goes section by section,
// laying the melody over eight chords and adding harmony, bass, drums and second voice bar by bar.
// Pitches are handled as scale degrees and become MIDI keys in key_of. The parts share one random
// stream, so an added, dropped or moved draw changes the notes that come after it. Voicing and
// second voice also carry their last position from bar to bar, which makes the bar order matter.
constexpr uint32_t ppq = 480;
constexpr uint32_t eighth = ppq / 2;

using scale_t = std::array<int, 7>;
// Semitones above the tonic for degrees 0..6. key_of indexes these directly and adds 12 per
// octave, so a scale must start at 0, rise, and stay below 12.
constexpr scale_t major{0, 2, 4, 5, 7, 9, 11};
constexpr scale_t minor{0, 2, 3, 5, 7, 8, 10};
// Differs from minor only in the raised seventh, which makes the chord on degree 4 major (7, 11,
// 14 instead of 7, 10, 14) and so gives a stronger pull back to the tonic.
constexpr scale_t harmonic_minor{0, 2, 3, 5, 7, 8, 11};
constexpr scale_t dorian{0, 2, 3, 5, 7, 9, 10};
constexpr scale_t phrygian{0, 1, 3, 5, 7, 8, 10};
constexpr scale_t phrygian_dominant{0, 1, 4, 5, 7, 8, 10};

enum class harmony_style { pad, arpeggio, broken, stabs };
enum class bass_style { halves, root_fifth, pulse, walking };
enum class drum_style { none, rock, march, waltz, tribal, halftime, light };

// Entries of the table are positional, so a new field has to be added at the same place in every
// row. Chords are degrees from 0, so 4 is the dominant.
struct tune {
    const char* file;
    const char* name;
    int bpm;
    int beats;  // per bar; 4 or 3 (quarter notes)
    int tonic;  // MIDI key of the tonic in the bass register
    scale_t scale;
    std::array<int, 8> prog_a, prog_b, prog_c;  // chord per bar, as scale degrees 0..6
    int lead, counter, harmony, bass;           // General MIDI programs (0-based)
    harmony_style harm;
    bass_style low;
    drum_style drums;
    int density;  // 0 calm .. 2 busy melody
    uint32_t seed;
};

// clang-format off
const std::vector<tune> tunes = {
    {"lorpe.mid", "Lorpe", 96, 4, 41, major, {0, 3, 4, 0, 5, 3, 1, 4}, {3, 4, 2, 5, 1, 4, 0, 4},
     {5, 3, 0, 4, 5, 1, 3, 4}, 73, 48, 46, 32, harmony_style::arpeggio, bass_style::halves,
     drum_style::light, 1, 101},
    {"0.mid", "Oath of the Blue Sword", 120, 4, 38, major, {0, 4, 5, 3, 0, 3, 4, 4},
     {5, 3, 0, 4, 5, 1, 4, 4}, {3, 0, 4, 5, 3, 0, 1, 4}, 56, 60, 48, 43, harmony_style::stabs,
     bass_style::root_fifth, drum_style::march, 1, 202},
    {"1.mid", "Round Dance of the Burning Prison", 168, 3, 40, harmonic_minor, {0, 3, 4, 0, 5, 3, 4, 4},
     {3, 6, 2, 5, 3, 1, 4, 4}, {5, 2, 3, 0, 5, 3, 4, 4}, 40, 42, 0, 58, harmony_style::stabs,
     bass_style::halves, drum_style::waltz, 2, 303},
    {"2.mid", "Labyrinth of Moonshadow", 80, 4, 45, dorian, {0, 3, 0, 6, 0, 3, 4, 0},
     {2, 3, 0, 4, 2, 5, 3, 4}, {6, 3, 2, 0, 6, 3, 4, 4}, 11, 89, 46, 35, harmony_style::arpeggio,
     bass_style::halves, drum_style::none, 0, 404},
    {"3.mid", "Fortress of Thunder", 150, 4, 40, minor, {0, 5, 6, 0, 0, 5, 6, 4},
     {5, 6, 0, 3, 5, 6, 4, 4}, {3, 4, 5, 0, 3, 4, 6, 4}, 30, 62, 29, 34, harmony_style::stabs,
     bass_style::pulse, drum_style::rock, 2, 505},
    {"4.mid", "That Which Comes from the Abyss", 72, 4, 36, phrygian, {0, 1, 0, 6, 0, 1, 5, 0},
     {5, 1, 3, 0, 5, 6, 1, 4}, {3, 1, 0, 6, 3, 1, 5, 4}, 52, 19, 49, 43, harmony_style::pad,
     bass_style::halves, drum_style::tribal, 0, 606},
    {"5.mid", "Anthem of the Wings of Light", 112, 4, 43, major, {0, 4, 5, 2, 3, 0, 1, 4},
     {3, 4, 0, 5, 3, 4, 1, 4}, {5, 4, 3, 0, 5, 3, 1, 4}, 61, 52, 48, 43, harmony_style::pad,
     bass_style::root_fifth, drum_style::halftime, 1, 707},
    {"6.mid", "Mirage of the Desert", 104, 4, 38, phrygian_dominant, {0, 1, 0, 6, 0, 1, 6, 0},
     {3, 1, 0, 6, 3, 2, 1, 0}, {5, 6, 0, 1, 5, 6, 1, 1}, 104, 48, 46, 32, harmony_style::broken,
     bass_style::root_fifth, drum_style::tribal, 2, 808},
    {"7.mid", "Forest of Ice Crystals", 90, 3, 47, minor, {0, 5, 2, 6, 0, 5, 3, 4},
     {5, 2, 6, 0, 5, 3, 6, 4}, {3, 0, 5, 2, 3, 0, 6, 4}, 10, 73, 88, 45, harmony_style::arpeggio,
     bass_style::halves, drum_style::light, 1, 909},
    {"8.mid", "Roar of the Ancient Dragon", 132, 4, 38, minor, {0, 5, 2, 6, 0, 5, 6, 4},
     {3, 0, 5, 6, 3, 0, 4, 4}, {5, 6, 0, 0, 5, 6, 3, 4}, 61, 48, 48, 43, harmony_style::stabs,
     bass_style::pulse, drum_style::tribal, 1, 1010},
    {"9.mid", "Arena at Dusk", 100, 4, 45, minor, {0, 6, 5, 4, 0, 6, 5, 4},
     {3, 0, 3, 4, 5, 2, 3, 4}, {5, 6, 0, 0, 3, 6, 4, 4}, 22, 56, 24, 32, harmony_style::broken,
     bass_style::walking, drum_style::halftime, 1, 1111},
    {"10.mid", "Play the Last Card", 176, 4, 43, harmonic_minor, {0, 0, 5, 4, 0, 0, 3, 4},
     {5, 3, 6, 2, 5, 3, 4, 4}, {3, 4, 0, 5, 3, 4, 4, 4}, 80, 81, 4, 38, harmony_style::arpeggio,
     bass_style::pulse, drum_style::rock, 2, 1212},
};
// clang-format on

struct rng {
    // A linear congruential generator that relies on unsigned 32-bit wrap-around, giving the same
    // numbers on every platform.
    uint32_t state;
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, and below() takes a
        // remainder that would expose them, so the lowest eight are dropped.
        return state >> 8;
    }
    // Gives 0..n-1; n must be positive, since it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// Rounds toward minus infinity, where plain division rounds toward zero. floor_div(-1, 7) is -((1
// + 6) / 7) = -1, so the degree just below the tonic falls in the octave beneath it. b must be
// positive.
int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Good for one compose() call: the tracks start empty and notes are only added. It keeps a
// reference to the tune, which has to outlive it, and t must stay declared before bar_ticks, whose
// initial value reads t.beats.
struct composer {
    const tune& t;
    uint32_t bar_ticks;
    smf_track conductor, lead, counter, harmony, bass, drums;

    explicit composer(const tune& tune_) : t(tune_), bar_ticks(static_cast<uint32_t>(t.beats) * ppq) {}

    // A scale degree (any integer; 7 is the tonic an octave up) above `base`.
    int key_of(int base, int degree) const {
        // Degree 9 in major is octave 1, index 2: base + 4 + 12. Degree -1 is octave -1, index 6:
        // base + 11 - 12, a half step below the base.
        const int octave = floor_div(degree, 7);
        return base + t.scale[static_cast<size_t>(degree - 7 * octave)] + 12 * octave;
    }
    static bool chord_tone(int degree, int chord) {
        // The doubled remainder keeps the result in 0..6 for degrees below the chord. With chord
        // 4, degree 1 gives -3, then 4, and counts as the chord's fifth an octave down.
        const int d = ((degree - chord) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4;
    }
    static int nearest_chord_tone(int degree, int chord) {
        // The downward step is tried first. A degree 1, 3 or 5 above the chord root therefore
        // falls by one, and one 6 above rises by one to the next root, so a note is moved by a
        // single step at most.
        for (int delta : {0, -1, 1, -2, 2, -3, 3})
            if (chord_tone(degree + delta, chord))
                return degree + delta;
        return degree;
    }

    // Rhythm cells of one bar, in eighths.
    std::vector<int> cell(rng& r, bool cadence) const {
        // Each cell must add up to the whole bar, 8 eighths here and 6 in the pools for three
        // beats; melody does not check it, and a wrong sum would overlap the next bar or leave a
        // gap.
        static const std::vector<std::vector<int>> four_calm{{4, 4}, {2, 2, 4}, {6, 2}, {4, 2, 2}, {3, 1, 4}};
        static const std::vector<std::vector<int>> four_busy{
            {2, 2, 2, 2}, {3, 1, 2, 2}, {1, 1, 2, 2, 2}, {2, 1, 1, 4}, {1, 1, 1, 1, 2, 2}, {3, 3, 2}};
        static const std::vector<std::vector<int>> three_calm{{4, 2}, {6}, {2, 4}, {3, 1, 2}};
        static const std::vector<std::vector<int>> three_busy{
            {2, 2, 2}, {1, 1, 2, 2}, {2, 1, 1, 2}, {3, 1, 2}};
        // One note fills the bar, and no random number is drawn for it.
        if (cadence)
            return t.beats == 4 ? std::vector<int>{8} : std::vector<int>{6};
        // Density 0 never picks a busy cell, 1 does so about one time in three and 2 about two
        // times in three.
        const bool busy = r.below(3) < t.density;
        const auto& pool = t.beats == 4 ? (busy ? four_busy : four_calm) : (busy ? three_busy : three_calm);
        return pool[static_cast<size_t>(r.below(static_cast<int>(pool.size())))];
    }

    // Two bars of rhythm with one run of steps for both; the steps of the second bar begin after
    // as many entries as the first bar has notes.
    struct motif {
        std::vector<std::vector<int>> bars;  // rhythm per bar
        std::vector<int> steps;              // one melodic step per note
    };

    motif make_motif(rng& r) const {
        motif m;
        for (int b = 0; b < 2; ++b) m.bars.push_back(cell(r, false));
        size_t notes = 0;
        for (const auto& b : m.bars) notes += b.size();
        // Small steps appear more often than leaps, so the line moves mostly by neighbours. The
        // pool adds up to zero, which keeps it from drifting up or down over time.
        static const int step_pool[] = {-1, 1, -1, 1, 2, -2, 0, 1, -1, 3, -3, 2, 4, -4};
        for (size_t i = 0; i < notes; ++i)
            m.steps.push_back(step_pool[r.below(static_cast<int>(std::size(step_pool)))]);
        return m;
    }

    // One eight-bar melody over `chords`: motif, motif a step higher, motif, and a cadence that
    // comes to rest on a chord tone (the root when `closed`).
    void melody(uint32_t start, const std::array<int, 8>& chords, const motif& m, rng& r, int variation,
                bool closed, int base) {
        // Starts around the tonic an octave above the base, near the middle of the range 3..13
        // that the line is held in.
        int degree = nearest_chord_tone(7, chords[0]);
        const int low = 3, high = 13;
        for (int bar = 0; bar < 8; ++bar) {
            std::vector<int> rhythm;
            const std::vector<int>* steps = &m.steps;
            size_t step_at = 0;
            if (bar < 6) {
                rhythm = m.bars[static_cast<size_t>(bar % 2)];
                if (bar % 2 == 1)
                    step_at = m.bars[0].size();
                if (bar == 2)
                    degree += 1;
                // Later A sections get a fresh rhythm in this bar, so a repeat is not identical.
                // The fresh cell may hold more notes than the motif has steps left, which is why
                // the step index below wraps around.
                if (bar == 5 && variation > 0)
                    rhythm = cell(r, false);
            } else {
                // Bar 6 takes up the rhythm of the first bar once more, with its steps from the
                // beginning, before the single long note of bar 7.
                rhythm = bar == 6 ? m.bars[0] : cell(r, true);
            }
            uint32_t pos = 0;
            for (size_t i = 0; i < rhythm.size(); ++i) {
                const int step = (*steps)[(step_at + i) % steps->size()];
                degree += step;
                // Reflects at the edge instead of stopping there, so the line turns round: with
                // low 3, degree 1 becomes 1 + 2 * 2 = 5. The move to a chord tone comes afterwards
                // and can still lead one step outside.
                if (degree < low)
                    degree += 2 * (low - degree);
                if (degree > high)
                    degree -= 2 * (degree - high);
                const uint32_t len = static_cast<uint32_t>(rhythm[i]) * eighth;
                // True on each quarter-note beat. Only there is the note pulled to the chord;
                // notes between beats may pass freely through the scale.
                const bool strong = pos % ppq == 0;
                const int chord = chords[static_cast<size_t>(bar)];
                if (strong)
                    degree = nearest_chord_tone(degree, chord);
                if (bar == 7 && i + 1 == rhythm.size()) {
                    const int target = closed ? chord : chord + 2;
                    // Picks the octave of the target closest to where the line stands, at most
                    // three degrees away. For target 0, degree 9 gives floor_div(12, 7) = 1 and so
                    // 7, while degree 11 gives 14.
                    degree = target + 7 * floor_div(degree - target + 3, 7);
                }
                // Gives 92..101 on the first beat, 88..97 on the other beats and 76..85 between
                // them.
                const int velocity = (strong ? 92 : 80) + r.below(10) - (pos == 0 ? 0 : 4);
                // Notes end a little early so that repeated keys are struck anew: a half note of
                // 960 ticks sounds for 900, a quarter of 480 for 432.
                const uint32_t sounding = rhythm[i] >= 4 ? len - eighth / 4 : len * 9 / 10;
                lead.note(start + bar * bar_ticks + pos, sounding, 0, key_of(base, degree), velocity);
                pos += len;
            }
        }
    }

    // Three chord tones of `chord` near `previous` (the voicing moves as little as it can).
    std::array<int, 3> voicing(int chord, int base, int previous_center) const {
        std::array<int, 3> best{};
        int best_distance = 1 << 30;
        // Positive values lift that many of the lowest chord tones by an octave, negative ones
        // drop that many of the highest. With 1 the root goes on top, with -1 the fifth goes
        // below, and 3 or -3 shifts the whole chord.
        for (int inversion = -3; inversion <= 3; ++inversion) {
            std::array<int, 3> v{};
            for (int k = 0; k < 3; ++k) {
                int degree = chord + 2 * k;
                if (k < inversion)
                    degree += 7;
                if (inversion < 0 && k >= 3 + inversion)
                    degree -= 7;
                v[static_cast<size_t>(k)] = key_of(base, degree);
            }
            std::sort(v.begin(), v.end());
            const int center = (v[0] + v[1] + v[2]) / 3;
            const int distance = std::abs(center - previous_center);
            // Only a smaller distance replaces the best, so of two equally near voicings the one
            // tried first, the lower, stays.
            if (distance < best_distance) {
                best_distance = distance;
                best = v;
            }
        }
        return best;
    }

    void accompany(uint32_t at, int chord, int next_chord, rng& r, int& center, bool last_of_section) {
        const int beats = t.beats;
        const auto v = voicing(chord, t.tonic + 12, center);
        // Handed back through the reference, so the next bar looks for its voicing near this one,
        // also across section borders.
        center = (v[0] + v[1] + v[2]) / 3;
        const int eighths = 2 * beats;
        switch (t.harm) {
            case harmony_style::pad:
                for (int key : v) harmony.note(at, bar_ticks - eighth / 4, 2, key, 64);
                break;
            case harmony_style::arpeggio: {
                // Index 3 stands for the lowest tone an octave up. A bar of three beats uses the
                // first six entries and ends on the way down.
                const int order[] = {0, 1, 2, 3, 2, 1, 0, 1};
                for (int e = 0; e < eighths; ++e) {
                    const int idx = order[e % 8];
                    const int key = idx == 3 ? v[0] + 12 : v[static_cast<size_t>(idx)];
                    // Each note lasts one and a half eighths and so rings into the next one.
                    harmony.note(at + e * eighth, eighth * 3 / 2, 2, key, 60 + (e == 0 ? 10 : 0));
                }
                break;
            }
            case harmony_style::broken: {
                const int order[] = {0, 2, 1, 2};
                for (int e = 0; e < eighths; ++e)
                    harmony.note(at + e * eighth, eighth, 2, v[static_cast<size_t>(order[e % 4])],
                                 58 + r.below(8));
                break;
            }
            case harmony_style::stabs:
                for (int b = 0; b < beats; ++b) {
                    if (beats == 3 && b == 0)
                        continue;  // the waltz leaves the first beat to the bass
                    for (int key : v) harmony.note(at + b * ppq, ppq / 2, 2, key, b == 0 ? 74 : 62);
                }
                break;
        }

        // Roots a fifth or more above the tonic are taken an octave lower, which keeps them
        // between 5 semitones below the tonic and 6 above. On tonic 41 in major, chord 4 would be
        // key 48 and becomes 36.
        const int root = key_of(t.tonic, chord) - (key_of(t.tonic, chord) - t.tonic >= 7 ? 12 : 0);
        const int fifth = root + 7;
        switch (t.low) {
            case bass_style::halves:
                if (beats == 3) {
                    bass.note(at, ppq * 3 - 40, 3, root, 96);
                } else {
                    bass.note(at, ppq * 2 - 40, 3, root, 96);
                    // The fifth is played below the root, 5 semitones down, not 7 up, so the bass
                    // stays in its register.
                    bass.note(at + 2 * ppq, ppq * 2 - 40, 3, fifth - 12, 88);
                }
                break;
            case bass_style::root_fifth:
                for (int b = 0; b < beats; ++b)
                    bass.note(at + b * ppq, ppq - 60, 3, b % 2 ? fifth - 12 : root, b == 0 ? 98 : 86);
                break;
            case bass_style::pulse:
                // The last eighth jumps up an octave, which leads into the next bar.
                for (int e = 0; e < eighths; ++e)
                    bass.note(at + e * eighth, eighth - 30, 3, e == eighths - 1 ? root + 12 : root,
                              e % 2 ? 80 : 96);
                break;
            case bass_style::walking: {
                // Root, third, fifth, then a half step into the next bar's root.
                const int third = root + (key_of(t.tonic, chord + 2) - key_of(t.tonic, chord) + 12) % 12;
                const int next_key = key_of(t.tonic, next_chord);
                const int next_root = next_key - (next_key - t.tonic >= 7 ? 12 : 0);
                // The last beat approaches from the side the line comes from. On tonic 45 in
                // minor, chord 0 to chord 6 walks 45, 48, 52, 44 and lands on 43.
                const int walk[] = {root, third, fifth, next_root + (next_root > root ? -1 : 1)};
                for (int b = 0; b < beats; ++b)
                    bass.note(at + b * ppq, ppq - 50, 3, walk[b], b == 0 ? 96 : 84);
                break;
            }
        }

        drum_bar(at, r, last_of_section);
    }

    void hit(uint32_t at, int key, int velocity) { drums.note(at, eighth / 2, 9, key, velocity); }

    void drum_bar(uint32_t at, rng& r, bool fill) {
        constexpr int kick = 36, snare = 38, hat = 42, open_hat = 46, ride = 51, tambourine = 54, shaker = 70,
                      tom_low = 45, tom_mid = 47, tom_high = 50, pedal_hat = 44;
        const int eighths = 2 * t.beats;
        // One value per bar, drawn before the styles part, so each style takes the same amount
        // from the random stream here, even the silent one.
        const int jitter = r.below(6);
        switch (t.drums) {
            case drum_style::none:
                // Leaves the method, so the run down the toms at its end is skipped too.
                return;
            case drum_style::rock:
                for (int e = 0; e < eighths; ++e) {
                    hit(at + e * eighth, e == eighths - 1 && fill ? open_hat : hat,
                        70 + (e % 2 ? 0 : 12) + jitter);
                    // Besides the first and third beat, an odd jitter, about every second bar,
                    // adds a kick just after the third.
                    if (e == 0 || e == 4 || (e == 5 && jitter % 2))
                        hit(at + e * eighth, kick, 108);
                    if (e == 2 || e == 6)
                        hit(at + e * eighth, snare, 104);
                }
                break;
            case drum_style::march:
                for (int e = 0; e < eighths; ++e) {
                    // Accents fall on eighths 2 and 6, the second and fourth beat; the soft
                    // strokes after the odd eighths are sixteenths leading on to the next beat.
                    hit(at + e * eighth, snare, e % 4 == 2 ? 104 : 70 + jitter);
                    if (e % 2 == 1)
                        hit(at + e * eighth + eighth / 2, snare, 56);
                }
                hit(at, kick, 104);
                hit(at + 4 * eighth, kick, 96);
                break;
            case drum_style::waltz:
                hit(at, kick, 104);
                hit(at + 2 * eighth, pedal_hat, 70);
                hit(at + 4 * eighth, pedal_hat, 70);
                hit(at + 4 * eighth, snare, 60 + jitter);
                break;
            case drum_style::tribal:
                hit(at, tom_low, 104);
                hit(at, kick, 96);
                hit(at + 3 * eighth, tom_low, 84);
                hit(at + 4 * eighth, tom_mid, 92);
                // In a bar of three beats, eighth 6 would already be the first beat of the next
                // bar.
                if (eighths == 8)
                    hit(at + 6 * eighth, tom_high, 80 + jitter);
                for (int e = 1; e < eighths; e += 2) hit(at + e * eighth, tambourine, 58 + jitter);
                break;
            case drum_style::halftime:
                hit(at, kick, 104);
                hit(at + 4 * eighth, snare, 100);
                // Holds for jitter 0 and 3, so about one bar in three gets the extra kick.
                if (jitter % 3 == 0)
                    hit(at + 5 * eighth, kick, 80);
                for (int e = 0; e < eighths; e += 2) hit(at + e * eighth, ride, 72 + jitter);
                break;
            case drum_style::light:
                for (int e = 0; e < eighths; ++e) hit(at + e * eighth, shaker, e % 2 ? 46 : 62);
                hit(at, kick, 70);
                break;
        }
        if (fill && t.drums != drum_style::light) {
            // A run down the toms into the next section.
            const int toms[] = {tom_high, tom_high, tom_mid, tom_low};
            // Four strokes spread over the second half of the bar, each louder than the last. In
            // 4/4 they fall at ticks 960, 1200, 1440 and 1680.
            for (int k = 0; k < 4; ++k) hit(at + bar_ticks / 2 + k * (bar_ticks / 8), toms[k], 90 + k * 4);
        }
    }

    // The second voice: long chord tones between harmony and melody, moving by the smallest step.
    void counter_line(uint32_t at, int chord, int& previous, int half_bars) {
        const uint32_t len = bar_ticks / static_cast<uint32_t>(half_bars);
        for (int h = 0; h < half_bars; ++h) {
            int best = previous, best_distance = 1 << 30;
            for (int degree = chord - 7; degree <= chord + 14; ++degree) {
                if (!chord_tone(degree, chord))
                    continue;
                const int key = key_of(t.tonic + 24, degree);
                // Staying on the same key costs 3 in the second half of a bar. As the search runs
                // upward and only a smaller distance wins, a chord tone three semitones below then
                // takes its place; one farther away does not.
                const int distance = std::abs(key - previous) + (key == previous && h > 0 ? 3 : 0);
                // The window holds the voice in a fixed band of 16 semitones, so that many small
                // moves in one direction cannot carry it away.
                if (key >= t.tonic + 22 && key <= t.tonic + 38 && distance < best_distance) {
                    best_distance = distance;
                    best = key;
                }
            }
            previous = best;
            counter.note(at + h * len, len - 30, 1, best, 70);
        }
    }

    std::vector<uint8_t> compose() {
        // Aims at about 90 seconds. At 120 beats a minute, eight bars of four beats take 16
        // seconds, and 90 / 16 rounds to 6 sections. The upper limit of 8 is the length of the
        // form string below, which is indexed by section.
        const double section_seconds = 8.0 * t.beats * 60.0 / t.bpm;
        int sections = static_cast<int>(std::lround(90.0 / section_seconds));
        sections = std::clamp(sections, 4, 8);
        while (sections * section_seconds > 120.0 && sections > 4) --sections;
        while (sections * section_seconds < 60.0 && sections < 8) ++sections;
        const char form[] = "AABACABA";

        rng r{t.seed};
        // The motifs come from a stream of their own, so drawing them leaves the one used for the
        // sections untouched.
        rng motif_rng{t.seed * 7 + 1};
        const motif ma = make_motif(motif_rng), mb = make_motif(motif_rng), mc = make_motif(motif_rng);

        conductor.name(t.name);
        conductor.tempo(0, t.bpm);
        conductor.time_signature(0, t.beats, 2);
        struct part {
            smf_track* track;
            int channel, program, volume, pan, reverb;
            const char* name;
        };
        // These channel numbers must match the ones given in the note calls of melody,
        // counter_line and accompany; otherwise a part would sound with another part's instrument.
        const part parts[] = {{&lead, 0, t.lead, 100, 64, 50, "melody"},
                              {&counter, 1, t.counter, 76, 40, 60, "second voice"},
                              {&harmony, 2, t.harmony, 72, 88, 50, "harmony"},
                              {&bass, 3, t.bass, 96, 64, 30, "bass"}};
        for (const auto& p : parts) {
            p.track->name(p.name);
            p.track->program(0, p.channel, p.program);
            p.track->control(0, p.channel, 7, p.volume);
            p.track->control(0, p.channel, 10, p.pan);
            p.track->control(0, p.channel, 91, p.reverb);
        }
        drums.name("drums");
        // Channel 9, counted from 0, is the percussion channel of General MIDI. Keys select drums
        // there, so no program is set.
        drums.control(0, 9, 7, 92);
        drums.control(0, 9, 91, 40);

        // Starting points for the chord voicing and the second voice. They are set once per tune
        // and not per section, so that both parts move smoothly across the borders.
        int center = t.tonic + 19, counter_key = t.tonic + 28, a_count = 0;
        const int lead_base = t.tonic + 12;
        for (int s = 0; s < sections; ++s) {
            const char letter = form[s];
            // A copy, because the last section changes its final chord while the tune's own
            // progression stays as it is.
            std::array<int, 8> chords = letter == 'A' ? t.prog_a : letter == 'B' ? t.prog_b : t.prog_c;
            const bool last = s == sections - 1;
            if (last)
                chords[7] = 4;  // the turn back to the first bar
            const uint32_t start = static_cast<uint32_t>(s) * 8 * bar_ticks;
            const motif& m = letter == 'A' ? ma : letter == 'B' ? mb : mc;
            // Numbers the A sections from 0. The odd ones close on the root, so the first A ends
            // open and the second answers it; in a tune of six sections the fourth A is also the
            // last and stays open.
            const int variation = letter == 'A' ? a_count++ : 0;
            melody(start, chords, m, r, variation, !last && letter == 'A' && variation % 2 == 1,
                   letter == 'A' ? lead_base : lead_base + (letter == 'B' ? 0 : 2));
            for (int bar = 0; bar < 8; ++bar) {
                const uint32_t at = start + static_cast<uint32_t>(bar) * bar_ticks;
                const int next = bar < 7 ? chords[static_cast<size_t>(bar + 1)] : t.prog_a[0];
                // Runs after the section's melody and before the second voice. It draws from the
                // same random stream as the melody, so swapping the calls would change the tune.
                accompany(at, chords[static_cast<size_t>(bar)], next, r, center, bar == 7);
                if (s > 0)
                    counter_line(at, chords[static_cast<size_t>(bar)], counter_key, letter == 'A' ? 1 : 2);
            }
            if (s > 0 && t.drums != drum_style::none && t.drums != drum_style::light)
                hit(start, 49, 96);  // a cymbal opens each new section
        }
        // The full length of all sections in ticks, given to the file as its end so that it does
        // not depend on where the last note stops.
        const uint32_t end = static_cast<uint32_t>(sections) * 8 * bar_ticks;
        return lumare::media::smf_file(static_cast<uint16_t>(ppq),
                                       {conductor, lead, counter, harmony, bass, drums}, end);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumare_gen_music <out_dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const auto& t : tunes) {
        // A new composer for each tune, so no notes, voicing or random state pass from one file to
        // the next.
        composer c(t);
        // The first file that cannot be written ends the run with status 1; files written before
        // it stay in place.
        if (!lumare::media::write_bytes(dir + "/" + t.file, c.compose())) {
            std::fprintf(stderr, "lumare_gen_music: cannot write %s/%s\n", dir.c_str(), t.file);
            return 1;
        }
    }
    return 0;
}
