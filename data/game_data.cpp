#include "data/game_data.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "data/record.h"
#include "data/sjis.h"
#include "data/text_file.h"

namespace lumare {

namespace {

// The file that my.dat leads to; my.dat itself when its links cannot be followed (the write that
// comes next then reports that).
std::filesystem::path save_target_of(const std::filesystem::path& my_dat) {
    try {
        const std::filesystem::path target = final_target(my_dat);
        if (target.native() == my_dat.native() || target == my_dat)
            return my_dat;
        // A link's target is shown to the player: its folder without the detours of "..".
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::weakly_canonical(target.parent_path(), error);
        return error ? target : folder / target.filename();
    } catch (const io_error&) {
        return my_dat;
    }
}

std::filesystem::path save_target(const game_data& data) {
    return save_target_of(data.save_path());
}

bool something_at(const std::filesystem::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

// Where the previous save is and how to put it back, on lines of their own; empty without one.
std::string backup_hint(const game_data& data) {
    const std::filesystem::path backup = data.backup_path();
    struct stat st {};
    if (::stat(backup.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const std::string backup_name = backup.filename().string();
    const std::string save_name = save_target(data).filename().string();
    return "\nひとつ前のセーブの控えがあります: " + backup.string() +
           "\n元に戻すには、このプログラムを閉じてから、" + "そのフォルダーの " + backup_name + " を " +
           save_name + " という名前でコピーしてください（今の " + save_name + " は置き換わります）。";
}

std::string out_of_memory(const std::filesystem::path& file, const char* doing) {
    return "入出力エラー: " + file.string() + " " + doing + "（メモリが足りません）";
}

// Keeps the save that is about to be replaced as my.dat.bak. A backup that passes its checksum is not
// replaced by a file that fails it, so that saving over a damaged my.dat does not take the last good
// save with it. The old file is checked as it is on disk now: it may have been edited since it was
// loaded. `written` is a file's bytes known to read back intact (empty: none). Throws io_error when
// the old save cannot be read or the backup cannot be written.
// What stands at the backup's name must never stop the save itself. A folder there is the player's
// and is left alone: the backup is skipped. A link that leads to no file (a loop, or one whose end
// cannot be made) and anything that is no file (a FIFO) hold nothing, and are replaced by the backup.
// Returns what the player is to be told when the backup was not kept the usual way.
std::optional<std::string> back_up_old_save(const std::filesystem::path& target,
                                            const std::filesystem::path& backup, std::string_view written) {
    if (!something_at(target))
        return std::nullopt;  // a first save: nothing to keep
    struct stat named {};
    struct stat end {};
    const bool is_link = ::lstat(backup.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
    const bool leads_somewhere = ::stat(backup.c_str(), &end) == 0;
    if (leads_somewhere && S_ISDIR(end.st_mode)) {
        return "セーブしました。ただし " + backup.string() +
               " がフォルダーなので、ひとつ前のセーブの控えは残していません（フォルダーには触れていません）。"
               "控えを残すには、このフォルダーの名前を変えるか、別の場所に移してください。";
    }
    std::string old_bytes = read_regular_file(target, data_file_limit);
    auto intact = [written](std::string bytes, const std::filesystem::path& name) {
        if (!written.empty() && bytes == written)
            return true;
        try {
            text_reader in(std::move(bytes), name.string());
            tmy probe;
            read_save(in, probe);
            return save_is_intact(probe);
        } catch (const io_error&) {
            return false;
        }
    };
    if (leads_somewhere && S_ISREG(end.st_mode) && !intact(old_bytes, target)) {
        try {
            if (intact(read_regular_file(backup, data_file_limit), backup))
                return std::nullopt;
        } catch (const io_error&) {
            // an unreadable backup is no good save to keep: replaced below
        }
    }
    if (is_link && !leads_somewhere) {
        std::error_code unknown;
        const std::string leads_to = std::filesystem::read_symlink(backup, unknown).string();
        try {
            write_file_atomically(backup, old_bytes);  // a link to a file not made yet: made there
            return std::nullopt;
        } catch (const io_error&) {
            write_file_atomically(backup, old_bytes, at_link::replace);
        }
        return "セーブしました。" + backup.string() + " はどのファイルにもつながらないリンク（" + leads_to +
               "）だったので、そのリンクを、ひとつ前のセーブの控えのファイルに置き換えました。";
    }
    if (leads_somewhere && !S_ISREG(end.st_mode)) {
        write_file_atomically(backup, old_bytes, at_link::replace);
        return "セーブしました。" + backup.string() +
               " は通常のファイルではなかったので、ひとつ前のセーブの控えのファイルに置き換えました。";
    }
    write_file_atomically(backup, old_bytes);
    return std::nullopt;
}

// Whether the bytes save_file_bytes made of `save` read back as `save` itself: every number does,
// and a text does unless it holds a CR, which would end its line early. Its fresh checksum then
// passes.
bool reads_back_as_written(const tmy& save) {
    for (const std::string& text : save.spare_text) {
        if (text.find('\r') != std::string::npos)
            return false;
    }
    return save_is_intact(save);
}

std::filesystem::path backup_of(std::filesystem::path target) {
    target += ".bak";
    return target;
}

void remove_stale_files_of(const std::filesystem::path& target, const std::filesystem::path& backup,
                           const std::filesystem::path& record) {
    const std::filesystem::path* const files[] = {&target, &backup, &record};
    remove_stale_temp_files(files);
}

// The table files in the order a load reads them.
constexpr int table_file_count = 3;  // name.dat, card.dat, icon.dat

// Each file's rows read from its text into `defs`, in place: a failure leaves the rows read before it.
void decode_names(text_reader& in, tables& defs) {
    for (std::string& name : defs.name_list) name = sjis_to_utf8(in.read_text());
}

void decode_cards(text_reader& in, tables& defs) {
    for (int i = 0; i < card_count - 1; ++i) {  // the last card number is never loaded
        tcard& card = defs.card_table[i];
        card.name = sjis_to_utf8(in.read_text());
        card.hp = in.read_int();
        card.mp = in.read_int();
        card.rarity = in.read_int();
    }
}

void decode_icons(text_reader& in, tables& defs) {
    for (ticon& icon : defs.icon_table) {
        icon.name = sjis_to_utf8(in.read_text());
        icon.description = sjis_to_utf8(in.read_text());
        icon.value = in.read_int();
    }
}

constexpr void (*const decode_file[table_file_count])(text_reader&, tables&) = {decode_names, decode_cards,
                                                                                decode_icons};

// What a load read of one table file: its bytes, or how reading them failed.
struct table_bytes {
    std::string bytes;
    std::exception_ptr failure;
};
using table_files = std::array<table_bytes, table_file_count>;

// The files decoded one after another into `defs` as far as they go. Throws the first failure, a
// file that could not be read or a line that is no number, with `reading` naming that file.
void decode_tables(const std::array<const std::filesystem::path*, table_file_count>& files,
                   const table_files& read, tables& defs, const std::filesystem::path*& reading) {
    for (int i = 0; i < table_file_count; ++i) {
        reading = files[i];
        if (read[i].failure)
            std::rethrow_exception(read[i].failure);
        text_reader in(read[i].bytes, files[i]->string());
        decode_file[i](in, defs);
    }
}

// The shipped tables decoded from their files' bytes, built-in rows and facts included, kept for
// the whole process: a program starting on files of the same bytes shares those rows instead of
// decoding them again. A decode starts from empty rows, so the rows follow from the bytes alone and
// sharing gives what decoding would. Only loads that passed are kept, the few sets loaded last (a
// process whose programs start on several data folders, as the tests' do, decodes each set once
// while it keeps coming back to it). Shared by every program and thread of the process.
class decoded_tables {
  public:
    // The rows decoded from exactly these bytes, or null.
    std::shared_ptr<const tables> find(const table_files& read) {
        const std::lock_guard<std::mutex> hold(mutex_);
        for (auto at = kept_.begin(); at != kept_.end(); ++at) {
            if (same_bytes(*at, read)) {
                std::rotate(kept_.begin(), at, at + 1);  // the last used first
                return kept_.front().rows;
            }
        }
        return nullptr;
    }
    // Keeps `rows`, decoded from `read`, unless rows of the same bytes were kept meanwhile (by a start
    // on another thread); returns the rows kept.
    std::shared_ptr<const tables> keep(const table_files& read, std::shared_ptr<const tables> rows) {
        const std::lock_guard<std::mutex> hold(mutex_);
        for (const entry& e : kept_) {
            if (same_bytes(e, read))
                return e.rows;
        }
        if (kept_.size() == kept_at_most)
            kept_.pop_back();
        entry e{{read[0].bytes, read[1].bytes, read[2].bytes}, std::move(rows)};
        kept_.insert(kept_.begin(), std::move(e));
        return kept_.front().rows;
    }

  private:
    struct entry {
        std::array<std::string, table_file_count> bytes;
        std::shared_ptr<const tables> rows;
    };
    static constexpr size_t kept_at_most = 4;
    static bool same_bytes(const entry& e, const table_files& read) {
        for (int i = 0; i < table_file_count; ++i) {
            if (e.bytes[i] != read[i].bytes)
                return false;
        }
        return true;
    }
    std::mutex mutex_;
    std::vector<entry> kept_;
};

decoded_tables tables_decoded;

// The shared rows of the files that `read` holds whole: the rows kept for these bytes, or rows
// decoded now and kept. Null when a file could not be read or decoded (the caller then reads them
// into rows of the program's own and reports the failure).
std::shared_ptr<const tables> shared_rows(
    const std::array<const std::filesystem::path*, table_file_count>& files, const table_files& read) {
    for (const table_bytes& file : read) {
        if (file.failure)
            return nullptr;
    }
    if (auto known = tables_decoded.find(read))
        return known;
    auto rows = std::make_shared<tables>();
    try {
        const std::filesystem::path* reading = nullptr;
        decode_tables(files, read, *rows, reading);
    } catch (const std::exception&) {
        return nullptr;
    }
    write_builtin_rows(rows->card_table);
    work_out_facts(*rows);
    return tables_decoded.keep(read, std::move(rows));
}

}  // namespace

void game_data::work_out_cg_folder() const {
    cg_folder_text = (data_dir / "cg" / "").string();
    cg_folder_of = data_dir.native();
}

void game_data::work_out_home_paths() const {
    if (home_paths_of == home_dir.native() && !save_path_text.empty())
        return;
    save_path_text = home_dir / "my.dat";
    record_path_text = home_dir / std::filesystem::path(u8"記録.txt");
    home_paths_of = home_dir.native();
}

const std::filesystem::path& game_data::save_path() const {
    work_out_home_paths();
    return save_path_text;
}

const std::filesystem::path& game_data::record_path() const {
    work_out_home_paths();
    return record_path_text;
}

std::filesystem::path game_data::backup_path() const {
    return backup_of(save_target(*this));
}

bool card_table_is_intact(const std::array<tcard, card_count>& card_table) {
    return card_table_total(card_table) == expected_card_table_total;
}

void remove_stale_save_files(const game_data& data) {
    const std::filesystem::path target = save_target(data);
    remove_stale_files_of(target, backup_of(target), data.record_path());
}

std::optional<std::string> load_tables(game_data& data) {
    data.unreadable_save.reset();
    data.damaged_save = false;
    const std::filesystem::path& my_dat = data.save_path();
    // The files in the order they are read; `reading` is the one a failure names.
    const std::filesystem::path dat = data.data_dir / "dat";  // what dat_path() builds on
    const std::filesystem::path name_dat = dat / "name.dat";
    const std::filesystem::path card_dat = dat / "card.dat";
    const std::filesystem::path icon_dat = dat / "icon.dat";
    const std::array<const std::filesystem::path*, table_file_count> files = {&name_dat, &card_dat,
                                                                              &icon_dat};
    const std::filesystem::path* reading = &my_dat;
    // A failure while my.dat is read: saving stays blocked, and the player learns of the backup.
    auto failed = [&](std::string message) -> std::optional<std::string> {
        if (!data.defs.shared())
            work_out_facts(data.defs.own());  // of the rows that were read; shared rows have theirs
        if (reading == &my_dat) {
            data.unreadable_save = message;
            message += backup_hint(data);
        }
        return message;
    };
    try {
        {
            std::string bytes = read_regular_file(my_dat, data_file_limit);
            text_reader in(bytes, my_dat.string());
            read_save(in, data.save_data);  // spare texts stay raw so that they are written back as read
            data.written_save.clear();
            // A damaged record is kept as it is, like one that cannot be read: a save of what was made
            // of it would pass its checksum and, a save later, replace the last good backup too.
            if (save_was_cut_short(in)) {
                data.unreadable_save = "データが破壊されています: " + my_dat.string() +
                                       " は途中で切れています（" + std::to_string(save_line_count) +
                                       " 行に足りません）";
                data.damaged_save = true;
            } else if (!save_is_intact(data.save_data)) {
                data.unreadable_save =
                    "データが破壊されています: " + my_dat.string() + " のチェックサムが合いません";
                data.damaged_save = true;
            } else {
                // These bytes read as a record that passes its checksum: the first save then knows
                // them intact without reading them as a save again.
                data.written_save = std::move(bytes);
                data.written_save_file = my_dat;
            }
        }
        // Each file up to the first that cannot be read: a failure is reported where the file's
        // turn comes, after the files before it were decoded.
        table_files read;
        for (int i = 0; i < table_file_count; ++i) {
            try {
                read[i].bytes = read_regular_file(*files[i], data_file_limit);
            } catch (...) {
                read[i].failure = std::current_exception();
                break;
            }
        }
        // Rows of the program's own are read into in place, as they stand: the rows that no file
        // fills (the last card, the notes) stay theirs.
        if (data.defs.shared()) {
            if (auto rows = shared_rows(files, read)) {
                data.defs = held_tables(std::move(rows));
                return std::nullopt;
            }
        }
        decode_tables(files, read, data.defs.own(), reading);
    } catch (const io_error& e) {
        return failed(e.what());
    } catch (const std::bad_alloc&) {
        return failed(out_of_memory(*reading, "を読み込めません"));
    } catch (const std::exception& e) {
        return failed("入出力エラー: " + reading->string() + " を読み込めません（" + e.what() + "）");
    }
    tables& defs = data.defs.own();
    write_builtin_rows(defs.card_table);
    work_out_facts(defs);
    return std::nullopt;
}

namespace {

// Said after a failed save's own message while a duel's result waits to be saved.
constexpr std::string_view unsaved_result_note =
    "\nデュエルの結果をセーブできなかったので、結果はいまこのプログラムの中にだけあります（相手のプログラム"
    "は自分の側をセーブしています）。このあともセーブのたびに書き込みを試みます（デッキ構築の「BACK」でも"
    "試せます）。セーブできないままプログラムを閉じると、この結果は失われます。";

// save_player's writes, for a record that may be saved.
std::optional<std::string> write_player_files(game_data& data, std::string& rank_l) {
    // Each path worked out once: building one costs more than most of what is written.
    const std::filesystem::path& my_dat = data.save_path();
    const std::filesystem::path target = save_target_of(my_dat);
    const std::filesystem::path backup = backup_of(target);
    const std::filesystem::path& record = data.record_path();
    const std::filesystem::path* writing = &my_dat;  // the file a failure names
    std::optional<std::string> notice;               // what happened to my.dat.bak, when unusual
    data.backup_notice.reset();
    try {
        {
            // Worked on a copy: until my.dat is safely replaced, the record in memory (its checksum
            // included) must still describe the file on disk.
            tmy saved = data.save_data;
            std::string bytes = save_file_bytes(saved);
            writing = &backup;
            // Compared as text: both come from save_target_of, and a miss only costs reading the file.
            const bool wrote_target = data.written_save_file.native() == target.native();
            notice = back_up_old_save(target, backup, wrote_target ? data.written_save : std::string_view());
            writing = &my_dat;
            data.written_save.clear();
            write_file_atomically(my_dat, bytes);
            data.unsaved_result = false;
            data.save_data.checksum = saved.checksum;
            if (reads_back_as_written(saved)) {
                data.written_save = std::move(bytes);
                data.written_save_file = target;
            }
        }
        writing = &record;
        std::string line = rank_line(data.save_data);
        const std::string record_text = record_export_sjis(data.save_data);
        rank_l = std::move(line);
        write_file_atomically(record, record_text);
    } catch (const io_error& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return out_of_memory(*writing, "に書き込めません");
    } catch (const std::exception& e) {
        return "入出力エラー: " + writing->string() + " に書き込めません（" + e.what() + "）";
    }
    // Told once while it stays the same, not at every save.
    if (notice && *notice != data.backup_told)
        data.backup_notice = notice;
    data.backup_told = notice.value_or(std::string());
    remove_stale_files_of(target, backup, record);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> damaged_save_notice(const game_data& data) {
    if (!data.unreadable_save || !data.damaged_save)
        return std::nullopt;
    return *data.unreadable_save +
           "\nこのセーブは上書きせずに元のまま残します。このまま遊んでもセーブはせず、デュエルもできません。" +
           backup_hint(data);
}

std::optional<std::string> save_player(game_data& data, std::string& rank_l) {
    if (data.unreadable_save) {
        return "セーブしていません: " + data.save_path().string() +
               (data.damaged_save ? " は起動時に壊れていた" : " は起動時に読み込めなかった") +
               "ので、上書きせずに元のまま残しています。\n" + *data.unreadable_save + backup_hint(data);
    }
    auto error = write_player_files(data, rank_l);
    if (error && data.unsaved_result) {
        *error += unsaved_result_note;
    }
    return error;
}

std::optional<std::string> check_before_duel(const game_data& data) {
    // The record as it stands is no player's record: the deck is the least of it.
    if (data.unreadable_save && data.damaged_save)
        return "データが破壊されています" + backup_hint(data);
    if (data.unreadable_save)
        return "デュエルできません: " + data.save_path().string() + " を起動時に読み込めませんでした。\n" +
               *data.unreadable_save + backup_hint(data);
    for (int32_t slot : data.save_data.deck) {
        if (slot == -1)
            return "デッキが10枚に足りていません";
    }
    if (!save_is_intact(data.save_data))
        return "データが破壊されています" + backup_hint(data);
    // The total worked out with the rows: a program's card table does not change after the load.
    if (data.defs->facts.card_total != expected_card_table_total)
        return "データが破壊されています";
    return std::nullopt;
}

}  // namespace lumare
