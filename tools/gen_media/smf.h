/*
 * Builds the bytes of a multi-track MIDI file in memory and writes a byte vector to disk. The
 * typed calls of smf_track turn notes, controls and meta data into raw messages that all pass
 * through add, in any tick order. smf_file writes the header, then has each track encode itself
 * against one shared end tick. Sorting and the change from absolute ticks to deltas happen only in
 * encode, which leaves the track unchanged.
 */
#pragma once
// A small writer of standard MIDI files (format 1): events are collected per track with absolute
// ticks and written sorted, note-offs before note-ons at the same tick so that repeated notes
// never swallow each other.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace lumare::media {

class smf_track {
  public:
    void add(uint32_t tick, std::vector<uint8_t> bytes, int order = 1) {
        // The current event count serves as a sequence number, so events equal in tick and order
        // keep the order they were added in; std::sort alone does not promise that.
        events_.push_back({tick, order, events_.size(), std::move(bytes)});
    }
    void note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
        key = std::clamp(key, 0, 127);
        // A note-on with velocity 0 means note-off in MIDI, hence the minimum of 1.
        velocity = std::clamp(velocity, 1, 127);
        add(tick, {uint8_t(0x90 | channel), uint8_t(key), uint8_t(velocity)}, 2);
        // Length 0 becomes 1: an off at the same tick would sort before its own note-on and leave
        // the note sounding.
        add(tick + std::max<uint32_t>(length, 1), {uint8_t(0x80 | channel), uint8_t(key), 0}, 0);
    }
    void program(uint32_t tick, int channel, int program) {
        add(tick, {uint8_t(0xC0 | channel), uint8_t(program & 0x7F)});
    }
    void control(uint32_t tick, int channel, int controller, int value) {
        add(tick, {uint8_t(0xB0 | channel), uint8_t(controller & 0x7F), uint8_t(std::clamp(value, 0, 127))});
    }
    void meta(uint32_t tick, uint8_t type, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> bytes{0xFF, type};
        append_varlen(bytes, static_cast<uint32_t>(data.size()));
        bytes.insert(bytes.end(), data.begin(), data.end());
        add(tick, std::move(bytes));
    }
    void name(const std::string& text) { meta(0, 0x03, std::vector<uint8_t>(text.begin(), text.end())); }
    void tempo(uint32_t tick, int bpm) {
        // Microseconds per quarter note, stored as three bytes, high first: 120 bpm gives 500000,
        // or 07 A1 20.
        const uint32_t us = 60000000u / static_cast<uint32_t>(bpm);
        meta(tick, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    }
    // The denominator is given as a power of two: 6/8 is passed as 6 and 3.
    void time_signature(uint32_t tick, int numerator, int denominator_power) {
        meta(tick, 0x58, {uint8_t(numerator), uint8_t(denominator_power), 24, 8});
    }

    // The track chunk, its end-of-track event at end_tick (or at its last event, if later).
    std::vector<uint8_t> encode(uint32_t end_tick) const {
        std::vector<const event*> sorted;
        for (const auto& e : events_) sorted.push_back(&e);
        std::sort(sorted.begin(), sorted.end(), [](const event* a, const event* b) {
            if (a->tick != b->tick)
                return a->tick < b->tick;
            if (a->order != b->order)
                return a->order < b->order;
            return a->seq < b->seq;
        });
        std::vector<uint8_t> body;
        uint32_t now = 0;
        for (const event* e : sorted) {
            // Sorting keeps this difference from going below zero.
            append_varlen(body, e->tick - now);
            now = e->tick;
            body.insert(body.end(), e->bytes.begin(), e->bytes.end());
        }
        append_varlen(body, end_tick > now ? end_tick - now : 0);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
        // The length counts the end-of-track event but not the eight bytes of chunk header.
        append_u32(chunk, static_cast<uint32_t>(body.size()));
        chunk.insert(chunk.end(), body.begin(), body.end());
        return chunk;
    }

    static void append_varlen(std::vector<uint8_t>& out, uint32_t value) {
        // Five groups of seven bits hold any 32-bit value. They are collected low group first and
        // emitted reversed, with the top bit set on all but the last byte: 200 becomes 81 48.
        uint8_t buf[5];
        int n = 0;
        buf[n++] = value & 0x7F;
        while ((value >>= 7) != 0) buf[n++] = uint8_t(0x80 | (value & 0x7F));
        while (n > 0) out.push_back(buf[--n]);
    }
    static void append_u32(std::vector<uint8_t>& out, uint32_t v) {
        out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }

  private:
    struct event {
        uint32_t tick;
        // 0 for note-offs, 2 for note-ons, 1 by default, so a program change takes effect before a
        // note at its tick.
        int order;
        size_t seq;
        std::vector<uint8_t> bytes;
    };
    std::vector<event> events_;
};

inline std::vector<uint8_t> smf_file(uint16_t ticks_per_quarter, const std::vector<smf_track>& tracks,
                                     uint32_t end_tick) {
    std::vector<uint8_t> out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(uint8_t(tracks.size() >> 8));
    out.push_back(uint8_t(tracks.size()));
    // Must stay below 0x8000, since a set top bit marks SMPTE timing instead.
    out.push_back(uint8_t(ticks_per_quarter >> 8));
    out.push_back(uint8_t(ticks_per_quarter));
    for (const auto& t : tracks) {
        auto chunk = t.encode(end_tick);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace lumare::media
