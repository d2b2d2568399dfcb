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

// Decimal with an optional sign; false when the run is anything else or leaves 32 bits.
bool parse_int32(std::string_view run, int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) {
        negative = run[i] == '-';
        ++i;
    }
    if (i == run.size())
        return false;
    int64_t magnitude = 0;
    for (; i < run.size(); ++i) {
        if (run[i] < '0' || run[i] > '9')
            return false;
        magnitude = magnitude * 10 + (run[i] - '0');
        if (magnitude > int64_t{1} << 31)
            return false;  // stops growing long before int64 overflows
    }
    const int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > INT32_MAX || signed_value < INT32_MIN)
        return false;
    value = static_cast<int32_t>(signed_value);
    return true;
}

// Out of line, so that reading a number does not pay for building the message.
[[noreturn, gnu::noinline, gnu::cold]] void not_a_number(const std::string& file, int line) {
    throw io_error("入出力エラー: " + file + " の " + std::to_string(line) + " 行目が数値ではありません");
}

}  // namespace

std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes) {
    const std::string name = file.string();
    auto refuse = [&](const std::string& why) -> void {
        throw io_error("入出力エラー: " + name + " を読み込めません（" + why + "）");
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw io_error("入出力エラー: " + name + " を開けません（" + system_reason(errno) + "）");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        refuse(system_reason(error));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse("通常のファイルではありません");
    }
    if (static_cast<uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        refuse("大きすぎます。上限は " + std::to_string(max_bytes >> 20) + " MiB です");
    }
    std::string bytes;
    try {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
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

void text_reader::skip_rest_of_line() {
    // Locals, not the members: a store to pos_ could otherwise be taken to change the text's size.
    const char* const bytes = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t pos = pos_;
    while (pos < size && bytes[pos] != cr) ++pos;
    if (pos < size) {
        ++pos;
        ++line_;
        if (pos < size && bytes[pos] == lf)
            ++pos;
    }
    pos_ = pos;
}

std::string text_reader::read_text() {
    const std::size_t start = pos_;
    const std::size_t end = std::min(bytes_.find(cr, start), bytes_.size());
    std::string text = bytes_.substr(start, end - start);
    pos_ = end;
    skip_rest_of_line();
    return text;
}

int32_t text_reader::read_int() {
    const char* const bytes = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t pos = pos_;
    while (pos < size && is_blank(bytes[pos])) {
        if (bytes[pos] == cr)
            ++line_;  // an LF is only ever a blank, never a line end
        ++pos;
    }
    pos_ = pos;
    if (pos == size)
        return 0;
    const int number_line = line_;
    const std::size_t start = pos;
    while (pos < size && !is_blank(bytes[pos]) && pos - start < max_number_bytes) ++pos;
    pos_ = pos;
    int32_t value = 0;
    const bool ok = parse_int32(std::string_view(bytes + start, pos - start), value);
    skip_rest_of_line();
    if (!ok) {
        not_a_number(name_, number_line);
    }
    return value;
}

void text_writer::add_text(std::string_view raw_bytes) {
    bytes_ += raw_bytes;
    bytes_ += "\r\n";
}

void text_writer::add_int(int32_t value) {
    char digits[16];
    char* end = std::to_chars(digits, digits + sizeof digits - 2, value).ptr;
    *end++ = cr;
    *end++ = lf;
    bytes_.append(digits, static_cast<std::size_t>(end - digits));
}

namespace {

// The new file gets the old one's permissions, or the usual ones for a new file; a temporary file
// from mkstemp would otherwise leave the save readable by its owner only.
mode_t mode_for(const std::filesystem::path& file) {
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0)
        return old.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

void write_file_atomically(const std::filesystem::path& requested, std::string_view bytes) {
    // Through a symbolic link the file it leads to is replaced, so the link stays as the player made it.
    const std::filesystem::path file = final_target(requested);
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::string temp = (folder / (file.filename().string() + std::string(temp_infix) + "XXXXXX")).string();
    auto fail = [&](int error) -> void {
        throw io_error("入出力エラー: " + requested.string() + " に書き込めません（" + system_reason(error) +
                       "）");
    };

    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        fail(errno);
    // Held until the temporary file has its final name: remove_stale_temp_files leaves a locked
    // one alone, and a killed writer's lock goes with it.
    ::flock(fd, LOCK_EX | LOCK_NB);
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
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void remove_stale_temp_files(const std::filesystem::path& requested) {
    std::filesystem::path file;
    try {
        file = final_target(requested);
    } catch (const io_error&) {
        return;  // a loop of links: no replacement of this file ever got as far as a temporary file
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const std::string file_name = file.filename().string();
    // Plain readdir: this runs after every save, and the folder also holds the sounds and tunes.
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!is_temp_name_of(entry->d_name, file_name))
            continue;
        const std::filesystem::path candidate = folder / entry->d_name;
        // Only a plain file that no running replacement holds; never what a link points to.
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(candidate.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace lumare
