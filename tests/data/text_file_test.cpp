/*
 * Feeds byte strings and small files to the text reader, the text writer, the atomic file
 * replacement, the sweep of stale temporary files and the regular file check, and compares what
 * comes out. Number reading is checked twice: against tables with fixed answers, and against a
 * slow reference reader that must agree on values, bad numbers and line counts. The file tests
 * each build their own temporary folder, prepare links, ages or locks in it, make the call, and
 * then look at both the result and what was left beside it. Errors must arrive as io_error with
 * the path or file name in the message.
 */
#include "data/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/data/temp_folder.h"

namespace lumare {
namespace {

// `ops` is one letter per read: 'i' read_int, 't' read_text; ints are compared in decimal.
struct read_case {
    // Shown by SCOPED_TRACE when a check fails; it takes no part in the comparison.
    const char* what;
    std::string bytes;
    std::string ops;
    std::vector<std::string> expected;
    // The line number once every letter of `ops` has been read. It starts at 1 and grows by one
    // for each CR passed, so "12\nabc\r\n7\r\n" read with "ii" ends at 3: two CRs, while the lone
    // LF counts for nothing.
    int line_after;
};

// Must stand above read_cases, which uses it while being initialised; within one source file such
// objects are set up in order of definition. With "5" after it the run is exactly 32 bytes long,
// so the "99x" that follows falls outside the number and is skipped with the rest of the line.
const std::string digits31 = std::string(31, '0');

// In "ab\r\n\ncd\r\n" the first text ends at the CR and takes one LF with it; the second LF is
// then the first byte of the next text, giving "\ncd". In "\r\n\r\n  42\r\nx\r\n" the two blank
// lines bring the count to 3, the rest of the line with 42 to 4 and the text to 5.
const read_case read_cases[] = {
    {"CR LF ends a line", "ab\r\ncd\r\n", "tt", {"ab", "cd"}, 3},
    {"CR alone ends a line", "ab\rcd\r", "tt", {"ab", "cd"}, 3},
    {"only one LF after a CR is skipped", "ab\r\n\ncd\r\n", "tt", {"ab", "\ncd"}, 3},
    {"LF alone is no line end", "ab\ncd\r\nx", "tt", {"ab\ncd", "x"}, 2},
    {"empty text line", "\r\nx\r\n", "tt", {"", "x"}, 3},
    {"last line without CR", "ab", "tt", {"ab", ""}, 1},
    {"text kept raw, blanks included", " \x83L\t\xff \r\n", "t", {" \x83L\t\xff "}, 2},
    {"int skips empty lines", "\r\n\r\n  42\r\nx\r\n", "it", {"42", "x"}, 5},
    {"int skips every byte up to 32", "\t\n\x01\x1f 7\r\n", "i", {"7"}, 2},
    {"signs", "-12\r\n+5\r\n-0\r\n", "iii", {"-12", "5", "0"}, 4},
    {"rest of the line skipped", "12 abc\r\nxyz\r\n", "it", {"12", "xyz"}, 3},
    {"an LF ends the number but not the line", "12\nabc\r\n7\r\n", "ii", {"12", "7"}, 3},
    {"at most 32 bytes make the number", digits31 + "5" + "99x\r\n3\r\n", "ii", {"5", "3"}, 3},
    {"32-bit limits", "2147483647\r\n-2147483648\r\n", "ii", {"2147483647", "-2147483648"}, 3},
    {"end of file reads 0 and empty text", "", "iti", {"0", "", "0"}, 1},
    {"number at the end without a line end", "42", "ii", {"42", "0"}, 1},
    {"text after a number starts on the next line", "5\r\nname\r\n6", "iti", {"5", "name", "6"}, 3},
    {"blank lines at the end read 0", "1\r\n\r\n \r\n", "ii", {"1", "0"}, 4},
};

// Each case gets a fresh reader, and all its reads share that reader, so a read that stops at the
// wrong byte shows up in the value after it as well as in the final line number.
TEST(TextReader, LineAndNumberRules) {
    for (const read_case& c : read_cases) {
        SCOPED_TRACE(c.what);
        text_reader in(c.bytes, "test.dat");
        std::vector<std::string> got;
        for (char op : c.ops) got.push_back(op == 'i' ? std::to_string(in.read_int()) : in.read_text());
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(in.line(), c.line_after);
    }
}

// A case holds exactly one bad number, met after `good_ints` successful reads.
struct bad_case {
    const char* what;
    std::string bytes;
    int good_ints;  // ints read fine before the bad one
    int bad_line;
};

// The limits are tried one past each end, 2147483648 and -2147483649, since both neighbours inside
// the range are valid in read_cases. The 33 ones are too big even after the cut at 32 bytes, so
// the cut cannot turn them into a valid number.
const bad_case bad_cases[] = {
    {"letters", "abc\r\n", 0, 1},
    {"digits then a letter", "1\r\n\r\n12x\r\n", 1, 3},
    {"sign alone", "-\r\n", 0, 1},
    {"two signs", "+-1\r\n", 0, 1},
    {"above 32 bits", "2147483648\r\n", 0, 1},
    {"below 32 bits", "-2147483649\r\n", 0, 1},
    {"33 digits: the first 32 are too big", std::string(33, '1') + "\r\n", 0, 1},
    {"hexadecimal", "$1F\r\n", 0, 1},
    {"a Shift-JIS digit", "\x82\x50\r\n", 0, 1},
    {"after an LF-only line", "1\r\nx\ny\r\n", 1, 2},
};

TEST(TextReader, BadNumberNamesFileAndLine) {
    for (const bad_case& c : bad_cases) {
        SCOPED_TRACE(c.what);
        text_reader in(c.bytes, "card.dat");
        // These reads stand outside the try block, so an error in a number that should be fine
        // ends the test as a failure instead of passing for the expected one.
        for (int i = 0; i < c.good_ints; ++i) in.read_int();
        try {
            in.read_int();
            ADD_FAILURE() << "no error";
        } catch (const io_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("card.dat"), std::string::npos) << message;
            EXPECT_NE(message.find(" " + std::to_string(c.bad_line) + " 行目"), std::string::npos) << message;
        }
    }
}

// The number reader as it was before it read sign and digits in one pass, kept as the referee:
// the run of non-blank bytes (at most 32) is found first, then parsed.
struct reference_number_reader {
    std::string bytes;
    // Index of the next unread byte; it never goes back and never passes bytes.size().
    std::size_t pos = 0;
    // Counted from 1 and raised for each CR, both in skipped blank lines and at the end of a
    // number's line.
    int line = 1;

    // Takes an optional sign and then digits up to the end of `run`; a single other byte makes it
    // fail. `value` is written only on success.
    static bool parse(std::string_view run, int32_t& value) {
        std::size_t i = 0;
        bool negative = false;
        if (i < run.size() && (run[i] == '+' || run[i] == '-')) {
            negative = run[i] == '-';
            ++i;
        }
        // A sign with nothing after it ends here. Without this test "-" would pass through the
        // empty digit loop and come out as 0.
        if (i == run.size())
            return false;
        int64_t magnitude = 0;
        for (; i < run.size(); ++i) {
            if (run[i] < '0' || run[i] > '9')
                return false;
            magnitude = magnitude * 10 + (run[i] - '0');
            // Checked after every digit, so the magnitude is at most 2^31 before the next
            // multiplication and int64_t cannot overflow however long the run is. The bound lets
            // 2147483648 itself through, because it is valid with a minus sign.
            if (magnitude > int64_t{1} << 31)
                return false;
        }
        const int64_t signed_value = negative ? -magnitude : magnitude;
        // Settles the one magnitude the loop could not: 2147483648 is refused without a minus and
        // becomes INT32_MIN with one.
        if (signed_value > INT32_MAX || signed_value < INT32_MIN)
            return false;
        value = static_cast<int32_t>(signed_value);
        return true;
    }
    // The value, or nullopt for a run that is not a number; the position moves on either way.
    std::optional<int32_t> read_int() {
        // The cast matters where char is signed: a byte such as 0x80 would be negative there,
        // count as blank and be skipped instead of making the number bad.
        auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
        while (pos < bytes.size() && blank(bytes[pos])) {
            // Blank lines are counted by their CR; the LF behind it is itself a blank and is
            // passed over by the same loop.
            if (bytes[pos] == '\r')
                ++line;
            ++pos;
        }
        // Running out of bytes gives 0 and not nullopt, so the end of the file is not a bad
        // number, and further calls keep giving 0 with the line unchanged.
        if (pos == bytes.size())
            return 0;
        // The byte at `start` is not blank, so the run has at least one byte. It stops at a blank,
        // at the end or after 32 bytes, whichever comes first.
        const std::size_t start = pos;
        while (pos < bytes.size() && !blank(bytes[pos]) && pos - start < 32) ++pos;
        int32_t value = 0;
        // The outcome is kept for the end of the function, so a bad number still moves the
        // position past its line and the next call starts on the following one.
        const bool ok = parse(std::string_view(bytes).substr(start, pos - start), value);
        while (pos < bytes.size() && bytes[pos] != '\r') ++pos;
        if (pos < bytes.size()) {
            ++pos;
            ++line;
            if (pos < bytes.size() && bytes[pos] == '\n')
                ++pos;
        }
        return ok ? std::optional<int32_t>(value) : std::nullopt;
    }
};

// Reads ints until the end (or 20 reads), each then one text, with both readers; what each gives,
// in decimal, "bad" for a run that is not a number, the line and the text after it.
std::vector<std::string> reads_of(const std::string& bytes, bool reference) {
    std::vector<std::string> got;
    // Both readers are built on every call, but the loop advances just the one that `reference`
    // selects.
    reference_number_reader old{bytes};
    text_reader in(bytes, "test.dat");
    // All 20 reads are made even when the bytes run out earlier, so the zeros read past the end
    // and the line number that goes with them are compared too.
    for (int i = 0; i < 20; ++i) {
        std::string value;
        if (reference) {
            const std::optional<int32_t> v = old.read_int();
            value = v ? std::to_string(*v) : "bad";
            got.push_back(value + " @" + std::to_string(old.line));
        } else {
            // The try block is inside the loop, so reading goes on after a bad number. This
            // requires the reader to have moved past the bad line before it threw; otherwise its
            // later entries would differ from the reference.
            try {
                value = std::to_string(in.read_int());
            } catch (const io_error&) {
                value = "bad";
            }
            got.push_back(value + " @" + std::to_string(in.line()));
        }
    }
    return got;
}

// Up to 20 ints read in one read_ints (reference: one by one up to the first bad one): the values,
// untouched slots as "-", then "bad" when a run was not a number, and the line after.
std::vector<std::string> block_read_of(const std::string& bytes, bool reference) {
    std::array<int32_t, 20> values{};
    // How many ints came before the bad one, or 20 when there was none.
    std::size_t filled = 0;
    bool bad = false;
    int line = 0;
    if (reference) {
        reference_number_reader old{bytes};
        for (; filled < values.size(); ++filled) {
            const std::optional<int32_t> v = old.read_int();
            if (!v) {
                bad = true;
                // Stops at the first bad number, with `line` already past it, as a block read that
                // throws has to leave things. For "12x\r\n" the result is "bad" and "@2" with no
                // values.
                break;
            }
            values[filled] = *v;
        }
        line = old.line;
    } else {
        // The marker shows afterwards which slots were written: zero would not do, since reads
        // past the end store zeros.
        values.fill(INT32_MIN + 12345);  // a value no case reads
        text_reader in(bytes, "test.dat");
        try {
            in.read_ints(values);
        } catch (const io_error&) {
            bad = true;
        }
        line = in.line();
        // The first slot still holding the marker gives the number of ints written. When all 20
        // were, find returns the end and this is 20.
        filled = static_cast<std::size_t>(std::find(values.begin(), values.end(), INT32_MIN + 12345) -
                                          values.begin());
        // Nothing may be written after the first untouched slot, so a block read that stored
        // values beyond the bad number, or left a gap, fails here.
        for (std::size_t i = filled; i < values.size(); ++i) EXPECT_EQ(values[i], INT32_MIN + 12345) << i;
    }
    std::vector<std::string> got;
    for (std::size_t i = 0; i < filled; ++i) got.push_back(std::to_string(values[i]));
    got.push_back(bad ? "bad" : "fine");
    got.push_back("@" + std::to_string(line));
    return got;
}

// Expected values are not written down; the reference supplies them, so a case can be added as
// bare bytes.
TEST(TextReader, NumbersReadAsTheReferenceReadsThem) {
    // Puts the interesting byte at the 32-byte limit: followed by "12" the number is 1, as the 2
    // is byte 33; with a minus in front and "1" behind, the 1 is byte 33 and the number is 0.
    const std::string zeros31(31, '0');
    // The strings containing a zero byte are given a length, since a plain C string would end
    // there. Their literals are split after \0 so that the digit 5 does not become part of the
    // octal escape.
    const std::vector<std::string> cases = {
        "0\r\n",
        "-0\r\n",
        "+0\r\n",
        "7",
        "-",
        "+",
        "--1\r\n",
        "+-1\r\n",
        "1-\r\n",
        "1+2\r\n",
        "2147483647\r\n",
        "2147483648\r\n",
        "-2147483648\r\n",
        "-2147483649\r\n",
        "+2147483647\r\n",
        "4294967296\r\n",
        "99999999999999999999\r\n",
        "-99999999999999999999\r\n",
        "00000000002147483647\r\n",
        "-0000000002147483648\r\n",
        zeros31 + "1\r\n",
        zeros31 + "1x\r\n",
        zeros31 + "12\r\n",
        "-" + zeros31 + "\r\n",
        "-" + zeros31 + "1\r\n",
        "+" + std::string(30, '0') + "9x\r\n",
        std::string(32, '9') + "\r\n",
        std::string(40, '0') + "\r\n",
        zeros31 + "-\r\n",
        "12x\r\n",
        "12 x\r\n",
        "12\tx\r\n",
        "12\nx\r\n",
        "12\x7f\r\n",
        "12\x80\r\n",
        "12\x01\r\n",
        std::string("12\0"
                    "5\r\n",
                    5),
        std::string("\0"
                    "5\r\n",
                    4),
        "x12\r\n",
        " \r\n\r\n\t12\r\n",
        "1\r2\r\n3\n\n4\r\r\n5",
        "\x82\x50\r\n",
        "$1F\r\n",
        "1e3\r\n",
        "0x10\r\n",
        "1.5\r\n",
        "1,5\r\n",
        "\r\n\r\n",
        "   ",
        "5\r\n\n\n6\r\n",
        "-\r\n5\r\n",
        "+ 5\r\n",
        "5\r",
        "5\r5",
        "12\r\r\n",
        "123456789\r\n",
        "1234567890\r\n",
        "999999999\r\n-999999999\r\n",
        "000000000\r\n",
        "0000000001\r\n",
        "12 \r\n",
        "12\n\r\n",
    };
    for (const std::string& bytes : cases) {
        // PrintToString shows control bytes as escapes, so a failing case can be told from its
        // trace.
        SCOPED_TRACE(testing::PrintToString(bytes));
        EXPECT_EQ(reads_of(bytes, false), reads_of(bytes, true));
        EXPECT_EQ(block_read_of(bytes, false), block_read_of(bytes, true));
    }
}

TEST(TextReader, RandomNumberLinesReadAsTheReferenceReadsThem) {
    // Short files over the bytes that matter to a number: digits, signs, blanks, line ends, others.
    const std::string alphabet = std::string("0123456789+-\r\n \t\x7f\x80x", 19) + std::string(1, '\0');
    // The fixed seed gives the same files on every run, so a failure can be repeated.
    std::mt19937 random(20240501);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 0 to 47, which includes the empty file and runs longer than the 32
        // bytes a number may take.
        std::string bytes(random() % 48, '0');
        // Two thirds of the bytes are plain digits, and half of the 20 characters in `alphabet`
        // are digits as well, so about five bytes in six are digits.
        for (char& c : bytes) {
            // Mostly digits, so that long numbers near the limits come up too.
            c = random() % 3 == 0 ? alphabet[random() % alphabet.size()]
                                  : static_cast<char>('0' + random() % 10);
        }
        SCOPED_TRACE(testing::PrintToString(bytes));
        // ASSERT and not EXPECT: the first file on which the readers differ ends the test instead
        // of adding thousands of further reports.
        ASSERT_EQ(reads_of(bytes, false), reads_of(bytes, true));
        ASSERT_EQ(block_read_of(bytes, false), block_read_of(bytes, true));
    }
}

TEST(TextReader, UnreadableFileIsAnErrorNamingIt) {
    test_files::temp_folder dir;
    // A folder is the harder of the two cases: on POSIX systems it can be opened for reading and
    // fails only when read, so checking the open alone would miss it. The other path, name.dat,
    // does not exist.
    std::filesystem::create_directory(dir.path() / "folder.dat");
    for (const auto& file : {dir.path() / "name.dat", dir.path() / "folder.dat"}) {
        SCOPED_TRACE(file.string());
        try {
            text_reader in(file);
            ADD_FAILURE() << "no error";
        } catch (const io_error& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
    }
}

// The text bytes must come out unconverted, and an empty text must still produce its own line, or
// everything after it would be read one line off.
TEST(TextWriter, OneValuePerLineWithCrLf) {
    text_writer out;
    out.add_int(-7);
    out.add_text("\x83L");
    out.add_text("");
    out.add_int(2147483647);
    EXPECT_EQ(out.bytes(), "-7\r\n\x83L\r\n\r\n2147483647\r\n");
}

TEST(TextWriter, NumbersAreWrittenAsToStringWritesThem) {
    // Longer than one block of add_ints, with every length of number and both limits.
    std::vector<int32_t> values = {0,
                                   -1,
                                   1,
                                   9,
                                   10,
                                   -9,
                                   -10,
                                   99,
                                   100,
                                   -99999,
                                   123456789,
                                   -123456789,
                                   1000000000,
                                   -1000000000,
                                   INT32_MAX,
                                   INT32_MIN,
                                   INT32_MIN + 1,
                                   INT32_MAX - 1};
    // Adds 199 values with alternating signs: odd factors stay positive, even ones turn negative.
    // The largest, 199 * 10007 = 1991393, is far from overflowing.
    for (int32_t v = 1; v < 200; ++v) values.push_back(v * 10007 * (v % 2 ? 1 : -1));
    std::string expected;
    for (int32_t v : values) expected += std::to_string(v) + "\r\n";
    text_writer one_by_one;
    for (int32_t v : values) one_by_one.add_int(v);
    EXPECT_EQ(one_by_one.bytes(), expected);
    text_writer all_at_once;
    // Gives the writer some content first, so add_ints has to append and not start over.
    all_at_once.add_text("x");
    all_at_once.add_ints(values);
    // An empty block must add nothing, not even a line end.
    all_at_once.add_ints({});
    EXPECT_EQ(all_at_once.take_bytes(), "x\r\n" + expected);
    // Has to follow take_bytes, which hands the bytes over and leaves the writer empty.
    EXPECT_EQ(all_at_once.bytes(), "");
}

TEST(WriteFileAtomically, ReplacesTheOldFileWhole) {
    test_files::temp_folder dir;
    const auto file = dir.path() / "my.dat";
    // Longer than the new contents, so writing over the old file without cutting it would leave a
    // visible tail.
    test_files::write_bytes(file, "old contents that are longer\r\n");
    write_file_atomically(file, "new\r\n");
    EXPECT_EQ(test_files::read_bytes(file), "new\r\n");
    EXPECT_EQ(test_files::leftover_temp_files(dir.path()), 0);
}

// Under any mask a new save is the player's to read and write: a mask that took everything would
// leave a file no later save could replace. What the mask leaves the others is kept.
TEST(WriteFileAtomically, ANewFileIsTheOwnersWhateverTheMask) {
    test_files::temp_folder dir;
    // The expected modes equal 0666 without the bits of the mask, plus 0600: mask 0022 gives 0644,
    // while 0777 takes everything away and the owner's 0600 is put back.
    for (const auto& [mask, expected] : {std::pair<mode_t, mode_t>{0777, 0600}, {0022, 0644}, {0077, 0600}}) {
        // One name per mask (in decimal, so 0777 gives m511), which makes the first write of each
        // round create a file and not replace the previous round's.
        const std::filesystem::path file = dir.path() / ("m" + std::to_string(mask));
        // The mask belongs to the whole process, so the old one is kept and put back before any
        // check that could leave the test early.
        const mode_t before = ::umask(mask);
        write_file_atomically(file, "new\r\n");
        // The second write replaces the file just made under the same mask; the mode checked below
        // is the one left after both.
        write_file_atomically(file, "again\r\n");
        ::umask(before);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        // st_mode also carries the file type, so the permission bits are cut out before comparing.
        EXPECT_EQ(st.st_mode & 0777, expected) << std::oct << mask;
        EXPECT_EQ(test_files::read_bytes(file), "again\r\n");
    }
}

TEST(WriteFileAtomically, FailureLeavesNothingBehind) {
    test_files::temp_folder dir;
    // Root may write anywhere, so the failures come from the shape of the path instead.
    test_files::write_bytes(dir.path() / "plain", "a file, not a folder");
    // my.dat is made a folder here, and the file put inside keeps it from being empty, so it
    // cannot give way to a plain file.
    std::filesystem::create_directories(dir.path() / "taken" / "my.dat");
    test_files::write_bytes(dir.path() / "taken" / "my.dat" / "inside", "kept");
    // Three ways to fail: the parent is a plain file, the target is a folder with something in it,
    // and the parent is missing under /proc, where not even root can create one.
    const std::filesystem::path targets[] = {dir.path() / "plain" / "my.dat", dir.path() / "taken" / "my.dat",
                                             "/proc/lumare-no-such-folder/my.dat"};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.string());
        try {
            write_file_atomically(target, "new\r\n");
            ADD_FAILURE() << "no error";
        } catch (const io_error& e) {
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(test_files::read_bytes(dir.path() / "plain"), "a file, not a folder");
    EXPECT_EQ(test_files::read_bytes(dir.path() / "taken" / "my.dat" / "inside"), "kept");
    // Temporary files are looked for in both folders where an attempt could have left one.
    EXPECT_EQ(test_files::leftover_temp_files(dir.path()), 0);
    EXPECT_EQ(test_files::leftover_temp_files(dir.path() / "taken"), 0);
}

TEST(WriteFileAtomically, ThroughSymbolicLinksTheTargetIsReplaced) {
    namespace fs = std::filesystem;
    test_files::temp_folder dir;
    fs::create_directories(dir.path() / "dat");
    fs::create_directories(dir.path() / "real");
    fs::create_directories(dir.path() / "other");
    struct link_case {
        const char* what;
        // Link paths are taken from the test folder, but a relative target is resolved from the
        // link's own folder: dat/my.dat pointing to ../real/save.dat leads to real/save.dat.
        std::vector<std::pair<fs::path, fs::path>> links;  // link, what it points to
        fs::path written;                                  // the file that must get the bytes
    };
    const link_case cases[] = {
        {"relative link", {{"dat/my.dat", "../real/save.dat"}}, "real/save.dat"},
        {"absolute link", {{"dat/my.dat", dir.path() / "real" / "save.dat"}}, "real/save.dat"},
        {"chain of links",
         {{"dat/my.dat", "../other/step"}, {"other/step", "../real/save.dat"}},
         "real/save.dat"},
        {"dangling link", {{"dat/my.dat", "../real/not-yet.dat"}}, "real/not-yet.dat"},
    };
    for (const link_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the three folders before each case, since create_symlink fails on a name already
        // taken and an earlier result could pass for the current one.
        for (const char* sub : {"dat", "real", "other"}) {
            fs::remove_all(dir.path() / sub);
            fs::create_directories(dir.path() / sub);
        }
        // The dangling case writes to not-yet.dat, so no old file is made for it and the write has
        // to create the link's target.
        if (c.written.filename() == "save.dat")
            test_files::write_bytes(dir.path() / c.written, "old\r\n");
        for (const auto& [link, to] : c.links) fs::create_symlink(to, dir.path() / link);

        write_file_atomically(dir.path() / "dat" / "my.dat", "new\r\n");

        // Each link must still be a link with the same target text; replacing the link instead of
        // the file behind it would pass the content check through my.dat but fail here.
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir.path() / link), to) << link;
        }
        EXPECT_EQ(test_files::read_bytes(dir.path() / c.written), "new\r\n");
        EXPECT_EQ(test_files::read_bytes(dir.path() / "dat" / "my.dat"), "new\r\n");
        // All three folders are searched, since a temporary file might be left beside the link,
        // beside a middle step or beside the target.
        for (const char* sub : {"dat", "real", "other"})
            EXPECT_EQ(test_files::leftover_temp_files(dir.path() / sub), 0) << sub;
    }
}

TEST(WriteFileAtomically, LoopOfLinksIsAnErrorNamingTheFile) {
    test_files::temp_folder dir;
    // The two links point at each other, so following them never reaches a file; the call must
    // give up with an error and leave the link in place.
    std::filesystem::create_symlink("b", dir.path() / "a");
    std::filesystem::create_symlink("a", dir.path() / "b");
    try {
        write_file_atomically(dir.path() / "a", "new");
        ADD_FAILURE() << "no error";
    } catch (const io_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir.path() / "a").string()), std::string::npos) << e.what();
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "a"));
    EXPECT_EQ(test_files::leftover_temp_files(dir.path()), 0);
}

// Names directly inside `folder`, links and subfolders included, as a set, so the order in which
// the system lists them does not matter. It throws if the folder cannot be read.
std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

TEST(RemoveStaleTempFiles, OnlyThePatternOfItsOwnReplacements) {
    LUMARE_NATIVE_ONLY("file locks and ages");
    namespace fs = std::filesystem;
    test_files::temp_folder dir;
    const fs::path file = dir.path() / "my.dat";
    test_files::write_bytes(file, "the save");
    // The names that must go: the full file name, ".tmp-" and exactly six letters or digits.
    const char* stale[] = {"my.dat.tmp-AbC123", "my.dat.tmp-000000", "my.dat.tmp-zzzzzz"};
    for (const char* name : stale) test_files::write_bytes(dir.path() / name, "half a save");
    // Each of these misses the pattern in some way: five or seven characters, a character that is
    // neither letter nor digit, another file's name, an empty ending, different case or something
    // added at the end.
    const char* look_alikes[] = {"my.dat.tmp-abc12",     "my.dat.tmp-abc1234",   "my.dat.tmp-ab_123",
                                 "my.dat.tmp-ab.123",    "other.dat.tmp-abcdef", "xmy.dat.tmp-abcdef",
                                 "my.dat.tmp-",          "my.dat.TMP-abcdef",    "my.dat.bak.tmp-abcdef",
                                 "my.dat.tmp-abcdef.txt"};
    for (const char* name : look_alikes) test_files::write_bytes(dir.path() / name, "someone else's");
    // "folder", "linked" and "inwork" are six letters long on purpose: the names fit the pattern,
    // so what spares these entries is being a folder, a link or locked.
    fs::create_directory(dir.path() / "my.dat.tmp-folder");
    test_files::write_bytes(dir.path() / "kept-target", "pointed to");
    fs::create_symlink("kept-target", dir.path() / "my.dat.tmp-linked");
    // A replacement still running holds its temporary file locked.
    test_files::write_bytes(dir.path() / "my.dat.tmp-inwork", "being written");
    // flock belongs to this open of the file, so the sweep's own open of it conflicts with the
    // lock even within the same process. The descriptor must stay open until the sweep is over, as
    // closing it drops the lock.
    const int busy = ::open((dir.path() / "my.dat.tmp-inwork").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX | LOCK_NB), 0);

    // Taken from the folder itself after everything was created; removing the stale names leaves
    // precisely what the sweep has to keep.
    std::set<std::string> expected = names_in(dir.path());
    for (const char* name : stale) expected.erase(name);
    // The entries to be kept are made as old as the stale ones, so none of them survives merely by
    // being young. Ageing comes after all writing, which would reset the times.
    for (const std::string& name : expected) ASSERT_TRUE(test_files::age_by(dir.path() / name, 3600)) << name;
    for (const char* name : stale) ASSERT_TRUE(test_files::age_by(dir.path() / name, 3600)) << name;

    remove_stale_temp_files(file);
    ::close(busy);

    EXPECT_EQ(names_in(dir.path()), expected);
    EXPECT_EQ(test_files::read_bytes(file), "the save");
    EXPECT_EQ(test_files::read_bytes(dir.path() / "kept-target"), "pointed to");
    EXPECT_TRUE(fs::is_directory(dir.path() / "my.dat.tmp-folder"));
}

TEST(RemoveStaleTempFiles, BesideTheTargetOfALink) {
    LUMARE_NATIVE_ONLY("file locks and ages");
    namespace fs = std::filesystem;
    test_files::temp_folder dir;
    fs::create_directories(dir.path() / "dat");
    fs::create_directories(dir.path() / "real");
    test_files::write_bytes(dir.path() / "real" / "save.dat", "the save");
    fs::create_symlink("../real/save.dat", dir.path() / "dat" / "my.dat");
    // The leftover carries the name of the link's target and lies in the target's folder, because
    // that is where a replacement through the link does its work.
    test_files::write_bytes(dir.path() / "real" / "save.dat.tmp-q1W2e3", "half a save");
    ASSERT_TRUE(test_files::age_by(dir.path() / "real" / "save.dat.tmp-q1W2e3", 3600));
    remove_stale_temp_files(dir.path() / "dat" / "my.dat");
    EXPECT_EQ(names_in(dir.path() / "real"), std::set<std::string>{"save.dat"});
}

// Several files at once, two of them in one folder (read once for both) and one through a link into
// another: each file's own leftovers go, nothing else, and a loop of links is passed over.
TEST(RemoveStaleTempFiles, SeveralFilesInOneCall) {
    LUMARE_NATIVE_ONLY("file locks and ages");
    namespace fs = std::filesystem;
    test_files::temp_folder dir;
    fs::create_directories(dir.path() / "home");
    fs::create_directories(dir.path() / "real");
    const fs::path home = dir.path() / "home";
    test_files::write_bytes(home / "my.dat", "the save");
    test_files::write_bytes(home / "my.dat.bak", "the backup");
    test_files::write_bytes(dir.path() / "real" / "record.txt", "the record");
    fs::create_symlink("../real/record.txt", home / "record.txt");
    // A link to itself, which cannot be resolved to any file.
    fs::create_symlink("loop", home / "loop");
    for (const char* name : {"my.dat.tmp-aaaaaa", "my.dat.bak.tmp-bbbbbb", "my.dat.tmp-cccccc"})
        test_files::write_bytes(home / name, "half");
    test_files::write_bytes(dir.path() / "real" / "record.txt.tmp-dddddd", "half");
    // Someone else's names: another file's leftovers, and a record's name in the wrong folder.
    for (const char* name : {"other.dat.tmp-eeeeee", "record.txt.tmp-ffffff", "loop.tmp-gggggg"})
        test_files::write_bytes(home / name, "kept");
    // Its name would fit my.dat, but that file lives in the other folder, so the name has to be
    // matched together with the folder.
    test_files::write_bytes(dir.path() / "real" / "my.dat.tmp-hhhhhh", "kept");
    // Everything in both folders is aged, so the names that must stay are kept for their names and
    // not for their age.
    for (const fs::path folder : {home, dir.path() / "real"}) {
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_TRUE(test_files::age_by(entry.path(), 3600));
    }

    const fs::path my_dat = home / "my.dat", backup = home / "my.dat.bak", record = home / "record.txt",
                   loop = home / "loop";
    // The loop stands second, so a sweep that gave up on it would leave the leftovers of the
    // backup and the record behind.
    const fs::path* const files[] = {&my_dat, &loop, &backup, &record};
    remove_stale_temp_files(files);

    // record.txt.tmp-ffffff stays although record.txt was passed: that link leads into the other
    // folder, and leftovers are sought there.
    EXPECT_EQ(names_in(home),
              (std::set<std::string>{"my.dat", "my.dat.bak", "record.txt", "loop", "other.dat.tmp-eeeeee",
                                     "record.txt.tmp-ffffff", "loop.tmp-gggggg"}));
    EXPECT_EQ(names_in(dir.path() / "real"), (std::set<std::string>{"record.txt", "my.dat.tmp-hhhhhh"}));
}

// Another program's replacement makes its temporary file and locks it a moment later; in between the
// file is unlocked, and only its age tells it from one a killed program left. A sweep in that moment
// must leave it, or that program's save fails.
TEST(RemoveStaleTempFiles, OnlyUnlockedOnesLeftLongAgo) {
    LUMARE_NATIVE_ONLY("file locks and ages");
    namespace fs = std::filesystem;
    struct temp_case {
        const char* what;
        long age_seconds;
        bool locked;
        // True for a single combination: old enough and not locked. Either condition alone must
        // keep the file.
        bool removed;
    };
    // The ages near the limit stay a minute away from it on both sides, so the time the test
    // itself takes cannot tip a case over.
    const temp_case cases[] = {
        {"just made, not locked yet", 0, false, false},
        {"made a minute ago, not locked", 60, false, false},
        {"just short of stale", stale_temp_seconds - 60, false, false},
        {"left long ago", stale_temp_seconds + 60, false, true},
        {"left long ago, but its writer still holds it", stale_temp_seconds + 60, true, false},
        {"just made and locked", 0, true, false},
    };
    for (const temp_case& c : cases) {
        SCOPED_TRACE(c.what);
        test_files::temp_folder dir;
        const fs::path file = dir.path() / "my.dat";
        const fs::path temp = dir.path() / "my.dat.tmp-Ab12Cd";
        test_files::write_bytes(file, "the save");
        test_files::write_bytes(temp, "a save being written");
        ASSERT_TRUE(test_files::age_by(temp, c.age_seconds));
        // Opened in every case but locked only in some, so that holding a file open without a lock
        // does not protect it.
        const int held = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        if (c.locked)
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        remove_stale_temp_files(file);
        ::close(held);
        EXPECT_EQ(fs::exists(temp), !c.removed);
        EXPECT_EQ(test_files::read_bytes(file), "the save");
    }
}

// What read_regular_file would say, told without reading and without blocking on a FIFO; nothing at
// all is no problem (a file not made yet).
TEST(RegularFileProblem, NamesWhatCannotBeReadAndPassesWhatCan) {
    LUMARE_NATIVE_ONLY("FIFOs and devices");
    namespace fs = std::filesystem;
    test_files::temp_folder dir;
    const fs::path d = dir.path();
    test_files::write_bytes(d / "plain", "a=1");
    // Twice the limit of 1024 bytes passed below, so this ordinary file is refused for its size
    // alone.
    test_files::write_bytes(d / "big", std::string(2048, 'x'));
    ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
    fs::create_directory(d / "folder");
    fs::create_symlink("nowhere/x", d / "dangling");
    fs::create_symlink("loop-b", d / "loop-a");
    fs::create_symlink("loop-a", d / "loop-b");
    // A dangling link counts like a missing file, since nothing is there yet, whereas a loop of
    // links is refused because it can never lead to a file.
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"plain", false}, {"missing", false}, {"dangling", false}, {"big", true},
                 {"fifo", true},   {"folder", true},   {"loop-a", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = regular_file_problem(d / c.name, 1024);
        // ASSERT stops at a wrong verdict; the message is then looked at only for refused paths,
        // and must name the path as it was passed.
        ASSERT_EQ(problem.has_value(), c.refused);
        if (problem) {
            EXPECT_NE(problem->find((d / c.name).string()), std::string::npos) << *problem;
        }
    }
}

// A replacement that meets a link with at_link::replace puts the file where the link was and leaves
// what the link led to alone.
TEST(WriteFileAtomically, ReplacingALinkLeavesItsTarget) {
    namespace fs = std::filesystem;
    test_files::temp_folder dir;
    test_files::write_bytes(dir.path() / "target", "pointed to");
    fs::create_symlink("target", dir.path() / "link");
    fs::create_symlink("loop-b", dir.path() / "loop-a");
    fs::create_symlink("loop-a", dir.path() / "loop-b");
    // The loop shows that the link is not followed: without at_link::replace the same kind of path
    // is an error, while here it simply becomes a regular file.
    for (const char* name : {"link", "loop-a"}) {
        SCOPED_TRACE(name);
        write_file_atomically(dir.path() / name, "new", at_link::replace);
        EXPECT_FALSE(fs::is_symlink(dir.path() / name));
        EXPECT_EQ(test_files::read_bytes(dir.path() / name), "new");
    }
    EXPECT_EQ(test_files::read_bytes(dir.path() / "target"), "pointed to");
    EXPECT_EQ(test_files::leftover_temp_files(dir.path()), 0);
}

}  // namespace
}  // namespace lumare
