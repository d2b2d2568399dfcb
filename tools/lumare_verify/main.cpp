// lumare-verify: follows a duel's chat log with the program's own rules and says whether the log
// is what two honest programs would have shown.
//
//   lumare-verify [--json] [--data DIR] [--no-locate] LOG
//   lumare-verify --help | --version
//
// LOG is a chat log in UTF-8 or Shift-JIS ("-" reads standard input). DIR is the folder that holds
// the program's dat/ (by default the program's data folder: the build folder this tool lies in, or
// <prefix>/share/lumare when installed). Every duel of the log is checked. Exit status: 0 every duel
// of the log agrees with the rules (and --help, --version), 1 one does not or cannot be followed,
// 2 the tool could not run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "data/places.h"
#include "data/sjis.h"
#include "data/text_file.h"
#include "verify/chat_log.h"
#include "verify/replay.h"

namespace {

// The program's data folder as the game finds it: beside this tool (the build folder), or
// <prefix>/share/lumare when installed in <prefix>/bin; in the build tree, where this tool lies in
// a folder of its own, the nearest folder above with dat/card.dat. With none of them, the installed
// tree's folder, which the report then names as missing.
std::filesystem::path default_runtime_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return ".";
    }
    const std::filesystem::path data = lumare::find_data_dir(exe.parent_path());
    if (std::filesystem::exists(data / "dat" / "card.dat", ec)) {
        return data;
    }
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
         dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "dat" / "card.dat", ec)) {
            return dir;
        }
    }
    return data;
}

constexpr const char* usage_text =
    "usage: lumare-verify [--json] [--data DIR] [--no-locate] LOG\n"
    "       lumare-verify --help | --version\n"
    "  LOG          chat log of one or more duels, UTF-8 or Shift-JIS; - for standard input\n"
    "  --json       machine-readable report\n"
    "  --data DIR   folder holding the program's dat/ (default: the build folder or "
    "<prefix>/share/lumare)\n"
    "  --no-locate  do not search for the action whose change would make the log agree\n"
    "  --help       print this help and exit\n"
    "  --version    print the version and exit\n"
    "Exit status: 0 every duel of the log agrees with the rules, 1 a duel does not or cannot be\n"
    "followed, 2 the tool could not run (a bad argument, an unreadable log or data folder).\n";

// A wrong command line: the usage on standard error, status 2.
int usage() {
    std::cerr << usage_text;
    return 2;
}

// The log's bytes: a regular file below the size limit (a FIFO, a device or a folder is refused
// without waiting on it), or standard input up to the same limit. False after saying why.
bool read_log(const std::string& file, std::string& bytes) {
    if (file != "-") {
        try {
            bytes = lumare::read_regular_file(file, lumare::chat_log_limit);
            return true;
        } catch (const lumare::io_error& e) {
            std::cerr << "lumare-verify: " << e.what() << "\n";
            return false;
        }
    }
    char buffer[65536];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        if (bytes.size() + static_cast<size_t>(std::cin.gcount()) > lumare::chat_log_limit) {
            std::cerr << "lumare-verify: standard input holds more than " << (lumare::chat_log_limit >> 20)
                      << " MiB, too much for a chat log\n";
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(std::cin.gcount()));
    }
    if (std::cin.bad()) {
        std::cerr << "lumare-verify: cannot read standard input\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto problem = lumare::sjis_converter_problem()) {
        std::cerr << "lumare-verify: " << *problem << "\n";
        return 2;
    }
    bool json = false;
    lumare::verify_options options;
    options.runtime_dir = default_runtime_dir();
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--no-locate") {
            options.locate = false;
        } else if (arg == "--data" && i + 1 < argc) {
            options.runtime_dir = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << usage_text;
            return 0;
        } else if (arg == "--version") {
            std::cout << "lumare-verify " << LUMARE_VERSION << "\n";
            return 0;
        } else if (file.empty() && (arg == "-" || arg.rfind("-", 0) != 0)) {
            file = arg;
        } else {
            std::cerr << "lumare-verify: unknown argument \"" << arg << "\"\n";
            return usage();
        }
    }
    if (file.empty()) {
        return usage();
    }
    std::string bytes;
    if (!read_log(file, bytes)) {
        return 2;
    }
    const lumare::parsed_log log = lumare::parse_chat_log(bytes);
    const lumare::verify_report report = lumare::verify_log(log, options);
    std::cout << (json ? lumare::report_json(report) : lumare::report_text(report));
    return report.agrees() ? 0 : 1;
}
