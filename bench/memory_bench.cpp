// Resident memory over many whole duels with the sound on: one program on the Qt host with its real
// main window and duel window and the sound module loaded as the game loads it, against an opponent
// program on the headless host. Typing and pauses are skipped (nothing here is about time); every
// tune the duels ask for is loaded and played by the sound system as in the game. Prints the
// resident memory after each duel and the ratio of the last duel's to the fifth's.
//   memory_bench [duels]   (default 50; SDL_AUDIODRIVER=dummy unless set)
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/save.h"
#include "duel/chat_texts.h"
#include "menu/program.h"
#include "sim/headless_host.h"
#include "sim/pair.h"
#include "sim/random_player.h"
#include "sound/sound_device.h"
#include "ui/duel_window.h"
#include "ui/main_window.h"
#include "ui/qt_host.h"

namespace {

using namespace lumare;
namespace fs = std::filesystem;

// The Qt host without the waits that only make a duel watchable: typed text shows at once, pauses
// take no time, and the dialogs are answered (the farewell's OK, the confirmations' yes; no to
// filling a lost duel's deck, since every duel starts again from the same records).
struct quick_qt_host : qt_host {
    using qt_host::qt_host;
    bool animates() const override { return false; }
    void pause_ms(int) override {}
    void message_box(std::string_view text) override { last_message = text; }
    std::string last_message;
    bool confirm(std::string_view, std::string_view text, preset) override {
        return text != TForm1::deck_fill_question;
    }
};

double resident_mib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return -1;
}

// What the program's allocations hold (malloc's own count): growth here is memory kept, growth of
// the resident figure alone is the heap's free space or memory outside it.
double heap_in_use_mib() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

fs::path program_folder(const fs::path& root, const std::string& name) {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    fs::copy(fs::path(LUMARE_RUNTIME_DIR) / "dat", dir / "dat", fs::copy_options::recursive);
    fs::copy(fs::path(LUMARE_RUNTIME_DIR) / "cg", dir / "cg", fs::copy_options::recursive);
    fs::copy_file(dir / "dat" / "default.dat", dir / "my.dat");
    return dir;
}

// The sound module from the build folder, as the program opens it.
std::unique_ptr<sound_device> open_sound(const fs::path& dat_dir) {
    const std::string file = (fs::path(LUMARE_RUNTIME_DIR) / sound_module_file).string();
    void* module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto open = module == nullptr
                    ? nullptr
                    : reinterpret_cast<open_sound_device_fn>(::dlsym(module, open_sound_device_symbol));
    if (open == nullptr)
        throw std::runtime_error("no sound module " + file);
    return std::unique_ptr<sound_device>(open(dat_dir.string().c_str()));
}

template <class window>
void press(window& w, const char* name) {
    w.sync_from_model();  // what the handlers called directly changed is on the screen
    auto* button = qobject_cast<QAbstractButton*>(w.widget_for(name));
    if (button == nullptr || !button->isVisible())
        throw std::runtime_error(std::string("the button ") + name + " is not shown");
    button->click();
}

std::string id_digits(const std::string& shown, std::string_view prefix) {
    const id_read r = parse_id(shown, prefix);
    return r.ok() ? shown.substr(r.digits_at) : shown;
}

}  // namespace

int main(int argc, char** argv) {
    const int duels = argc > 1 ? std::atoi(argv[1]) : 50;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    install_font_substitutes();
    const fs::path root = fs::temp_directory_path() / ("lumare_memory_bench_" + std::to_string(::getpid()));
    struct remove_at_end {
        fs::path folder;
        ~remove_at_end() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{root};

    // A: the game's windows and sound.
    const fs::path dir_a = program_folder(root, "A");
    quick_qt_host host_a(nullptr, QStringLiteral("LUMARE"));
    program a(host_a, dir_a, dir_a);
    a.form1.seed_source = [] { return 4242u; };
    main_window menu(a.form1);
    duel_window duel(a.form2);
    host_a.set_windows(&menu, &duel);
    a.start();
    menu.sync_from_model();
    std::unique_ptr<sound_device> sound = open_sound(dir_a / "dat");
    sound->set_volumes(100, 100);
    host_a.attach_sound(sound.get());

    // B: the opponent, headless, every wait answered at once.
    const fs::path dir_b = program_folder(root, "B");
    headless_host host_b;
    program b(host_b, dir_b, dir_b);
    host_b.duel = &b.form2;
    b.form1.seed_source = [] { return 777u; };
    b.start();

    for (program* p : {&a, &b}) {
        tmy& save = p->data.save_data;
        save.deck = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
        save.equipped_icon = {-1, -1};
        save.checksum = compute_checksum(save);
    }
    host_a.repaint();
    // Every duel starts from the same two records, so that no deck runs out of cards.
    const tmy record_a = a.data.save_data, record_b = b.data.save_data;
    random_player player_a(11), player_b(12);

    // A's waits for a click are answered through its window: a click on the message area once the
    // prompt is shown, as the player gives it.
    QTimer clicker;
    clicker.setInterval(1);
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (a.form2.st.click_state != click_code::awaited || !duel.widget_for("click_l")->isVisible())
            return;
        a.form2.click();
    });
    clicker.start();

    double after_fifth = 0, last = 0;
    try {
        for (int n = 1; n <= duels; ++n) {
            a.data.save_data = record_a;
            b.data.save_data = record_b;
            press(menu, "Button1");  // propose
            b.form1.Button2Click();  // accept
            press(menu, "Button4");  // start
            b.form1.Button4Click();
            // The warrior numbers, each read from the other's screen.
            const auto numbers_a = duel_pair::read_warrior_number(a.form2.screen.num_l2.text);
            const auto numbers_b = duel_pair::read_warrior_number(b.form2.screen.num_l2.text);
            if (!numbers_a || !numbers_b)
                throw std::runtime_error("no warrior number shown");
            for (int i = 1; i <= 5; ++i) {
                duel_pair::type_number(a.form2, i, (*numbers_b)[i - 1]);
                duel_pair::type_number(b.form2, i, (*numbers_a)[i - 1]);
            }
            press(duel, "Button1");
            b.form2.Button1Click();
            // The verification IDs.
            a.form2.screen.kensyou_l2.text = id_digits(b.form2.screen.kensyou_l.text, verification_prefix);
            b.form2.screen.kensyou_l2.text = id_digits(a.form2.screen.kensyou_l.text, verification_prefix);
            press(duel, "input_b");
            b.form2.input_bClick();
            // The battle phases, to the set IDs.
            for (int phase = 0; a.form2.st.duel_phase != phase_set_id; ++phase) {
                if (phase > 1000)
                    throw std::runtime_error("the duel does not end");
                const bool a_acts = a.form2.st.duel_phase == phase_pick_attacker;
                Tform2& actor = a_acts ? a.form2 : b.form2;
                Tform2& receiver = a_acts ? b.form2 : a.form2;
                const std::string shown = (a_acts ? player_a : player_b).play_turn(actor);
                const battle_number_read bn = parse_battle_number_text(shown);
                if (!bn.ok())
                    throw std::runtime_error("no BATTLE NUMBER shown by " + std::string(a_acts ? "A" : "B") +
                                             " in phase " + std::to_string(phase) + ", phases " +
                                             std::to_string(number_of(a.form2.st.duel_phase)) + " " +
                                             std::to_string(number_of(b.form2.st.duel_phase)));
                if (a_acts)
                    press(duel, "ba_b");
                else
                    actor.ba_bClick();
                receiver.screen.battle_num_l.text = std::string(bn.digits);
                if (a_acts)
                    receiver.ba_bClick();
                else
                    press(duel, "ba_b");
            }
            a.form2.screen.kensyou_l2.text = id_digits(b.form2.screen.kensyou_l.text, set_id_prefix);
            b.form2.screen.kensyou_l2.text = id_digits(a.form2.screen.kensyou_l.text, set_id_prefix);
            press(duel, "input_b");
            b.form2.input_bClick();
            press(duel, "end_b");
            b.form2.end_bClick();
            if (!a.form1.screen.window.visible)
                throw std::runtime_error("the program did not return to the menu");
            // A moment at the menu, as between two duels: the tunes asked for are loaded and play.
            QEventLoop pause;
            QTimer::singleShot(300, &pause, &QEventLoop::quit);
            pause.exec();
            // The opponent's host keeps a transcript of every sound and message for the tests;
            // that is the bench's, not the game's, and would otherwise grow with every duel.
            host_b.sounds.clear();
            host_b.music.clear();
            host_b.messages.clear();
            host_b.confirms.clear();
            host_b.confirm_presets.clear();
            last = resident_mib();
            if (n == 5)
                after_fifth = last;
            std::printf("duel %d: resident %.1f MiB, heap in use %.2f MiB\n", n, last, heap_in_use_mib());
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "memory_bench: %s (last message: %s)\n", e.what(), host_a.last_message.c_str());
        for (const auto& m : host_b.messages) std::fprintf(stderr, "B: %s\n", m.c_str());
        return 1;
    }
    if (after_fifth > 0)
        std::printf("resident after duel %d: %.1f MiB, after duel 5: %.1f MiB, ratio %.3f\n", duels, last,
                    after_fifth, last / after_fifth);
    host_a.attach_sound(nullptr);
    return 0;
}
