#pragma once
// 16-bit PCM WAV writing, with peak normalisation below full scale so that no sample clips.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/gen_media/smf.h"

namespace lumare::media {

// Interleaved samples, any scale; scaled so that the loudest sample reaches `peak` of full scale.
inline std::vector<int16_t> normalized_pcm(const std::vector<float>& samples, double peak = 0.89) {
    double loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(static_cast<double>(s)));
    std::vector<int16_t> pcm(samples.size());
    const double gain = loudest > 0 ? peak * 32767.0 / loudest : 0;
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i] * gain, -32767.0, 32767.0)));
    return pcm;
}

inline std::vector<uint8_t> wav_bytes(const std::vector<int16_t>& pcm, uint32_t rate, uint16_t channels) {
    auto u32 = [](std::vector<uint8_t>& o, uint32_t v) {
        o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    auto u16 = [](std::vector<uint8_t>& o, uint16_t v) { o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    const auto data_size = static_cast<uint32_t>(pcm.size() * 2);
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    u32(out, 36 + data_size);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, channels);
    u32(out, rate);
    u32(out, rate * channels * 2);
    u16(out, uint16_t(channels * 2));
    u16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(out, data_size);
    for (int16_t s : pcm) u16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace lumare::media
