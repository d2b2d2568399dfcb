// The shipped sounds and tunes in the build's dat/: every file the game names exists, is a valid
// PCM wave or standard MIDI file, and is neither silent nor clipped; the tunes last one to two
// minutes with several instruments and differ from one another; the music titles fit their form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/music_titles.h"

namespace lumare {
namespace {

// Checks the shipped media straight from their bytes, without an audio library. Each test loads
// files whole through read_all; le and be then decode the numbers, little-endian for the waves and
// big-endian for MIDI. The wave test walks the chunks itself, while read_tune reduces a tune to
// the facts its test compares with limits. A digest test pins three waves byte for byte, and the
// last test needs no file, only the table of titles.
const std::filesystem::path dat = std::filesystem::path(LUMARE_RUNTIME_DIR) / "dat";

// Every wave named by the channel table of the sound system, all four channels.
const char* const waves[] = {
    "1.wav",      "2.wav",       "3.wav",      "4.wav",     "at1.wav",   "at2.wav",     "d.wav",
    "fusion.wav", "key.wav",     "key2.wav",   "no.wav",    "ok.wav",    "soubi.wav",   "turn2.wav",
    "card.wav",   "j.wav",       "battle.wav", "win.wav",   "over.wav",  "baki.wav",    "at_st.wav",
    "punch.wav",  "death.wav",   "live.wav",   "icon.wav",  "end.wav",   "awa.wav",     "baku.wav",
    "baria.wav",  "blood.wav",   "do.wav",     "down.wav",  "iyasi.wav", "kaifuku.wav", "ken.wav",
    "lazer.wav",  "m.wav",       "magic.wav",  "noroi.wav", "ryu.wav",   "sleep.wav",   "talk.wav",
    "up.wav",     "yakusoku.wav"};
const char* const tunes[] = {"lorpe.mid", "0.mid", "1.mid", "2.mid", "3.mid", "4.mid",
                             "5.mid",     "6.mid", "7.mid", "8.mid", "9.mid", "10.mid"};

// A file that cannot be opened gives an empty vector rather than an error, so the callers' size,
// header or digest checks are what report it.
std::vector<uint8_t> read_all(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Starts at the highest byte and shifts down to the lowest: 44 AC 00 00 gives 0xAC44, or 44100.
// The result holds at most four bytes, and at() throws when a read passes the end.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + static_cast<size_t>(i));
    return v;
}
uint32_t be(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + static_cast<size_t>(i));
    return v;
}

TEST(media, every_wave_is_pcm_short_audible_and_unclipped) {
    for (const char* name : waves) {
        SCOPED_TRACE(name);
        const auto b = read_all(dat / name);
        // 44 bytes are the 12 of the RIFF header, 24 of a plain fmt chunk and 8 of the data
        // header. Stopping here also keeps the fixed offsets below within the vector.
        ASSERT_GE(b.size(), 44u) << "missing or truncated";
        ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE");
        uint16_t format = 0, channels = 0, bits = 0;
        uint32_t rate = 0;
        std::vector<int16_t> samples;
        for (size_t at = 12; at + 8 <= b.size();) {
            const std::string id(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
            const uint32_t size = le(b, at + 4, 4);
            ASSERT_LE(at + 8 + size, b.size());
            if (id == "fmt ") {
                format = static_cast<uint16_t>(le(b, at + 8, 2));
                channels = static_cast<uint16_t>(le(b, at + 10, 2));
                rate = le(b, at + 12, 4);
                bits = static_cast<uint16_t>(le(b, at + 22, 2));
            } else if (id == "data") {
                // Writing the bound as i + 1 < size copes with an empty chunk and leaves out an
                // odd last byte. The cast restores the sign, so FF FF becomes -1.
                for (size_t i = 0; i + 1 < size; i += 2)
                    samples.push_back(static_cast<int16_t>(le(b, at + 8 + i, 2)));
            }
            // RIFF chunks are padded to an even length that their size leaves out: a 5-byte chunk
            // moves on by 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
        EXPECT_EQ(format, 1) << "not PCM";
        EXPECT_EQ(bits, 16);
        EXPECT_TRUE(channels == 1 || channels == 2);
        EXPECT_TRUE(rate == 22050 || rate == 44100);
        // Both stay 0 when no fmt chunk was found, and the next line divides by them.
        ASSERT_GT(channels * rate, 0u);
        // Samples of all channels are counted together, so 88200 of them in stereo at 44100 last
        // one second.
        const double seconds = static_cast<double>(samples.size()) / channels / rate;
        EXPECT_GE(seconds, 0.05);
        EXPECT_LE(seconds, 3.0);
        int peak = 0;
        double energy = 0;
        for (int16_t s : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 16384) << "not normalised";
        // The root mean square catches a file that is one loud click in silence, which the peak
        // alone would pass. With no samples it is NaN, which also fails.
        EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 1000.0) << "nearly silent";
    }
}

struct tune_facts {
    double seconds = 0;
    int tracks = 0;
    std::set<int> programs;
    int notes = 0;
    std::vector<int> melody;  // the keys of the first track with notes
};

// Seven bits per byte, highest first, with the top bit set on all but the last: 81 48 gives 1 *
// 128 + 72 = 200. Leaves `at` just past the number.
uint32_t varlen(const std::vector<uint8_t>& b, size_t& at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = b.at(at++);
        v = v << 7 | (c & 0x7F);
        if ((c & 0x80) == 0)
            return v;
    }
    throw std::runtime_error("variable-length number too long");
}

tune_facts read_tune(const std::vector<uint8_t>& b) {
    tune_facts f;
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd" || be(b, 4, 4) != 6)
        throw std::runtime_error("no MIDI header");
    if (be(b, 8, 2) != 1)
        throw std::runtime_error("not format 1");
    const uint32_t tracks = be(b, 10, 2), ppq = be(b, 12, 2);
    // A set top bit means SMPTE time instead of ticks per quarter; zero would break the division
    // at the end.
    if (ppq == 0 || (ppq & 0x8000) != 0)
        throw std::runtime_error("no ticks per quarter");
    // Half a million microseconds per quarter, 120 beats a minute, is what MIDI assumes until a
    // tempo event says otherwise.
    uint32_t tempo = 500000, end_tick = 0;
    size_t at = 14;
    for (uint32_t t = 0; t < tracks; ++t) {
        if (std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) != "MTrk")
            throw std::runtime_error("no track chunk");
        const size_t end = at + 8 + be(b, at + 4, 4);
        at += 8;
        uint32_t tick = 0;
        uint8_t status = 0;
        bool ended = false;
        while (at < end) {
            tick += varlen(b, at);
            uint8_t c = b.at(at);
            // Without the top bit this is already a data byte under running status: the previous
            // status holds and `at` stays put for the branches below.
            if (c & 0x80) {
                status = c;
                ++at;
            }
            if (status == 0xFF) {
                const uint8_t type = b.at(at++);
                const uint32_t len = varlen(b, at);
                if (type == 0x51)
                    tempo = be(b, at, 3);
                if (type == 0x2F)
                    ended = true;
                at += len;
            } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
                // Program change and channel pressure carry one data byte, unlike the other
                // channel messages, which carry two.
                if ((status & 0xF0) == 0xC0)
                    f.programs.insert(b.at(at));
                ++at;
            } else if (status >= 0x80 && status < 0xF0) {
                // A note-on with velocity 0 is a note-off, so it is not counted.
                if ((status & 0xF0) == 0x90 && b.at(at + 1) > 0) {
                    ++f.notes;
                    if (t == 1 && f.melody.size() < 64)
                        f.melody.push_back(b.at(at));
                }
                at += 2;
            } else {
                throw std::runtime_error("unknown event");
            }
        }
        // Events must fill exactly the length the chunk declares; one running past it leaves `at`
        // beyond `end`.
        if (!ended || at != end)
            throw std::runtime_error("track without its end");
        // Format 1 tracks sound together, so the longest sets the length.
        end_tick = std::max(end_tick, tick);
        ++f.tracks;
    }
    // The last tempo read is applied to the whole length: 57600 ticks at 480 per quarter are 120
    // quarters, which at 500000 make 60 seconds.
    f.seconds = static_cast<double>(end_tick) / ppq * tempo / 1e6;
    return f;
}

// The waves whose notes are drawn from a noise source come out byte for byte the same from every
// compiler's build: their draws happen in one written order.
TEST(media, waves_drawn_from_noise_are_the_same_from_every_compiler) {
    // Any change to these waves, even an inaudible one, needs its digest here renewed.
    const std::pair<const char*, uint64_t> digests[] = {{"baki.wav", 0xb3f67263ac9d7301u},
                                                        {"icon.wav", 0xcb93fbdd8cea3645u},
                                                        {"awa.wav", 0xa368bde9845a5efdu}};
    for (const auto& [name, digest] : digests) {
        SCOPED_TRACE(name);
        uint64_t h = 0xcbf29ce484222325u;  // FNV-1a
        for (uint8_t byte : read_all(dat / name)) {
            h = (h ^ byte) * 0x100000001b3u;
        }
        EXPECT_EQ(h, digest);
    }
}

TEST(media, every_tune_is_a_one_to_two_minute_standard_midi_file) {
    std::map<std::vector<int>, std::string> melodies;
    for (const char* name : tunes) {
        SCOPED_TRACE(name);
        tune_facts f;
        ASSERT_NO_THROW(f = read_tune(read_all(dat / name)));
        EXPECT_GE(f.tracks, 4);
        EXPECT_GE(f.programs.size(), 3u) << "several instruments";
        EXPECT_GE(f.notes, 200) << "not silent";
        EXPECT_GE(f.seconds, 60.0);
        EXPECT_LE(f.seconds, 120.0);
        // Collection stops at 64 keys, so this asks for at least 64 notes in the second track and
        // makes the melodies compared equally long.
        ASSERT_EQ(f.melody.size(), 64u);
        // The map is keyed by melody, so emplace refuses a repeat and the message can name the
        // earlier tune.
        EXPECT_TRUE(melodies.emplace(f.melody, name).second) << "same melody as " << melodies[f.melody];
    }
}

TEST(media, music_titles_are_a_title_from_a_work_without_spaces) {
    std::set<std::string_view> seen;
    for (std::string_view title : music_titles) {
        SCOPED_TRACE(std::string(title));
        const size_t from = title.find("from");
        ASSERT_NE(from, std::string_view::npos);
        EXPECT_GT(from, 0u);
        // Something must follow the word: "AfromB" has it at 1, and 1 + 4 is less than 6.
        EXPECT_LT(from + 4, title.size());
        EXPECT_EQ(title.find(' '), std::string_view::npos);
        // The ideographic space is a separate character that the search for ' ' does not find.
        EXPECT_EQ(title.find("\u3000"), std::string_view::npos);
        EXPECT_TRUE(seen.insert(title).second);
    }
}

}  // namespace
}  // namespace lumare
