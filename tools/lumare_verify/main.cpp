// lumare-verify: follows a duel's chat log with the program's own rules and says whether the log
// is what two honest programs would have shown.
//
//   lumare-verify [--json] [--data DIR] [--no-locate] LOG
//
// LOG is a chat log in UTF-8 or Shift-JIS ("-" reads standard input). DIR is the folder that holds
// the program's dat/ (by default the build folder this tool lies in). Exit status: 0 the log agrees
// with the rules, 1 it does not or cannot be followed, 2 the tool could not run.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "data/sjis.h"
#include "tools/lumare_verify/chat_log.h"
#include "tools/lumare_verify/replay.h"

namespace {

std::filesystem::path default_runtime_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
             dir = dir.parent_path()) {
            if (std::filesystem::exists(dir / "dat" / "card.dat", ec)) {
                return dir;
            }
        }
    }
    return LUMARE_RUNTIME_DIR;
}

int usage() {
    std::cerr << "usage: lumare-verify [--json] [--data DIR] [--no-locate] LOG\n"
                 "  LOG          chat log of one duel, UTF-8 or Shift-JIS; - for standard input\n"
                 "  --json       machine-readable report\n"
                 "  --data DIR   folder holding the program's dat/ (default: beside this tool)\n"
                 "  --no-locate  do not search for the action whose change would make the log agree\n";
    return 2;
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
            usage();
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
    if (file == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << "lumare-verify: cannot open " << file << "\n";
            return 2;
        }
        std::ostringstream all;
        all << in.rdbuf();
        if (in.bad()) {
            std::cerr << "lumare-verify: cannot read " << file << "\n";
            return 2;
        }
        bytes = all.str();
    }
    const lumare::parsed_log log = lumare::parse_chat_log(bytes);
    const lumare::verify_report report = lumare::verify_log(log, options);
    std::cout << (json ? lumare::report_json(report) : lumare::report_text(report));
    return report.agrees() ? 0 : 1;
}
