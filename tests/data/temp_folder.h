#pragma once
// A fresh folder under the system's temporary folder for one test, removed with everything in it,
// and the bytes of the files a test writes and reads back.

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

// A test of what only a native system gives (file locks, FIFOs, threads, other processes, a file's
// age set by hand) is skipped in the web build: Emscripten's file system under Node.js has none of
// them, and the page keeps its files in the browser's storage instead.
#if defined(__EMSCRIPTEN__)
#define LUMARE_NATIVE_ONLY(why) GTEST_SKIP() << "native only: " << (why)
#else
#define LUMARE_NATIVE_ONLY(why) static_cast<void>(0)
#endif

namespace lumare::test_files {

class temp_folder {
  public:
    temp_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumare-data-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~temp_folder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file and folder under `root` with its bytes (a folder: "<dir>", a link: its target), to
// show that something left a folder exactly as it was.
inline std::map<std::string, std::string> folder_snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(e.path(), root).string();
        if (e.is_symlink()) {
            out[rel] = "<link " + std::filesystem::read_symlink(e.path()).string() + ">";
        } else if (e.is_directory()) {
            out[rel] = "<dir>";
        } else {
            out[rel] = read_bytes(e.path());
        }
    }
    return out;
}

// The bytes with line `number` (from 1) of CR LF lines replaced by `value`.
inline std::string with_line(const std::string& bytes, int number, const std::string& value) {
    std::string out;
    std::size_t pos = 0;
    for (int line = 1; pos < bytes.size(); ++line) {
        std::size_t end = bytes.find("\r\n", pos);
        std::size_t next = end == std::string::npos ? bytes.size() : end + 2;
        out += line == number ? value + "\r\n" : bytes.substr(pos, next - pos);
        pos = next;
    }
    return out;
}

// Sets the time `file` (not what a link leads to) was last changed to `seconds` ago, as a
// temporary file left behind long before looks.
inline bool age_by(const std::filesystem::path& file, long seconds) {
    const timespec then{::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Names in `folder` that look like a temporary file of an unfinished replacement.
inline int leftover_temp_files(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            ++count;
    }
    return count;
}

}  // namespace lumare::test_files
