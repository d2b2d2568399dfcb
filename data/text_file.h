#pragma once
// The line-oriented text files of the game (card.dat, icon.dat, name.dat, my.dat, 記録.txt).
// Reading follows the game's own rules exactly; values are raw Shift-JIS bytes, converted by the callers.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumare {

// A file that cannot be opened, read or written, or a line that is not a number. The message names
// the file (and the line, for a bad number) and is shown to the player as it stands.
struct io_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Upper limits on what the program reads whole into memory: far above any real file of its kind,
// low enough that a wrong file (a huge one, /dev/zero) is refused instead of exhausting memory.
inline constexpr std::size_t data_file_limit = std::size_t{16} << 20;     // tables, my.dat
inline constexpr std::size_t picture_file_limit = std::size_t{16} << 20;  // card pictures
inline constexpr std::size_t media_file_limit = std::size_t{64} << 20;    // waves and tunes
inline constexpr std::size_t chat_log_limit = std::size_t{64} << 20;      // chat logs

// The whole content of `file`, which must be a regular file of at most `max_bytes` bytes. A FIFO,
// a device or a folder is refused without blocking on it. Throws io_error naming the file.
std::string read_regular_file(const std::filesystem::path& file, std::size_t max_bytes);

// Why read_regular_file would refuse `file` (its message), without reading it; nullopt when it would
// read it, and when there is nothing at `file` (nor at the end of its links).
std::optional<std::string> regular_file_problem(const std::filesystem::path& file, std::size_t max_bytes);

class text_reader {
  public:
    // Reads the whole file (a regular file of at most data_file_limit bytes); throws io_error when
    // it cannot be opened or read.
    explicit text_reader(const std::filesystem::path& file);
    // A reader over bytes already in memory; `name` stands in messages where the file name would.
    text_reader(std::string bytes, std::string name);

    // One text line: every byte up to the next CR (one LF right after it is skipped). An LF alone
    // does not end a line. At the end of the file: empty text.
    std::string read_text();
    // Skips every byte <= 32 (line ends included), takes at most 32 non-blank bytes as a decimal
    // number with an optional sign, then skips the rest of that line. At the end of the file: 0.
    // A run that is not a number throws io_error naming the file and the line.
    int32_t read_int();
    // read_int for each of `values` in turn; on a bad number, the ones before it are filled.
    void read_ints(std::span<int32_t> values);

    // 1-based number of the line the next read starts in.
    int line() const { return line_; }

  private:
    std::string bytes_;
    std::string name_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Builds a file's bytes: every value on its own line, CR LF line ends.
class text_writer {
  public:
    void add_text(std::string_view raw_bytes);
    void add_int(int32_t value);
    // The same bytes as add_int for each value in turn.
    void add_ints(std::span<const int32_t> values);
    // Room for `size` bytes in all, so that a file of about that size is not copied as it grows.
    void reserve(std::size_t size) { bytes_.reserve(size); }
    const std::string& bytes() const { return bytes_; }
    // The bytes, taken out of the writer (which is then empty).
    std::string take_bytes() { return std::move(bytes_); }

  private:
    std::string bytes_;
};

// The file that a write to `file` lands in: `file` itself, or, when it is a symbolic link, the end of
// its chain of links (a dangling link gives the path it points to). Throws io_error naming `file`
// for a loop of links.
std::filesystem::path final_target(const std::filesystem::path& file);

// What a replacement does with a symbolic link at the file's place.
enum class at_link {
    write_through,  // the link stays, the file it leads to is replaced
    replace,        // the link itself is replaced by the file
};

// Replaces `file` whole or not at all: a temporary file in the same folder, written, flushed and
// fsynced, renamed over the old one, then the folder fsynced. A symbolic link stays a link: the file
// it leads to is replaced, in that file's folder (unless `links` says replace). Throws io_error naming
// `file`; on any failure the previous file is untouched and no temporary file is left behind.
void write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                           at_link links = at_link::write_through);

// How old a temporary file that nobody holds must be before it counts as left behind. A replacement
// locks its temporary file at once after making it; in the moment between the two the file is
// unlocked but brand new, so the age keeps another process's sweep from taking it.
inline constexpr int stale_temp_seconds = 10 * 60;

// Removes what replacements of `file` left behind when the program was killed in the middle: the
// files named like `file` + ".tmp-" + six letters or digits beside its final target, unlocked and
// last changed stale_temp_seconds ago or more. A temporary file that a running replacement still
// writes (locked, or just made) is left alone, and so is every other name.
void remove_stale_temp_files(const std::filesystem::path& file);
// The same for each of `files`; a folder that holds several of them is read once.
void remove_stale_temp_files(std::span<const std::filesystem::path* const> files);

}  // namespace lumare
