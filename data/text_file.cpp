#include "data/text_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <vector>

namespace lumare {

namespace {

constexpr char cr = '\r';
constexpr char lf = '\n';
constexpr std::size_t max_number_bytes = 32;

bool is_blank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string system_reason(int error) {
    return std::strerror(error);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Out of line, so that reading a number does not pay for building the message.
[[noreturn, gnu::noinline, gnu::cold]] void not_a_number(const std::string& file, int line) {
    throw io_error("入出力エラー: " + file + " の " + std::to_string(line) + " 行目が数値ではありません");
}

}  // namespace

namespace {

// `file` opened for reading, checked to be a regular file of at most `max_bytes` bytes: its fd and
// size, or the reason it is refused (the fd then closed); `open_error` is errno when the open itself
// failed, else 0.
struct checked_file {
    int fd = -1;
    uint64_t size = 0;
    std::optional<std::string> refusal;
    int open_error = 0;
};

checked_file open_checked(const std::filesystem::path& file, std::size_t max_bytes) {
    const std::string name = file.string();
    checked_file out;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    out.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (out.fd < 0) {
        out.open_error = errno;
        out.refusal = "入出力エラー: " + name + " を開けません（" + system_reason(out.open_error) + "）";
        return out;
    }
    auto refuse = [&](const std::string& why) {
        ::close(out.fd);
        out.fd = -1;
        out.refusal = "入出力エラー: " + name + " を読み込めません（" + why + "）";
        return out;
    };
    struct stat st {};
    if (::fstat(out.fd, &st) != 0)
        return refuse(system_reason(errno));
    if (!S_ISREG(st.st_mode))
        return refuse("通常のファイルではありません");
    if (static_cast<uint64_t>(st.st_size) > max_bytes)
        return refuse("大きすぎます。上限は " + std::to_string(max_bytes >> 20) + " MiB です");
    out.size = static_cast<uint64_t>(st.st_size);
    return out;
}

}  // namespace

std::optional<std::string> regular_file_problem(const std::filesystem::path& file, std::size_t max_bytes) {
    const checked_file checked = open_checked(file, max_bytes);
    if (checked.fd >= 0)
        ::close(checked.fd);
    if (checked.open_error == ENOENT)
        return std::nullopt;
    return checked.refusal;
}

std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
    const std::string name = file.string();
    auto refuse = [&](const std::string& why) -> void {
        throw io_error("入出力エラー: " + name + " を読み込めません（" + why + "）");
    };
    const checked_file checked = open_checked(file, max_bytes);
    if (checked.refusal)
        throw io_error(*checked.refusal);
    const int fd = checked.fd;
    std::string bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(checked.size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        refuse("メモリが足りません");
    }
    // Read to the end, not just st_size bytes: a file may grow while it is read; the limit holds.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            refuse(system_reason(error));
        }
        if (bytes.size() + static_cast<std::size_t>(n) > max_bytes) {
            ::close(fd);
            refuse("大きすぎます。上限は " + std::to_string(max_bytes >> 20) + " MiB です");
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

text_reader::text_reader(const std::filesystem::path& file)
    : bytes_(read_regular_file(file, data_file_limit)), name_(file.string()) {}

text_reader::text_reader(std::string bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

namespace {

// Where the line holding bytes[pos] ends: past its CR and one LF right after it, with `line`
// counted on; the end of the text when no CR follows.
inline std::size_t past_line_end(const char* bytes, std::size_t size, std::size_t pos, int& line) {
    while (pos < size && bytes[pos] != cr) ++pos;
    if (pos < size) {
        ++pos;
        ++line;
        if (pos < size && bytes[pos] == lf)
            ++pos;
    }
    return pos;
}

}  // namespace

std::string text_reader::read_text() {
    const std::size_t start = pos_;
    const std::size_t end = std::min(bytes_.find(cr, start), bytes_.size());
    std::string text = bytes_.substr(start, end - start);
    pos_ = past_line_end(bytes_.data(), bytes_.size(), end, line_);
    return text;
}

namespace {

// One number as text_reader::read_int reads it, from bytes[pos] on, into `value`; `pos` and `line`
// move past its line. False for a run that is not a number: `value` is left alone and
// `number_line` is the line the run stands in.
inline bool read_number(const char* bytes, std::size_t size, std::size_t& pos, int& line, int32_t& value,
                        int& number_line) {
    // Nearly every line of my.dat is a few digits and its CR: read at once. Nine digits cannot
    // overflow, and a run that a CR ends is a number by the rules below; anything else (a sign, a
    // blank first, a longer run, another byte after the digits) takes the full way.
    {
        constexpr std::size_t quick_digits = 9;
        const std::size_t quick_limit = pos + std::min(size - pos, quick_digits);
        std::size_t end = pos;
        int32_t quick = 0;
        for (; end < quick_limit && is_digit(bytes[end]); ++end) quick = quick * 10 + (bytes[end] - '0');
        if (end > pos && end < size && bytes[end] == cr) {
            value = quick;
            pos = end + 1;
            ++line;
            if (pos < size && bytes[pos] == lf)
                ++pos;
            return true;
        }
    }
    while (pos < size && is_blank(bytes[pos])) {
        if (bytes[pos] == cr)
            ++line;  // an LF is only ever a blank, never a line end
        ++pos;
    }
    if (pos == size) {
        value = 0;
        return true;
    }
    number_line = line;
    // The number is the run of non-blank bytes (at most 32), read in the same pass that finds where
    // the run ends: a sign, then digits up to the first other byte. The run is a number when that
    // byte ends it (a blank, the end of the text, or the 32 bytes are full) and it has a digit.
    const std::size_t run_limit = pos + std::min(size - pos, max_number_bytes);
    bool negative = false;
    if (bytes[pos] == '+' || bytes[pos] == '-') {
        negative = bytes[pos] == '-';
        ++pos;
    }
    const std::size_t first_digit = pos;
    int64_t magnitude = 0;
    for (; pos < run_limit && is_digit(bytes[pos]); ++pos) {
        if (magnitude <= int64_t{1} << 31)  // past that it is too big anyway; stops before int64 overflows
            magnitude = magnitude * 10 + (bytes[pos] - '0');
    }
    const bool run_ends_here = pos == run_limit || is_blank(bytes[pos]);
    const bool has_digit = pos > first_digit;
    pos = past_line_end(bytes, size, pos, line);
    const int64_t signed_value = negative ? -magnitude : magnitude;
    if (!run_ends_here || !has_digit || signed_value > INT32_MAX || signed_value < INT32_MIN)
        return false;
    value = static_cast<int32_t>(signed_value);
    return true;
}

}  // namespace

int32_t text_reader::read_int() {
    int32_t value = 0;
    read_ints(std::span(&value, 1));
    return value;
}

void text_reader::read_ints(std::span<int32_t> values) {
    // Locals, not the members: a store to pos_ or line_ could otherwise be taken to change the text.
    const char* const bytes = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t pos = pos_;
    int line = line_;
    for (int32_t& value : values) {
        int number_line = 0;
        if (!read_number(bytes, size, pos, line, value, number_line)) {
            pos_ = pos;
            line_ = line;
            not_a_number(name_, number_line);
        }
    }
    pos_ = pos;
    line_ = line;
}

void text_writer::add_text(std::string_view raw_bytes) {
    bytes_ += raw_bytes;
    bytes_ += "\r\n";
}

namespace {

// The longest number line: "-2147483648" and CR LF.
constexpr std::size_t max_int_line = 13;

// Writes `value` and CR LF at `at`, which has room for max_int_line bytes; returns the end.
char* put_int_line(char* at, int32_t value) {
    char* end = std::to_chars(at, at + max_int_line - 2, value).ptr;
    *end++ = cr;
    *end++ = lf;
    return end;
}

}  // namespace

void text_writer::add_int(int32_t value) {
    char line[max_int_line];
    bytes_.append(line, static_cast<std::size_t>(put_int_line(line, value) - line));
}

void text_writer::add_ints(std::span<const int32_t> values) {
    // Put together a block of lines at a time on the stack: one append per block instead of one per
    // number, which would cost more than writing the number.
    constexpr std::size_t lines_per_block = 64;
    char block[lines_per_block * max_int_line];
    while (!values.empty()) {
        const std::size_t count = std::min(values.size(), lines_per_block);
        char* end = block;
        for (std::size_t i = 0; i < count; ++i) end = put_int_line(end, values[i]);
        bytes_.append(block, static_cast<std::size_t>(end - block));
        values = values.subspan(count);
    }
}

namespace {

// The new file gets the old one's permissions, or the usual ones for a new file; a temporary file
// from mkstemp would otherwise leave the save readable by its owner only.
mode_t mode_for(const std::string& file) {
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The player reads and writes the own saves, whatever the mask takes away from the others: a
    // mask of 0777 (some runtimes start with it) would leave a file that no later save could replace.
    return (0666 & ~mask) | 0600;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::filesystem::path final_target(const std::filesystem::path& file) {
    // The kernel gives up after 40 links in a path; so does this.
    std::filesystem::path at = file;
    for (int links = 0; links <= 40; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return at;  // changed under us: the write itself then meets whatever is there
        target.resize(static_cast<std::size_t>(n));
        const std::filesystem::path next(target);
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    throw io_error("入出力エラー: " + file.string() + " に書き込めません（" + system_reason(ELOOP) + "）");
}

namespace {

// A file's path split as text into its folder part, up to and with the last "/" (empty for a bare
// name: the current folder), and its name. This runs for every file of every save, and
// parent_path() and filename() would build paths of their own, splitting the whole path into parts.
struct split_path {
    std::string folder_prefix;
    std::string name;

    explicit split_path(const std::string& text) {
        const std::size_t slash = text.rfind('/');
        const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
        folder_prefix = text.substr(0, name_start);
        name = text.substr(name_start);
    }
    // The folder to open: the prefix, "." for the current one.
    const char* folder() const { return folder_prefix.empty() ? "." : folder_prefix.c_str(); }
};

// final_target as text. A file that is no link, as nearly every one is, is its own target: its text
// is taken as it stands instead of a path being copied part by part.
std::string final_target_text(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return file.native();
    return final_target(file).native();
}

constexpr std::string_view temp_infix = ".tmp-";
constexpr std::size_t temp_suffix_length = 6;  // the XXXXXX that mkstemp fills in

bool is_temp_name_of(std::string_view name, std::string_view file_name) {
    if (name.size() != file_name.size() + temp_infix.size() + temp_suffix_length ||
        name.compare(0, file_name.size(), file_name) != 0 ||
        name.compare(file_name.size(), temp_infix.size(), temp_infix) != 0)
        return false;
    for (std::size_t i = file_name.size() + temp_infix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

}  // namespace

void write_file_atomically(const std::filesystem::path& requested, std::string_view bytes, at_link links) {
    // Through a symbolic link the file it leads to is replaced, so the link stays as the player made it.
    const std::string file = links == at_link::replace ? requested.native() : final_target_text(requested);
    const split_path parts(file);
    std::string temp = parts.folder_prefix + parts.name;
    temp += temp_infix;
    temp += "XXXXXX";
    auto fail = [&](int error) -> void {
        throw io_error("入出力エラー: " + requested.string() + " に書き込めません（" + system_reason(error) +
                       "）");
    };

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        fail(errno);
    // Held until the temporary file has its final name: remove_stale_temp_files leaves a locked
    // one alone, and a killed writer's lock goes with it. Waited for: another program's sweep may
    // hold it for a moment while it finds the file too young to be stale.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    auto give_up = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        fail(error);
    };
    if (::fchmod(fd, mode_for(file)) != 0)
        give_up(errno);
    if (!write_all(fd, bytes))
        give_up(errno);
    if (::fsync(fd) != 0)
        give_up(errno);
    if (::rename(temp.c_str(), file.c_str()) != 0)
        give_up(errno);
    // The bytes are synced, so an error of close cannot lose them any more.
    ::close(fd);
    // The new file is in place now; syncing the folder only makes the rename last through a power
    // cut, and a folder that cannot be synced must not turn a finished save into a reported failure.
    const int dir = ::open(parts.folder(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void remove_stale_temp_files(const std::filesystem::path& file) {
    const std::filesystem::path* const one[] = {&file};
    remove_stale_temp_files(one);
}

void remove_stale_temp_files(std::span<const std::filesystem::path* const> files) {
    // The final targets, each folder read once for all the names in it.
    std::vector<split_path> targets;
    targets.reserve(files.size());
    for (const std::filesystem::path* requested : files) {
        try {
            targets.emplace_back(final_target_text(*requested));
        } catch (const io_error&) {
            // a loop of links: no replacement of this file ever got as far as a temporary file
        }
    }
    const time_t now = ::time(nullptr);
    for (std::size_t first = 0; first < targets.size(); ++first) {
        const std::string& prefix = targets[first].folder_prefix;
        bool seen = false;
        for (std::size_t before = 0; before < first && !seen; ++before)
            seen = targets[before].folder_prefix == prefix;
        if (seen)
            continue;  // its folder was read with an earlier file's
        // Plain readdir: this runs after every save, and the folder also holds the sounds and tunes.
        DIR* dir = ::opendir(targets[first].folder());
        if (dir == nullptr)
            continue;
        while (const dirent* entry = ::readdir(dir)) {
            bool ours = false;
            for (std::size_t i = first; i < targets.size() && !ours; ++i) {
                ours = targets[i].folder_prefix == prefix && is_temp_name_of(entry->d_name, targets[i].name);
            }
            if (!ours)
                continue;
            const std::string candidate = prefix + entry->d_name;
            // Only a plain file that no running replacement holds; never what a link points to.
            const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0)
                continue;
            struct stat held {};
            struct stat named {};
            // Looked at once the lock is ours: the file is still the one under that name, and it was
            // last changed long enough ago that no replacement can be between making and locking it.
            if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                ::lstat(candidate.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
                named.st_ino == held.st_ino && named.st_mtime <= now - stale_temp_seconds)
                ::unlink(candidate.c_str());
            ::close(fd);
        }
        ::closedir(dir);
    }
}

}  // namespace lumare
