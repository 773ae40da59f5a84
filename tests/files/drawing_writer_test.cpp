// The writer: file layouts worked out by hand, round trips through the
// reader in both byte orders, the group only, and saves that fail part way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "base/messages.h"
#include "store/record_changes.h"
#include "base/shutdown.h"
#include "files/drawing_writer.h"
#include "files/file_commands.h"
#include "platform/core/file_checks.h"
#include "platform/core/forks.h"
#include "platform/core/process.h"
#include "store/levels.h"
#include "store/strings.h"
#include "store/undo.h"
#include "tests/files/reader_fixture.h"
#include "tests/support/session.h"

namespace drav::test {
namespace {

std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ObjectRec file_record(const std::vector<std::uint8_t>& b, int n) {
    ObjectRec r{};
    std::memcpy(r.b, b.data() + n * 128, 128);
    return r;
}

class Writer : public Reader {
protected:
    void SetUp() override {
        Reader::SetUp();
        savegroup = 0;
        dosfile = 0;
        save_before_rename = nullptr;
        save_after_rename = nullptr;
        plat::fail_writes_after(-1);
        GetMyLocalCString(current_drawing.name, tbl_names, 1);
        current_drawing.ref = FSRef{};
    }
    void TearDown() override {
        save_before_rename = nullptr;
        save_after_rename = nullptr;
        plat::fail_writes_after(-1);
        plat::fail_folder_syncs(false);
        plat::allow_changes();
        Reader::TearDown();
    }

    // every_kind_drawing, with a second symbol placed twice and a third placed never.
    static DrawingFile fixture() {
        DrawingFile d = every_kind_drawing();
        d.objects.push_back(symbol_ref(0, 20, 20));
        d.objects.push_back(symbol_ref(0, 25, 20));
        const int twice = d.add_symbol("LIB", 4, {line_record(0, 0, 1, 1)}, 3);
        d.add_symbol("LIB", 5, {line_record(0, 0, 5, 5)}, 3);
        // The ctrl numbers shift as objects were added after the first symbol's reference.
        const int first_ctrl = d.first_ctrl_record();
        set_rec_i16(d.objects[9], sym::ctrl, static_cast<std::int16_t>(first_ctrl));
        set_rec_i16(d.objects[10], sym::ctrl, static_cast<std::int16_t>(first_ctrl + 1));
        set_rec_i16(d.objects[11], sym::ctrl, static_cast<std::int16_t>(first_ctrl + 1));
        (void)twice;
        return d;
    }

    int save_as(const char* name) {
        FSRef file;
        return save(FSRef{scratch_dir()}, name, &file);
    }
};

TEST_F(Writer, TheFileLayoutIsAsWorkedOutByHand) {
    ASSERT_EQ(open(fixture()), 1);
    const std::vector<ObjectRec> before = objects();
    ASSERT_EQ(save_as("out.drw"), 1);
    const auto b = bytes_of(scratch_dir() / "out.drw");
    // S = header + 6 settings + named window + plot specification = 9; O = 12 records
    // (the text's tail included); K = 2 (the symbol placed never was not kept
    // by the read); P = 2 + 1. 26 records, padded to a multiple of four: 28.
    ASSERT_EQ(b.size(), 28u * 128);
    const ObjectRec head = file_record(b, 0);
    EXPECT_EQ(rec_i16(head, hdr::version), 70);
    EXPECT_EQ(rec_i16(head, hdr::first_slot), 9);
    EXPECT_EQ(rec_i16(head, hdr::object_count), 12);
    EXPECT_EQ(rec_i16(head, hdr::ctrl_count), 2);
    EXPECT_EQ(rec_i16(head, hdr::piece_count), 3);
    EXPECT_STREQ(rec_str(file_record(b, 7), nwin::name), "Plan");
    EXPECT_STREQ(rec_str(file_record(b, 8), pspec::name), "A4");
    // References name the file's control records 21 and 22; those point at
    // pieces 23 and 25 and count their users.
    EXPECT_EQ(rec_i16(file_record(b, 9 + 9), sym::ctrl), 21);
    EXPECT_EQ(rec_i16(file_record(b, 9 + 10), sym::ctrl), 22);
    EXPECT_EQ(rec_i16(file_record(b, 9 + 11), sym::ctrl), 22);
    EXPECT_EQ(rec_i16(file_record(b, 21), sctl::first_piece), 23);
    EXPECT_EQ(rec_i16(file_record(b, 21), sctl::users), 1);
    EXPECT_EQ(rec_i16(file_record(b, 22), sctl::first_piece), 25);
    EXPECT_EQ(rec_i16(file_record(b, 22), sctl::users), 2);
    EXPECT_EQ(rec_word0(file_record(b, 23)) & w0_first_piece, w0_first_piece);
    EXPECT_EQ(rec_word0(file_record(b, 24)) & w0_first_piece, 0);
    EXPECT_EQ(rec_kind(file_record(b, 26)), rk_empty);
    // The workfile kept its own numbers.
    const std::vector<ObjectRec> after = objects();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(same(after[i], before[i])) << i;
    EXPECT_EQ(needtosave, 0);
    // A native file is typed and carries the level names.
    std::uint32_t type = 0, creator = 0;
    ASSERT_EQ(plat::get_type_creator(FSRef{scratch_dir() / "out.drw"}, &type, &creator), plat::noErr);
    EXPECT_EQ(type, four_cc("2D  "));
    EXPECT_EQ(creator, four_cc("DRAV"));
    plat::ResourceFork fork;
    ASSERT_EQ(fork.load(FSRef{scratch_dir() / "out.drw"}), plat::noErr);
    EXPECT_NE(fork.find(four_cc("LEVL"), 128), nullptr);
}

TEST_F(Writer, NativeAndPcSavesReopenWithTheSameRecords) {
    struct Case {
        const char* name;
        bool pc;
    };
    for (const Case c : {Case{"round.drw", false}, Case{"round.2d", true}}) {
        ASSERT_EQ(open(fixture()), 1);
        const std::vector<ObjectRec> before = objects();
        std::vector<ObjectRec> views;
        for (int n = 0; n < first_object_slot; ++n) views.push_back(record(n));
        const ObjectRec ctrl4 = worklib(4), ctrl5 = worklib(5);
        dosfile = c.pc;
        ASSERT_EQ(save_as(c.name), 1) << c.name;
        dosfile = 0;
        EXPECT_EQ(plat::file_exists(plat::companion_ref(FSRef{scratch_dir() / c.name})), !c.pc) << c.name;
        EXPECT_EQ(drawing_file_format(FSRef{scratch_dir() / c.name}), c.pc ? format_pc : format_native);
        ASSERT_EQ(open_raw(scratch_dir() / c.name, c.pc), 1) << c.name;
        const std::vector<ObjectRec> after = objects();
        ASSERT_EQ(after.size(), before.size()) << c.name;
        for (std::size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(same(after[i], before[i])) << c.name << " " << i;
        for (int n = 7; n < first_object_slot; ++n) EXPECT_TRUE(same(record(n), views[n])) << c.name << " " << n;
        EXPECT_TRUE(same(worklib(4), ctrl4)) << c.name;
        EXPECT_TRUE(same(worklib(5), ctrl5)) << c.name;
    }
}

TEST_F(Writer, AnEmptyDrawingIsSevenRecordsPaddedToEight) {
    ASSERT_EQ(save_as("empty.drw"), 1);
    const auto b = bytes_of(scratch_dir() / "empty.drw");
    ASSERT_EQ(b.size(), 8u * 128);
    const ObjectRec head = file_record(b, 0);
    EXPECT_EQ(rec_i16(head, hdr::first_slot), 7);
    EXPECT_EQ(rec_i16(head, hdr::object_count), 0);
    EXPECT_EQ(rec_i16(head, hdr::ctrl_count), 0);
    EXPECT_EQ(rec_i16(head, hdr::piece_count), 0);
}

TEST_F(Writer, AValidSymbolNobodyPlacesIsWrittenWithNoUsers) {
    ASSERT_EQ(open(fixture()), 1);
    // The symbol placed twice loses its placements but stays valid.
    for (int n : {46, 47}) {
        get_info(static_cast<std::int16_t>(n));
        ASSERT_EQ(obj_kind(info), ok_symbol);
        set_rec_word0_bits(info, w0_live, false);
        modified = 1;
    }
    nomore_info();
    ObjectRec c = worklib(5);
    set_rec_i16(c, sctl::users, 0);
    ASSERT_EQ(put_ctrlrec(5, c), 1);
    ASSERT_EQ(save_as("unused.drw"), 1);
    const auto b = bytes_of(scratch_dir() / "unused.drw");
    EXPECT_EQ(rec_i16(file_record(b, 0), hdr::ctrl_count), 2);
    EXPECT_EQ(rec_i16(file_record(b, 0), hdr::object_count), 10);
    EXPECT_EQ(rec_i16(file_record(b, 9 + 10 + 1), sctl::users), 0);
}

TEST_F(Writer, TheGroupOnlyHoldsItsObjectsAndTheSymbolsTheyPlace) {
    ASSERT_EQ(open(fixture()), 1);
    // The group: the line, the text (its tail is not marked) and one of the two references.
    for (int n : {36, 39, 46}) put_in_group(n, 1);
    savegroup = 1;
    ASSERT_EQ(save_as("group.drw"), 1);
    savegroup = 0;
    const auto b = bytes_of(scratch_dir() / "group.drw");
    const ObjectRec head = file_record(b, 0);
    EXPECT_EQ(rec_i16(head, hdr::object_count), 4);  // line, text, tail, reference
    EXPECT_EQ(rec_i16(head, hdr::ctrl_count), 1);
    EXPECT_EQ(rec_i16(head, hdr::piece_count), 1);
    EXPECT_EQ(rec_kind(file_record(b, 9 + 2)), rk_text_tail);
    EXPECT_EQ(rec_i16(file_record(b, 9 + 3), sym::ctrl), 13);
    EXPECT_EQ(rec_i16(file_record(b, 13), sctl::number), 4);
    EXPECT_EQ(rec_i16(file_record(b, 13), sctl::users), 1);
    EXPECT_EQ(rec_i16(file_record(b, 13), sctl::first_piece), 14);
    EXPECT_EQ(rec_f64(file_record(b, 14), line::dx), 1);
}

TEST_F(Writer, SavingOverTheOpenFileWorksAndKeepsItOpen) {
    ASSERT_EQ(open(fixture()), 1);
    current_drawing.ref = FSRef{path()};
    std::strcpy(current_drawing.name, "plan.drw");
    store(line(7, 7, 1, 1));
    ASSERT_EQ(save_as("plan.drw"), 1);
    EXPECT_GT(currentdrawingRefNum, 0);
    EXPECT_EQ(plat::open_file_ref(currentdrawingRefNum).path, path());
    const auto b = bytes_of(path());
    EXPECT_EQ(rec_i16(file_record(b, 0), hdr::object_count), 13);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(scratch_dir()))
        if (e.path().filename().string().find(".saving") != std::string::npos) ++files;
    EXPECT_EQ(files, 0);
}

TEST_F(Writer, APcSaveOverANativeFileTakesItsCompanionAway) {
    ASSERT_EQ(open(fixture()), 1);
    ASSERT_EQ(save_as("both.2d"), 1);
    const FSRef file{scratch_dir() / "both.2d"};
    ASSERT_TRUE(plat::file_exists(plat::companion_ref(file)));
    EXPECT_EQ(drawing_file_format(file), format_native);
    dosfile = 1;
    ASSERT_EQ(save_as("both.2d"), 1);
    dosfile = 0;
    EXPECT_FALSE(plat::file_exists(plat::companion_ref(file)));
    EXPECT_EQ(drawing_file_format(file), format_pc);
}

// FNV-1a 64 as its definition gives it, independent of the writer's.
std::uint64_t fnv1a_64(const std::vector<std::uint8_t>& b) {
    std::uint64_t h = 14695981039346656037ULL;
    for (std::uint8_t c : b) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::uint64_t be64(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = v << 8 | b[at + i];
    return v;
}

std::string level_name(int n) {
    char buf[level_name_bytes];
    return get_LevelName(n, buf);
}

void name_level(int n, const char* name) {
    char buf[level_name_bytes];
    std::strcpy(buf, name);
    set_LevelName(n, buf);
}

TEST_F(Writer, ANativeSaveStampsItsCompanionWithTheDataFilesLengthAndHash) {
    ASSERT_EQ(open(fixture()), 1);
    store(line(3.25, -1.5, 2.75, 4.125));
    ASSERT_EQ(save_as("stamped.drw"), 1);
    const FSRef file{scratch_dir() / "stamped.drw"};
    const auto b = bytes_of(file.path);
    ASSERT_EQ(b.size(), 28u * 128);
    plat::AppleDouble ad;
    ASSERT_EQ(plat::read_companion(file, &ad), plat::noErr);
    const plat::AppleDoubleEntry* stamp = ad.find(0x80445256);
    ASSERT_NE(stamp, nullptr);
    ASSERT_EQ(stamp->data.size(), 20u);
    EXPECT_EQ(be64(stamp->data, 0) >> 32, 1u);  // the stamp's form
    EXPECT_EQ(be64(stamp->data, 4), b.size());
    EXPECT_EQ(be64(stamp->data, 12), fnv1a_64(b));
    // The other entries are still there for every reader.
    EXPECT_NE(ad.find(plat::ad_finder_info), nullptr);
    EXPECT_NE(ad.find(plat::ad_resource_fork), nullptr);
}

// Saves A and B of one drawing under one name, level 5 named differently in
// each, then puts one companion beside B's records as a stop between the two
// renames (or a copy of the pair) leaves them.
TEST_F(Writer, AReadTakesTheLevelNamesOnlyFromACompanionThatIsTheDataFilesOwn) {
    enum class Beside { a_companion, b_companion, b_without_stamp };
    struct Case {
        const char* what;
        Beside beside;
        bool names_of_b;  // else the default names
    };
    const Case cases[] = {
        {"the companion of an earlier save", Beside::a_companion, false},
        {"its own companion", Beside::b_companion, true},
        {"its own companion without a stamp, as older programs write it", Beside::b_without_stamp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open(fixture()), 1);
        const std::string default5 = level_name(5);
        const FSRef file{scratch_dir() / "pair.drw"};
        const FSRef companion = plat::companion_ref(file);
        name_level(5, "Walls A");
        ASSERT_EQ(save_as("pair.drw"), 1);
        const auto companion_a = bytes_of(companion.path);
        name_level(5, "Walls B");
        store(line(-4.5, 2.25, 1.75, -3.5));
        ASSERT_EQ(save_as("pair.drw"), 1);
        const auto data_b = bytes_of(file.path);
        if (c.beside == Beside::a_companion) {
            std::ofstream out(companion.path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(companion_a.data()),
                      static_cast<std::streamsize>(companion_a.size()));
        } else if (c.beside == Beside::b_without_stamp) {
            plat::AppleDouble ad;
            ASSERT_EQ(plat::read_companion(file, &ad), plat::noErr);
            std::erase_if(ad.entries, [](const plat::AppleDoubleEntry& e) { return e.id >= 0x80000000u; });
            ASSERT_EQ(plat::write_companion(file, ad), plat::noErr);
        }
        closesegs();
        name_level(5, "Something else");
        ASSERT_EQ(open_raw(file.path, false), 1);
        // B's records whatever the companion: the fixture's 12 and the line.
        EXPECT_EQ(number_of_objects, first_object_slot + 13);
        EXPECT_EQ(rec_f64(record(first_object_slot + 12), obj::ref_x), -4.5);
        EXPECT_EQ(level_name(5), c.names_of_b ? "Walls B" : default5);
        EXPECT_EQ(bytes_of(file.path), data_b);
        EXPECT_TRUE(answers().done());
        closesegs();
    }
}

// A name of 253 bytes is the longest with room for `._` + name beside it:
// up to there a drawing saves with its level names and leaves nothing else
// behind; 254 and 255 bytes are refused before anything is written.
TEST_F(Writer, LongNamesSaveWithTheirCompanionUpTo253BytesAndAreRefusedAbove) {
    const struct {
        std::size_t bytes;
        bool saves;
    } cases[] = {{245, true}, {246, true}, {253, true}, {254, false}, {255, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // "Ground floor " and x's to make up the length, then ".drw".
        std::string name = "Ground floor ";
        name += std::string(c.bytes - name.size() - 4, 'x') + ".drw";
        ASSERT_EQ(name.size(), c.bytes);
        const std::filesystem::path folder = scratch_dir() / "long names";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_EQ(open(fixture()), 1);
        name_level(7, "Beams");
        store(line(2.5, -1.25, 9.75, 3.5));
        if (!c.saves) answers().expect("at most 253 bytes");
        FSRef saved;
        ASSERT_EQ(save(FSRef{folder}, name.c_str(), &saved), c.saves ? 1 : 0);
        EXPECT_TRUE(answers().done());
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename());
        std::sort(left.begin(), left.end());
        if (!c.saves) {
            EXPECT_TRUE(left.empty()) << left.front();
            closesegs();
            continue;
        }
        EXPECT_EQ(left, (std::vector<std::string>{"._" + name, name}));
        closesegs();
        name_level(7, "Something else");
        ASSERT_EQ(open_raw(folder / name, false), 1);
        EXPECT_EQ(level_name(7), "Beams");
        EXPECT_EQ(number_of_objects, first_object_slot + 13);
        closesegs();
    }
}

// A save stopped at each of its steps, as a kill would stop it: the next
// open shows the old drawing or the new one, each with its own level names
// (a PC file has none), and nothing of the save is left beside it.
TEST_F(Writer, AStopAtAnyStepOfASaveLeavesTheOldOrTheNewDrawingWithItsOwnCompanion) {
    struct Case {
        const char* what;
        const char* name;
        bool pc;
        int stop_after;  // 0 before the renames, 1 after the first, 2 after the second
        bool new_drawing;
    };
    const Case cases[] = {
        {"before the renames", "plan.drw", false, 0, false},
        {"after the data file's rename", "plan.drw", false, 1, true},
        {"after the companion's rename", "plan.drw", false, 2, true},
        {"PC over a native file, after the data file's rename", "plan.2d", true, 1, true},
        {"PC over a native file, after the old companion went", "plan.2d", true, 2, true},
        {"a first save, after the data file's rename", "first.drw", false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open(fixture()), 1);
        const std::string default5 = level_name(5);
        name_level(5, "Walls A");
        const bool first = std::strcmp(c.name, "first.drw") == 0;
        if (!first) {
            ASSERT_EQ(save_as(c.name), 1);
        }
        name_level(5, "Walls B");
        store(line(-4.5, 2.25, 1.75, -3.5));
        dosfile = c.pc ? 1 : 0;
        static int stop_after = 0;
        stop_after = c.stop_after;
        if (stop_after == 0) save_before_rename = [] { plat::exit_process(9); };
        save_after_rename = [](int renamed) {
            if (renamed == stop_after) plat::exit_process(9);
        };
        const std::optional<int> status = exit_status_of([&] { save_as(c.name); });
        save_before_rename = nullptr;
        save_after_rename = nullptr;
        dosfile = 0;
        EXPECT_EQ(status, 9);
        closesegs();
        name_level(5, "Something else");
        const FSRef file{path(c.name)};
        const int format = drawing_file_format(file);
        EXPECT_EQ(format, c.pc && c.new_drawing ? format_pc : format_native);
        ASSERT_EQ(open_raw(file.path, format == format_pc), 1);
        EXPECT_EQ(number_of_objects, first_object_slot + (c.new_drawing ? 13 : 12));
        EXPECT_EQ(level_name(5), !c.new_drawing ? "Walls A" : c.pc ? default5 : "Walls B");
        for (const std::string& left : {"." + std::string(c.name) + ".saving", "._." + std::string(c.name) + ".saving"})
            EXPECT_FALSE(std::filesystem::exists(scratch_dir() / left)) << left;
        closesegs();
        std::filesystem::remove(file.path);
        std::filesystem::remove(plat::companion_ref(file).path);
    }
}

// A save keeps the permission bits of the file it replaces, for the data
// file and its companion; a new file is as the umask makes it.
TEST_F(Writer, ASaveKeepsThePermissionsOfTheFileItReplaces) {
    struct Case {
        const char* what;
        mode_t before;  // 0: no file yet
        mode_t umask;
        mode_t after;
    };
    const Case cases[] = {
        {"a private drawing", 0600, 022, 0600},
        {"a drawing its group may read", 0640, 077, 0640},
        {"a new drawing under umask 027", 0, 027, 0640},
    };
    const FSRef file{path("kept.drw")};
    const auto mode_of = [](const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(file.path);
        std::filesystem::remove(plat::companion_ref(file).path);
        ASSERT_EQ(open(fixture()), 1);
        if (c.before) {
            ASSERT_EQ(save_as("kept.drw"), 1);
            ::chmod(file.path.c_str(), c.before);
            ::chmod(plat::companion_ref(file).path.c_str(), c.before);
        }
        store(line(1.5, -2.25, 3.75, 0.5));
        const mode_t was = ::umask(c.umask);
        const int saved = save_as("kept.drw");
        ::umask(was);
        ASSERT_EQ(saved, 1);
        EXPECT_EQ(mode_of(file.path), c.after);
        EXPECT_EQ(mode_of(plat::companion_ref(file).path), c.after);
        closesegs();
    }
}

// A shared drawing keeps its group (660 owner:users stays so, whatever the
// saver's own group); where the saver may not give files to that group the
// file gets theirs, and the save says so.
TEST_F(Writer, ASaveKeepsTheGroupOfASharedDrawingOrSaysItCouldNot) {
    const gid_t own = ::getegid(), shared = own == 100 ? 1 : 100;
    const std::string own_name = ::getgrgid(own) ? ::getgrgid(own)->gr_name : std::to_string(own);
    const std::string shared_name = ::getgrgid(shared) ? ::getgrgid(shared)->gr_name : std::to_string(shared);
    const FSRef file{path("shared.drw")};
    const auto group_of = [](const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_gid;
    };
    for (const bool member : {true, false}) {
        SCOPED_TRACE(member ? "the saver may give files to the group" : "the saver is not one of the group");
        ASSERT_EQ(open(fixture()), 1);
        ASSERT_EQ(save_as("shared.drw"), 1);
        for (const auto& p : {file.path, plat::companion_ref(file).path}) {
            if (::chown(p.c_str(), static_cast<uid_t>(-1), shared) != 0)
                GTEST_SKIP() << "cannot give a file to group " << shared;
            ::chmod(p.c_str(), 0660);
        }
        store(line(-4.5, 2.25, 3.125, 7.75));
        plat::refuse_group_changes(!member);
        if (!member) answers().expect("\"" + own_name + "\" instead of \"" + shared_name + "\"");
        const int saved = save_as("shared.drw");
        plat::refuse_group_changes(false);
        ASSERT_EQ(saved, 1);
        EXPECT_TRUE(answers().done());
        for (const auto& p : {file.path, plat::companion_ref(file).path})
            EXPECT_EQ(group_of(p), member ? shared : own) << p;
        closesegs();
    }
}

// A drawing opened through a symbolic link is saved into the file the link
// leads to, with the companion beside that file; the link stays a link.
TEST_F(Writer, SavingThroughALinkWritesTheFileItLeadsTo) {
    std::filesystem::create_directories(scratch_dir() / "real");
    const std::filesystem::path real = scratch_dir() / "real" / "plan-v2.drw", link = path("plan-link.drw");
    fixture().write(real);
    std::filesystem::create_symlink("real/plan-v2.drw", link);
    ASSERT_EQ(open_raw(link, false), 1);
    name_level(5, "Via the link");
    store(line(-2.5, 1.25, 4.5, 3.75));
    ASSERT_EQ(save_as("plan-link.drw"), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "real/plan-v2.drw");
    EXPECT_EQ(rec_i16(file_record(bytes_of(real), 0), hdr::object_count), 13);
    EXPECT_FALSE(std::filesystem::exists(path("._plan-link.drw")));
    closesegs();
    name_level(5, "Something else");
    ASSERT_EQ(open_raw(link, false), 1);
    EXPECT_EQ(number_of_objects, first_object_slot + 13);
    EXPECT_EQ(level_name(5), "Via the link");
}

// Another program (or another Dravelin) wrote the drawing's file after it
// was opened, or took it away: a save over it asks first, saying which, and
// Cancel leaves the file as they left it and the drawing unsaved.
TEST_F(Writer, ASaveOverAFileChangedOnDiskAsksFirst) {
    struct Case {
        const char* what;
        bool removed;  // else written anew
        std::string asked;
    };
    const Case cases[] = {
        {"written by another program", false, "The drawing's file was changed on disk"},
        {"removed", true,
         "The drawing's file \"plan.drw\" is no longer in the folder " + scratch_dir().string() +
             ": it was removed, moved or renamed since Dravelin opened or saved it. Save this drawing there again?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(open(fixture()), 1);
        store(line(0.5, 0.25, 6.5, -1.75));
        if (c.removed) {
            std::filesystem::remove(path());
        } else {
            DrawingFile theirs_drawing;
            theirs_drawing.default_settings(8);
            theirs_drawing.objects.push_back(line_record(10, 20, 30, -5));
            theirs_drawing.write(path());
        }
        const auto theirs = c.removed ? std::vector<std::uint8_t>{} : bytes_of(path());
        answers().expect(c.asked, 2);
        EXPECT_EQ(save_as("plan.drw"), 0);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(std::filesystem::exists(path()), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(bytes_of(path()), theirs);
        }
        EXPECT_EQ(needtosave, 1);
        answers().expect(c.asked, 1);
        EXPECT_EQ(save_as("plan.drw"), 1);
        EXPECT_TRUE(answers().done());
        EXPECT_EQ(rec_i16(file_record(bytes_of(path()), 0), hdr::object_count), 13);
        // Its own save is what it knows now: the next asks nothing.
        store(line(2, 2, 1, 1));
        EXPECT_EQ(save_as("plan.drw"), 1);
        EXPECT_EQ(rec_i16(file_record(bytes_of(path()), 0), hdr::object_count), 14);
        closesegs();
    }
}

// Leftovers of a save stopped before its renames: its data file, its
// companion and the companion's own temporary.
TEST_F(Writer, WhatAStoppedSaveLeftBesideADrawingGoesWhenItIsOpenedOrSaved) {
    const char* const leftovers[] = {".plan.drw.saving", "._.plan.drw.saving", "._.plan.drw.saving.tmp"};
    const auto leave = [&] {
        for (const char* name : leftovers) std::ofstream(scratch_dir() / name) << "left by a stopped save";
    };
    const auto left = [&] {
        int n = 0;
        for (const char* name : leftovers) n += std::filesystem::exists(scratch_dir() / name) ? 1 : 0;
        return n;
    };
    fixture().write(path());
    leave();
    // Another drawing's open leaves them alone.
    fixture().write(path("other.drw"));
    ASSERT_EQ(open_raw(path("other.drw"), false), 1);
    EXPECT_EQ(left(), 3);
    closesegs();
    ASSERT_EQ(open_raw(path(), false), 1);
    EXPECT_EQ(left(), 0);
    leave();
    ASSERT_EQ(save_as("plan.drw"), 1);
    EXPECT_EQ(left(), 0);
}

// Each failure leaves the old file and its companion byte for byte, the
// drawing unsaved, the workfile kept, and the user told.
class FailedSave : public Writer {
protected:
    void SetUp() override {
        Writer::SetUp();
        start();
    }
    // plan.drw opened with its companion, one line added since.
    void start() {
        ASSERT_EQ(open(fixture()), 1);
        current_drawing.ref = FSRef{path()};
        std::strcpy(current_drawing.name, "plan.drw");
        old_data_ = bytes_of(path());
        plat::set_type_creator(FSRef{path()}, four_cc("2D  "), four_cc("DRAV"));
        old_companion_ = bytes_of(plat::companion_ref(FSRef{path()}).path);
        store(line(7, 7, 1, 1));
        ASSERT_EQ(needtosave, 1);
        keep_workfile = 0;
    }
    // plan.drw opened anew, with nothing of an earlier save (or copy.drw) left.
    void start_again() {
        closesegs();
        for (const char* left : {"plan.drw", "._plan.drw", "copy.drw", "._copy.drw"})
            std::filesystem::remove_all(path(left));
        start();
        answers().reset();
    }
    void expect_untouched() {
        EXPECT_EQ(bytes_of(path()), old_data_);
        EXPECT_EQ(bytes_of(plat::companion_ref(FSRef{path()}).path), old_companion_);
        EXPECT_EQ(needtosave, 1);
    }
    void expect_told_and_kept(int result) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(keep_workfile, 1);
        EXPECT_TRUE(answers().done());
        expect_untouched();
    }
    std::vector<std::uint8_t> old_data_, old_companion_;
};

TEST_F(FailedSave, AFullDiskPartWay) {
    answers().expect("the disk is full");
    plat::fail_writes_after(1000);
    const int result = save_as("plan.drw");
    plat::fail_writes_after(-1);
    expect_told_and_kept(result);
    EXPECT_EQ(last_save_error, plat::dskFulErr);
}

// The disk fills after the records and the companion's type and creator
// (70 bytes: a 26-byte header, one 12-byte entry, 32 bytes of finder
// information), while the level names are written.
TEST_F(FailedSave, AFullDiskWhileTheCompanionIsWrittenSaysTheDiskIsFull) {
    std::string records;
    ASSERT_EQ(makefile(&records), 1);
    close_symbusers();
    answers().expect("the disk is full");
    plat::fail_writes_after(static_cast<std::int64_t>(records.size()) + 70);
    const int result = save_as("plan.drw");
    plat::fail_writes_after(-1);
    expect_told_and_kept(result);
    EXPECT_EQ(last_save_error, plat::dskFulErr);
}

TEST_F(FailedSave, AReadOnlyFolder) {
    const auto folder = scratch_dir();
    bool locked = false;
    if (geteuid() == 0) {
        // Permissions do not stop root; an immutable folder does.
        locked = std::system(("chattr +i '" + folder.string() + "' 2>/dev/null").c_str()) == 0;
    } else {
        locked = ::chmod(folder.c_str(), 0555) == 0;
    }
    if (!locked) GTEST_SKIP() << "this file system cannot make a folder read-only";
    answers().expect("may not change");
    const int result = save_as("plan.drw");
    if (geteuid() == 0) std::system(("chattr -i '" + folder.string() + "'").c_str());
    else ::chmod(folder.c_str(), 0755);
    expect_told_and_kept(result);
}

// A place nobody may change: one alert, the save's; the drawing's file held
// open as before, read-only where it may not be written.
TEST_F(FailedSave, AReadOnlyPlaceGivesOneAlertAndKeepsTheFileHeld) {
    struct Case {
        const char* what;
        bool file_read_only;
    };
    for (const Case c : {Case{"folder and file", true}, Case{"folder only", false}}) {
        SCOPED_TRACE(c.what);
        keep_workfile = 0;
        make_a_change();
        plat::refuse_changes(scratch_dir());
        if (c.file_read_only) plat::refuse_changes(path());
        answers().expect("may not change");
        const int result = save_as("plan.drw");
        const std::int16_t held = currentdrawingRefNum;
        ASSERT_GT(held, 0);
        EXPECT_EQ(plat::open_file_ref(held).path, path());
        // A byte written back as it is: refused only where the file is held read-only.
        std::uint8_t byte = 0;
        std::int64_t done = 0;
        ASSERT_EQ(plat::read_at(held, 3, &byte, 1, &done), plat::noErr);
        EXPECT_EQ(plat::write_at(held, 3, &byte, 1, &done), c.file_read_only ? plat::wPrErr : plat::noErr);
        plat::allow_changes();
        expect_told_and_kept(result);
        EXPECT_EQ(last_save_error, plat::permErr);
        EXPECT_EQ(didsomething, 1);
    }
}

// Save As into a folder that is not there names the folder as it was
// given, and speaks of no file on disk, as there is none; the opened
// plan.drw stays as it was, and no folder is made.
TEST_F(FailedSave, SaveAsIntoAFolderThatIsNotThereNamesTheFolder) {
    struct Case {
        const char* what;
        const char* typed;  // under the scratch folder
        bool group;
        const char* before;  // what is said before the folder
        const char* folder;
        const char* after;
    };
    const Case cases[] = {
        {"a drawing", "Σχέδια/plan-2.drw", false, "The drawing was not saved: the folder \"", "Σχέδια",
         "\" was not found. Your drawing is still open and unsaved."},
        {"a drawing, two folders down", "Έργο 12/Κάτοψη/plan.drw", false, "The drawing was not saved: the folder \"",
         "Έργο 12/Κάτοψη", "\" was not found. Your drawing is still open and unsaved."},
        {"a group", "Σχέδια/group.drw", true, "The group was not saved: the folder \"", "Σχέδια", "\" was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keep_workfile = 0;
        savegroup = c.group ? 1 : 0;
        answers().expect("");
        FSRef file;
        const int result = save_file(FSRef{scratch_dir() / c.typed}, &file);
        savegroup = 0;
        ASSERT_EQ(answers().shown().size(), 1u);
        EXPECT_EQ(answers().shown()[0], c.before + (scratch_dir() / c.folder).string() + c.after);
        expect_told_and_kept(result);
        EXPECT_FALSE(std::filesystem::exists(scratch_dir() / c.folder));
        answers().reset();
    }
}

std::filesystem::path g_blocked;

void put_folder_where_companion_goes() {
    std::filesystem::remove(g_blocked);
    std::filesystem::create_directory(g_blocked);
}

// A folder where the companion goes, there before the save (found before
// anything is replaced) or put there after the data file's rename (the
// drawing written without its level names, and said so). Save writes the
// opened plan.drw, Save As a new copy.drw or Doğru.drw, each companion
// named as it is on disk.
TEST_F(FailedSave, ACompanionThatCannotBePutInPlaceIsSaidAsItIs) {
    struct Case {
        const char* what;
        const char* name;
        bool after_data_rename;
        const char* said;
    };
    const Case cases[] = {
        {"Save, a folder there before", "plan.drw", false,
         "The drawing was not saved: \"._plan.drw\", the name of the file that keeps its level names, is taken by a "
         "folder or another thing that is not a file. The file on disk is as it was before; your drawing is still open "
         "and unsaved."},
        // No file of that name: none is said to be as it was.
        {"Save As, a folder there before", "copy.drw", false,
         "The drawing was not saved: \"._copy.drw\", the name of the file that keeps its level names, is taken by a "
         "folder or another thing that is not a file. Your drawing is still open and unsaved."},
        {"Save As under a name Mac Roman lacks, a folder there before", "Doğru.drw", false,
         "The drawing was not saved: \"._Doğru.drw\", the name of the file that keeps its level names, is taken by "
         "a folder or another thing that is not a file. Your drawing is still open and unsaved."},
        {"Save, the folder put there after the data file's rename", "plan.drw", true,
         "The drawing was written to disk, but not the file beside it that keeps its level names: a folder or another "
         "thing that is not a file has its name. Opened from disk it has the standard level names; your drawing is "
         "still open and unsaved."},
        {"Save As, the folder put there after the data file's rename", "copy.drw", true,
         "The drawing was written to disk, but not the file beside it that keeps its level names: a folder or another "
         "thing that is not a file has its name. Opened from disk it has the standard level names; your drawing is "
         "still open and unsaved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_again();
        g_blocked = plat::companion_ref(FSRef{path(c.name)}).path;
        const bool save_as_copy = std::strcmp(c.name, "plan.drw") != 0;
        if (c.after_data_rename) {
            save_after_rename = [](int renamed) {
                if (renamed == 1) put_folder_where_companion_goes();
            };
        } else {
            put_folder_where_companion_goes();
        }
        answers().expect("");
        // By the file itself, as the save dialog names it.
        FSRef file;
        const int result = save_file(FSRef{path(c.name)}, &file);
        save_after_rename = nullptr;
        EXPECT_EQ(result, 0);
        ASSERT_EQ(answers().shown().size(), 1u);
        EXPECT_EQ(answers().shown()[0], c.said);
        EXPECT_EQ(keep_workfile, 1);
        EXPECT_EQ(needtosave, 1);
        EXPECT_TRUE(std::filesystem::is_directory(g_blocked));
        // The opened pair as it was, but where Save wrote plan.drw itself.
        if (save_as_copy || !c.after_data_rename) {
            EXPECT_EQ(bytes_of(path()), old_data_);
        }
        if (save_as_copy) {
            EXPECT_EQ(bytes_of(plat::companion_ref(FSRef{path()}).path), old_companion_);
            EXPECT_EQ(std::filesystem::exists(path(c.name)), c.after_data_rename);
        }
        // 12 objects opened, the line added: 13.
        if (c.after_data_rename) {
            EXPECT_EQ(rec_i16(file_record(bytes_of(path(c.name)), 0), hdr::object_count), 13);
        }
        for (const auto& e : std::filesystem::directory_iterator(scratch_dir()))
            EXPECT_EQ(e.path().filename().string().find(".saving"), std::string::npos) << e.path();
        // The folder gone, the next save goes through and asks nothing.
        std::filesystem::remove(g_blocked);
        answers().reset();
        EXPECT_EQ(save_file(FSRef{path(c.name)}, &file), 1);
        EXPECT_TRUE(answers().shown().empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(g_blocked));
    }
}

// The companion's temporary taken away after the data file's rename (by
// another program): the words name what went, not a folder that is there.
TEST_F(FailedSave, ACompanionTakenAwayBeforeItsRenameIsSaidAsItIs) {
    for (const char* name : {"plan.drw", "copy.drw"}) {
        SCOPED_TRACE(name);
        start_again();
        save_after_rename = [](int renamed) {
            if (renamed != 1) return;
            for (const auto& e : std::filesystem::directory_iterator(scratch_dir()))
                if (e.path().filename().string().starts_with("._.")) std::filesystem::remove(e.path());
        };
        answers().expect("");
        const int result = save_as(name);
        save_after_rename = nullptr;
        EXPECT_EQ(result, 0);
        ASSERT_EQ(answers().shown().size(), 1u);
        EXPECT_EQ(answers().shown()[0],
                  "The drawing was written to disk, but not the file beside it that keeps its level names: the file "
                  "it had written was taken away from the folder before it could take its name. Opened from disk it "
                  "has the standard level names; your drawing is still open and unsaved.");
        EXPECT_EQ(needtosave, 1);
        // 12 objects opened, the line added: 13.
        EXPECT_EQ(rec_i16(file_record(bytes_of(path(name)), 0), hdr::object_count), 13);
        answers().reset();
        EXPECT_EQ(save_as(name), 1);
        EXPECT_TRUE(answers().shown().empty());
        EXPECT_EQ(plat::companion_pairing(FSRef{path(name)}), plat::Pairing::matches);
    }
}

// Both renames done, the folder's sync fails: the new drawing is in the
// file, which the words say, and the drawing stays unsaved so that Quit
// still asks; the next save, with the disk well again, asks nothing more.
TEST_F(FailedSave, AFolderNotSyncedAfterBothRenamesSaysTheDrawingWasWritten) {
    for (const char* name : {"plan.drw", "copy.drw"}) {
        SCOPED_TRACE(name);
        start_again();
        make_a_change();
        // From the second rename on: the folder's sync that follows it fails.
        save_after_rename = [](int renamed) {
            if (renamed == 2) plat::fail_folder_syncs(true);
        };
        answers().expect("");
        const int result = save_as(name);
        save_after_rename = nullptr;
        plat::fail_folder_syncs(false);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(answers().shown().size(), 1u);
        EXPECT_EQ(answers().shown()[0],
                  "The drawing was written to disk, but the disk did not confirm that it keeps it: the disk failed "
                  "while it was written. Your drawing is still open and unsaved; save it again to be sure of it.");
        EXPECT_EQ(answers().shown()[0].find("as it was before"), std::string::npos);
        // 12 objects opened, the line added: 13, with a companion that is its own.
        EXPECT_EQ(rec_i16(file_record(bytes_of(path(name)), 0), hdr::object_count), 13);
        EXPECT_EQ(plat::companion_pairing(FSRef{path(name)}), plat::Pairing::matches);
        // What makes Quit ask.
        EXPECT_EQ(needtosave, 1);
        EXPECT_EQ(didsomething, 1);
        EXPECT_EQ(keep_workfile, 1);
        answers().reset();
        EXPECT_EQ(save_as(name), 1);
        EXPECT_TRUE(answers().shown().empty());
        EXPECT_EQ(needtosave, 0);
    }
}

// Every error a save may meet is said in words, never as its number.
TEST_F(Writer, ASavesReasonIsSaidInWords) {
    const struct {
        std::int16_t err;
        const char* said;
    } cases[] = {
        {plat::notAFileErr, "a folder or another thing that is not a file has its name"},
        {plat::dupFNErr, "another file took its name meanwhile"},
        {plat::tmfoErr, "too many files are open; close other programs and try again"},
        {plat::loopErr, "its name leads round a loop of symbolic links"},
        {plat::ioErr, "the disk failed while it was written"},
        {plat::eofErr, "the disk failed while it was written"},
    };
    for (const auto& c : cases) EXPECT_EQ(save_reason(c.err), c.said) << c.err;
}

TEST_F(Writer, SaveAsFromAReadOnlyDrawingFileSaysNothingMore) {
    ASSERT_EQ(open(fixture()), 1);
    current_drawing.ref = FSRef{path()};
    std::strcpy(current_drawing.name, "plan.drw");
    plat::refuse_changes(path());
    std::filesystem::create_directories(scratch_dir() / "copies");
    FSRef file;
    const int result = save(FSRef{scratch_dir() / "copies"}, "copy.drw", &file);
    plat::allow_changes();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(answers().shown().empty());
    EXPECT_EQ(plat::open_file_ref(currentdrawingRefNum).path, path());
    EXPECT_EQ(file.path, scratch_dir() / "copies" / "copy.drw");
    EXPECT_EQ(rec_i16(file_record(bytes_of(file.path), 0), hdr::object_count), 12);
}

TEST_F(FailedSave, StoppedBetweenWritingAndRenaming) {
    // The process ends there, as a kill would end it.
    save_before_rename = [] { plat::exit_process(9); };
    const std::optional<int> status = exit_status_of([&] { save_as("plan.drw"); });
    save_before_rename = nullptr;
    EXPECT_EQ(status, 9);
    expect_untouched();
    // What is left is a pair the reader takes: the old drawing.
    closesegs();
    ASSERT_EQ(open_raw(path(), false), 1);
    EXPECT_EQ(number_of_objects, 36 + 12);
}

TEST_F(FailedSave, StoppedInATestIsReportedNeverAsSuccess) {
    answers().expect("stopped before it was complete");
    save_before_rename = [] {};
    expect_told_and_kept(save_as("plan.drw"));
}

// A file numbers its records in 16 signed bits: a reference names its
// control record, a control record its first piece. At the largest sizes a
// start takes (Object size and Symbol size 32767, CtrlSize 200: 32004
// workfile and library records) a drawing can hold more records than that,
// and the last definition's first piece can lie past it.
class LargestSave : public Writer {
protected:
    static constexpr int lines = 29758, run = 1000;
    void SetUp() override {
        Writer::SetUp();
        close_workfile();
        free_selection_sets();
        start_small_drawing(3);
        set_work_sizes(32767, 32767, 200);
        ASSERT_EQ(setup_workfile(), 1);
        ASSERT_EQ(init_selection_sets(), 1);
        ASSERT_EQ(libsize, 32004);
        ASSERT_EQ(ctrlsize, 200);
    }
    // 7 settings, 29758 objects (records 7 to 29764, a text and its
    // continuation among them), control records 29765 to 29767 and three
    // definitions of 1000 slanted lines, STAIR, DOOR and RAIL (pieces from
    // 29768, 30768 and 31768): 32768 records, the last numbered 32767.
    static DrawingFile largest() {
        DrawingFile d;
        d.default_settings(3);
        for (int i = 0; i < lines; ++i)
            d.objects.push_back(line_record(100.5 + 0.75 * (i % 211), -40.25 + 0.5 * (i % 173), 1.5, -0.75));
        ObjectRec text = object_record(ok_text, -7.5, 3.25), tail{};
        set_rec_f32(text, text::char_width, 0.5f);
        set_rec_f32(text, text::char_height, 1);
        EXPECT_EQ(set_text_chars(text, tail, "A text long enough to need its continuation record"), 1);
        set_rec_kind(tail, rk_text_tail);
        d.objects[5] = text;
        d.objects[6] = tail;
        d.objects[0] = symbol_ref(29765, 12.5, -3.25, 2, 2);
        d.objects[14000] = symbol_ref(29766, -60.75, 18.5);
        d.objects[lines - 2] = symbol_ref(29767, 250.25, 90.5, 0.5, 0.5);
        d.objects[lines - 1] = symbol_ref(29767, 251.25, 91.5);
        const char* names[] = {"STAIR", "DOOR", "RAIL"};
        for (int k = 0; k < 3; ++k) {
            std::vector<ObjectRec> pieces;
            for (int j = 0; j < run; ++j) pieces.push_back(line_record(0.25 * j + k, -0.5 * j, 0.75, 0.375));
            d.add_symbol("LIB", 7 + k, pieces, 3);
            set_rec_str(d.ctrls.back(), sctl::symbol, sctl::name_size, names[k]);
        }
        return d;
    }
};

// What a save refuses is a number the file cannot store, not a count of
// records: lines added after the drawing's objects move every control
// record and piece up by as many. Up to 999 the last definition's first
// piece is at most 32767 and the drawing saves and reopens whole, more than
// 32768 records as it may be; at 1000 RAIL's would be 32768 and the save is
// refused, naming it; at 2000 DOOR's would be 32768 too, and both are
// named: the file on disk stays as it was and the drawing as it stands,
// unsaved. What counts is what is written: a group of that
// drawing saves.
TEST_F(LargestSave, ADefinitionPastTheRecordsAFileNumbersIsRefusedAndOneAtThemSavesWhole) {
    const char* const refused =
        "The drawing was not saved: this symbol definition would begin past record 32767, the last one a drawing "
        "file can number (its settings, its objects and the symbol pieces before it come first): \"RAIL\" (LIB). "
        "Delete some objects, then save again. The file on disk is as it was before";
    const char* const refused_two =
        "The drawing was not saved: these symbol definitions would begin past record 32767, the last one a drawing "
        "file can number (its settings, its objects and the symbol pieces before them come first): \"DOOR\" (LIB), "
        "\"RAIL\" (LIB). Delete some objects, then save again. The file on disk is as it was before";
    const struct {
        int added;
        bool group;        // the added lines and the first reference only
        const char* said;  // empty: it saves
        // Saved: the first control record, the three first pieces and the
        // records in the file before its padding.
        int ctrl, first[3], records;
    } cases[] = {
        {0, false, "", 29765, {29768, 30768, 31768}, 32768},
        {1, false, "", 29766, {29769, 30769, 31769}, 32769},
        {999, false, "", 30764, {30767, 31767, 32767}, 33767},
        {1000, false, refused, 0, {}, 0},
        {2000, false, refused_two, 0, {}, 0},
        {1000, true, "", 0, {}, 0},
    };
    const DrawingFile d = largest();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.added << (c.group ? " group" : ""));
        closesegs();
        std::filesystem::remove(path());
        std::filesystem::remove(plat::companion_ref(FSRef{path()}).path);
        answers().reset();
        ASSERT_EQ(open(d), 1);
        ASSERT_EQ(number_of_objects, 36 + lines);
        ASSERT_EQ(last_read.bad_symbols, 0);
        current_drawing.ref = FSRef{path()};
        std::strcpy(current_drawing.name, "plan.drw");
        const auto old_data = bytes_of(path());
        const auto old_companion = bytes_of(plat::companion_ref(FSRef{path()}).path);
        for (int i = 0; i < c.added; ++i) {
            const int n = store(line(-3.5 + 0.25 * i, 7.75, 2, 1.25));
            ASSERT_GE(n, 0);
            if (c.group) put_in_group(n, 1);
        }
        if (c.group) put_in_group(36, 1);
        keep_workfile = 0;
        needtosave = 1;
        if (*c.said) answers().expect(c.said);
        savegroup = c.group;
        const int result = save_as(c.group ? "group.drw" : "plan.drw");
        savegroup = 0;
        if (*c.said) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(answers().done());
            EXPECT_EQ(keep_workfile, 1);
            EXPECT_EQ(needtosave, 1);
            EXPECT_TRUE(bytes_of(path()) == old_data);
            EXPECT_TRUE(bytes_of(plat::companion_ref(FSRef{path()}).path) == old_companion);
            // Nothing of the session went: the added lines are there still.
            EXPECT_EQ(number_of_objects, 36 + lines + c.added);
            EXPECT_EQ(rec_f64(record(36 + lines + c.added - 1), obj::ref_x), -3.5 + 0.25 * (c.added - 1));
            continue;
        }
        ASSERT_EQ(result, 1);
        EXPECT_TRUE(answers().shown().empty()) << answers().shown()[0];
        if (c.group) {
            // 7 settings, 1001 objects, one control record, 1000 pieces: 2009, padded to 2012.
            const auto g = bytes_of(path("group.drw"));
            ASSERT_EQ(g.size(), 2012u * 128);
            EXPECT_EQ(rec_i16(file_record(g, 0), hdr::object_count), 1001);
            EXPECT_EQ(rec_i16(file_record(g, 0), hdr::ctrl_count), 1);
            EXPECT_EQ(rec_i16(file_record(g, 0), hdr::piece_count), 1000);
            EXPECT_EQ(rec_i16(file_record(g, 7), sym::ctrl), 1008);
            EXPECT_EQ(rec_i16(file_record(g, 1008), sctl::first_piece), 1009);
            EXPECT_EQ(rec_f64(file_record(g, 1007), obj::ref_x), -3.5 + 0.25 * 999);
            EXPECT_TRUE(bytes_of(path()) == old_data);
            continue;
        }
        const auto b = bytes_of(path());
        ASSERT_EQ(b.size(), std::size_t((c.records + 3) / 4 * 4) * 128);
        const ObjectRec head = file_record(b, 0);
        EXPECT_EQ(rec_i16(head, hdr::first_slot), 7);
        EXPECT_EQ(rec_i16(head, hdr::object_count), 29758 + c.added);
        EXPECT_EQ(rec_i16(head, hdr::ctrl_count), 3);
        EXPECT_EQ(rec_i16(head, hdr::piece_count), 3000);
        EXPECT_EQ(rec_i16(file_record(b, 7), sym::ctrl), c.ctrl);
        EXPECT_EQ(rec_i16(file_record(b, 7 + 14000), sym::ctrl), c.ctrl + 1);
        EXPECT_EQ(rec_i16(file_record(b, 29763), sym::ctrl), c.ctrl + 2);
        EXPECT_EQ(rec_i16(file_record(b, 29764), sym::ctrl), c.ctrl + 2);
        EXPECT_EQ(rec_kind(file_record(b, 13)), rk_text_tail);
        if (c.added) {
            EXPECT_EQ(rec_f64(file_record(b, c.ctrl - 1), obj::ref_x), -3.5 + 0.25 * (c.added - 1));
        }
        const int users[] = {1, 1, 2};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rec_i16(file_record(b, c.ctrl + k), sctl::first_piece), c.first[k]) << k;
            EXPECT_EQ(rec_i16(file_record(b, c.ctrl + k), sctl::users), users[k]) << k;
            EXPECT_EQ(rec_word0(file_record(b, c.first[k])) & w0_first_piece, w0_first_piece) << k;
        }
        // The last record: RAIL's last line, 0.25 x 999 + 2 across.
        EXPECT_EQ(rec_word0(file_record(b, c.records - 1)) & w0_first_piece, 0);
        EXPECT_EQ(rec_f64(file_record(b, c.records - 1), obj::ref_x), 251.75);
        EXPECT_EQ(rec_f64(file_record(b, c.records - 1), obj::ref_y), -499.5);
        // Reopened, every object and definition is back.
        closesegs();
        ASSERT_EQ(open_raw(path(), false), 1);
        EXPECT_TRUE(answers().shown().empty()) << answers().shown()[0];
        EXPECT_EQ(number_of_objects, 36 + 29758 + c.added);
        EXPECT_EQ(last_read.bad_symbols, 0);
        EXPECT_EQ(rec_i16(record(36), sym::ctrl), 4);
        EXPECT_EQ(rec_i16(record(36 + 14000), sym::ctrl), 5);
        EXPECT_EQ(rec_i16(record(36 + lines - 1), sym::ctrl), 6);
        EXPECT_EQ(rec_f64(record(36 + lines - 2), obj::ref_x), 250.25);
        EXPECT_STREQ(rec_str(worklib(6), sctl::symbol), "RAIL");
        EXPECT_EQ(rec_i16(worklib(6), sctl::first_piece), 2204);
        EXPECT_EQ(rec_i16(worklib(6), sctl::users), 2);
        EXPECT_EQ(rec_f64(worklib(2204 + 999), obj::ref_x), 251.75);
    }
}

// A refusal names the first twelve definitions it could not number and
// counts the rest, so that its alert stays within the screen. STAIR and
// DOOR of 1000 lines, RAIL of 974 and thirteen one-line definitions T01 to
// T13 after them, each placed once: 16 control records (29765 to 29780),
// pieces from 29781, T01 to T13 beginning at 32755 to 32767. Each line added moves one more
// of them past the last record, from T13 down.
TEST_F(LargestSave, TheRefusalNamesTwelveDefinitionsAndCountsTheRest) {
    DrawingFile d;
    d.default_settings(3);
    for (int i = 0; i < lines; ++i) d.objects.push_back(line_record(-20.5 + 0.5 * (i % 97), 3.75 + 0.25 * (i % 89), 1.25, 0.5));
    const struct {
        const char* name;
        int pieces;
    } defs[] = {{"STAIR", 1000}, {"DOOR", 1000}, {"RAIL", 974}};
    for (const auto& def : defs) {
        std::vector<ObjectRec> pieces;
        for (int j = 0; j < def.pieces; ++j) pieces.push_back(line_record(0.5 * j, -0.25 * j, 0.75, 0.375));
        d.add_symbol("LIB", 7 + static_cast<int>(&def - defs), pieces, 3);
        set_rec_str(d.ctrls.back(), sctl::symbol, sctl::name_size, def.name);
    }
    for (int t = 1; t <= 13; ++t) {
        d.add_symbol("LIB", 20 + t, {line_record(1.5 * t, -2.25, 0.5, 1)}, 3);
        char name[8];
        std::snprintf(name, sizeof name, "T%02d", t);
        set_rec_str(d.ctrls.back(), sctl::symbol, sctl::name_size, name);
    }
    // Each placed once: control records 29765 to 29780.
    for (int k = 0; k < 16; ++k) d.objects[static_cast<std::size_t>(40 * k)] = symbol_ref(29765 + k, 8.5 - k, 2.25 * k);
    const auto named = [](int from, int to) {
        std::string s;
        for (int t = from; t <= to; ++t) {
            char one[16];
            std::snprintf(one, sizeof one, "\"T%02d\" (LIB)", t);
            s += (s.empty() ? "" : ", ") + std::string(one);
        }
        return s;
    };
    const struct {
        int added;
        std::string names;
    } cases[] = {
        {1, named(13, 13)},
        {12, named(2, 13)},
        {13, named(1, 12) + " and 1 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        closesegs();
        answers().reset();
        ASSERT_EQ(open(d), 1);
        ASSERT_EQ(last_read.bad_symbols, 0);
        for (int i = 0; i < c.added; ++i) ASSERT_GE(store(line(4.5 - 0.25 * i, -7.75, 2, 1.25)), 0);
        needtosave = 1;
        answers().expect("come first): " + c.names + ". Delete some objects");
        EXPECT_EQ(save_as("plan.drw"), 0);
        EXPECT_TRUE(answers().done());
    }
}

}  // namespace
}  // namespace drav::test
