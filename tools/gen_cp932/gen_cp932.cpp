// Writes the program's own CP932 conversion table, read off the build machine's iconv, as a C++
// source: the program then converts without iconv, which not every platform has (a browser's
// C library has no CP932), and converts alike wherever it runs.
//
//   lumare_gen_cp932 OUT.cpp
//
// The build stops when this machine's iconv has no CP932 that maps the texts where CP932 differs
// from other Shift-JIS tables as the game's files need.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The code point of a UTF-8 text of one character, none for anything else.
std::optional<uint32_t> one_code_point(const std::string& utf8) {
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    if (n == 1 && b[0] < 0x80) {
        return b[0];
    }
    if (n == 2 && (b[0] & 0xE0) == 0xC0) {
        return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    }
    if (n == 3 && (b[0] & 0xF0) == 0xE0) {
        return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    }
    return std::nullopt;
}

std::string utf8_of(uint32_t u) {
    std::string s;
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | u >> 6);
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | u >> 12);
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

// The whole of `in` converted, or nothing when the converter refuses any of it.
std::optional<std::string> convert(iconv_t cd, std::string_view in) {
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[16];
    char* dst = buffer;
    std::size_t room = sizeof buffer;
    if (::iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(dst - buffer));
}

// An open converter, closed when it goes.
struct converter {
    iconv_t cd;
    converter(const char* to, const char* from) : cd(::iconv_open(to, from)) {}
    ~converter() {
        if (ok()) {
            ::iconv_close(cd);
        }
    }
    converter(const converter&) = delete;
    converter& operator=(const converter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

bool is_lead(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumare_gen_cp932 OUT.cpp\n");
        return 2;
    }
    const converter decoder("UTF-8", "CP932"), encoder("CP932", "UTF-8");
    iconv_t decode = decoder.cd, encode = encoder.cd;
    if (!decoder.ok() || !encoder.ok()) {
        std::fprintf(stderr, "lumare_gen_cp932: this machine's iconv has no CP932\n");
        return 1;
    }
    // The texts on which CP932 differs from other Shift-JIS tables.
    const std::pair<std::string_view, std::string_view> probes[] = {
        {"～", "\x81\x60"}, {"①", "\x87\x40"}, {"髙", "\xfb\xfc"}, {"ｱ", "\xb1"}};
    for (const auto& [utf8, sjis] : probes) {
        if (convert(encode, utf8) != std::string(sjis) || convert(decode, sjis) != std::string(utf8)) {
            std::fprintf(stderr,
                         "lumare_gen_cp932: this machine's iconv maps CP932 otherwise than the game needs\n");
            return 1;
        }
    }

    // Single bytes: the character, or lead (a pair's first byte), or none.
    constexpr uint32_t lead = 0xFFFF, none = 0xFFFE;
    std::vector<uint32_t> single(256, none);
    for (unsigned b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        if (is_lead(b)) {
            single[b] = lead;
        } else if (const auto out = convert(decode, in)) {
            single[b] = one_code_point(*out).value_or(none);
        }
    }
    // Pairs of every lead byte: the character, or 0.
    std::vector<uint32_t> pairs;
    for (unsigned l = 0; l < 256; ++l) {
        if (!is_lead(l)) {
            continue;
        }
        for (unsigned t = 0; t < 256; ++t) {
            const std::string in{static_cast<char>(l), static_cast<char>(t)};
            const auto out = convert(decode, in);
            pairs.push_back(out ? one_code_point(*out).value_or(0) : 0);
        }
    }
    // Every character of the Basic Multilingual Plane that CP932 writes, with its bytes.
    std::vector<std::pair<uint32_t, std::string>> encodings;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) {
            continue;
        }
        if (const auto out = convert(encode, utf8_of(u)); out && !out->empty() && out->size() <= 2) {
            encodings.emplace_back(u, *out);
        }
    }

    std::ofstream f(argv[1], std::ios::binary);
    f << "// Generated by lumare_gen_cp932 from the build machine's iconv: do not edit.\n"
         "#include \"data/cp932_table.h\"\n\nnamespace lumare::cp932 {\n\n";
    f << "const uint16_t single[256] = {";
    for (unsigned b = 0; b < 256; ++b) {
        f << (b % 16 == 0 ? "\n    " : " ") << single[b] << ",";
    }
    f << "\n};\n\nconst uint16_t pairs[lead_count][256] = {";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i % 256 == 0) {
            f << (i == 0 ? "\n    {" : "},\n    {");
        }
        f << ((i % 256) % 16 == 0 ? "\n        " : " ") << pairs[i] << ",";
    }
    f << "},\n};\n\nconst encoding encodings[] = {";
    for (std::size_t i = 0; i < encodings.size(); ++i) {
        const std::string& bytes = encodings[i].second;
        const unsigned value = bytes.size() == 1 ? static_cast<unsigned char>(bytes[0])
                                                 : static_cast<unsigned char>(bytes[0]) << 8 |
                                                       static_cast<unsigned char>(bytes[1]);
        f << (i % 8 == 0 ? "\n    " : " ") << "{" << encodings[i].first << ", " << value << "},";
    }
    f << "\n};\nconst std::size_t encoding_count = " << encodings.size()
      << ";\n\n}  // namespace lumare::cp932\n";
    return f.good() ? 0 : 1;
}
