/*
 * Tests the companion file kept beside a data file, in the AppleDouble layout: a header, 12-byte
 * entry descriptors, and entries for Finder type and creator, a resource fork and a content stamp.
 * The Forks fixture gives each test its own directory and a four-byte data file "data". Its
 * helpers write or read the companion's raw bytes, so a test can plant a foreign or damaged
 * companion and then check exactly which bytes the library rewrites. Resource forks are checked
 * against a hand-built layout, against damage that parse must refuse with mapReadErr, and across
 * saves that must replace only the fork entry. Stamp tests check the length, the FNV-1a 64 hash
 * and how companion_pairing classifies each stamp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/forks.h"
#include "tests/support/harness.h"

using namespace plat;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v big-endian into b[at..at+3], taking bits 31..24 first, so 0x00010203 at 0 gives 00 01
// 02 03; b must already be long enough.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (24 - 8 * k));
}

// A companion as another system writes it: the Finder information longer than
// 32 bytes (extended attributes follow it) and a resource fork after it.
Bytes foreign_companion() {
    // Layout built here: a 26-byte header (magic, version, 16 filler bytes, a 2-byte entry count
    // at 24..25), two 12-byte descriptors (id, offset, length) at 26 and 38, Finder information at
    // 50 and the fork at 100, for 107 bytes in all.
    const std::size_t info_len = 50, fork_len = 7;
    Bytes b(26 + 2 * 12 + info_len + fork_len, 0);
    put32(b, 0, apple_double_magic);
    put32(b, 4, apple_double_version);
    const char filler[] = "Mac OS X        ";
    std::copy(filler, filler + 16, b.begin() + 8);
    // b[24] stays 0, so the big-endian entry count reads as 2.
    b[25] = 2;
    // info_at is 50 and fork_at is 100; the descriptors point at these.
    const std::size_t info_at = 26 + 24, fork_at = info_at + info_len;
    put32(b, 26, ad_finder_info);
    put32(b, 30, static_cast<std::uint32_t>(info_at));
    put32(b, 34, info_len);
    put32(b, 38, ad_resource_fork);
    put32(b, 42, static_cast<std::uint32_t>(fork_at));
    put32(b, 46, fork_len);
    put32(b, info_at, 0x54455854);      // 'TEXT'
    put32(b, info_at + 4, 0x74747874);  // 'ttxt'
    // Bytes past type and creator carry their own index, and the fork bytes differ from them, so a
    // rewrite that shifts, zeroes or drops any byte fails the byte-for-byte comparison.
    for (std::size_t i = 8; i < info_len; ++i) b[info_at + i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < fork_len; ++i) b[fork_at + i] = static_cast<std::uint8_t>(0xF0 + i);
    return b;
}

// Each test gets a directory named after it, so companions written by one test never reach
// another; file_ holds the four bytes "data", which the stamp tests hash.
class Forks : public testing::Test {
protected:
    void SetUp() override {
        dir_ = drav::test::scratch_dir() / testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir_);
        file_ = FileRef{dir_ / "drawing"};
        std::ofstream(file_.path) << "data";
    }
    // Truncates so that a spoiled companion shorter than the last one replaces it entirely.
    void write_companion_bytes(const Bytes& b) {
        std::ofstream f(companion_ref(file_).path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // Reads the whole companion; if there is none the result is empty.
    Bytes companion_bytes() {
        std::ifstream f(companion_ref(file_).path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    std::filesystem::path dir_;
    FileRef file_;
};

TEST_F(Forks, CompanionSitsBesideTheFile) {
    EXPECT_EQ(companion_ref(file_).path, dir_ / "._drawing");
}

// With no companion, get_type_creator reports fnfErr and still writes zero to both outputs; they
// start at 1 so that a missing write would show.
TEST_F(Forks, TypeAndCreatorRoundTrip) {
    std::uint32_t type = 1, creator = 1;
    EXPECT_EQ(get_type_creator(file_, &type, &creator), fnfErr);
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(creator, 0u);

    ASSERT_EQ(set_type_creator(file_, 0x48415420, 0x44524156), noErr);
    ASSERT_EQ(get_type_creator(file_, &type, &creator), noErr);
    EXPECT_EQ(type, 0x48415420u);
    EXPECT_EQ(creator, 0x44524156u);

    ASSERT_EQ(set_type_creator(file_, 0x54455854, 0x44524156), noErr);
    AppleDouble ad;
    ASSERT_EQ(read_companion(file_, &ad), noErr);
    // After two sets there is still one entry of ad_finder_info_bytes, so a second set replaces
    // the Finder information rather than appending it.
    ASSERT_EQ(ad.entries.size(), 1u);
    EXPECT_EQ(ad.entries[0].data.size(), ad_finder_info_bytes);
    ASSERT_EQ(get_type_creator(file_, &type, &creator), noErr);
    EXPECT_EQ(type, 0x54455854u);
}

TEST_F(Forks, RewritingKeepsEveryOtherByte) {
    const Bytes before = foreign_companion();
    write_companion_bytes(before);
    ASSERT_EQ(set_type_creator(file_, 0x48415420, 0x44524156), noErr);

    // Same layout, only the eight bytes of type and creator changed.
    Bytes expected = before;
    // Type and creator are the first eight bytes of the Finder information at 50, so only bytes
    // 50..57 may change; the 42 extra Finder bytes and the fork must survive.
    put32(expected, 50, 0x48415420);
    put32(expected, 54, 0x44524156);
    EXPECT_EQ(companion_bytes(), expected);
}

// A missing data file is refused before any companion is written.
TEST_F(Forks, NoCompanionForAMissingFile) {
    FileRef missing{dir_ / "missing"};
    EXPECT_EQ(set_type_creator(missing, 1, 2), fnfErr);
    EXPECT_FALSE(std::filesystem::exists(companion_ref(missing).path));
}

TEST_F(Forks, MalformedCompanionHasNoTypeAndIsReplaced) {
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Each case damages a copy of the foreign companion: the get must fail and still zero its
    // outputs, and a set must then succeed, writing a companion it can read back.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut", [](Bytes& b) { b.resize(25); }},
        {"wrong magic", [](Bytes& b) { put32(b, 0, 0x00051600); }},
        {"wrong version", [](Bytes& b) { put32(b, 4, 0x00010000); }},
        {"more entries than descriptors fit", [](Bytes& b) { b[24] = 0x7F; }},
        {"entry past the end", [](Bytes& b) { put32(b, 46, 8); }},
        {"offset past the end", [](Bytes& b) { put32(b, 30, 0x7FFFFFF0); }},
        {"offset and length wrap", [](Bytes& b) {
             // An offset of 0xFFFFFFF0 plus a length of 0x20 overflows 32 bits to 0x10, which lies
             // inside the file; the bounds check has to catch this sum instead of trusting it.
             put32(b, 30, 0xFFFFFFF0);
             put32(b, 34, 0x20);
         }},
        {"finder information too short", [](Bytes& b) { put32(b, 34, 7); }},
        {"no finder information", [](Bytes& b) { put32(b, 26, 5); }},
        {"file cut inside the data", [](Bytes& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = foreign_companion();
        c.spoil(b);
        write_companion_bytes(b);
        std::uint32_t type = 1, creator = 1;
        EXPECT_NE(get_type_creator(file_, &type, &creator), noErr);
        EXPECT_EQ(type, 0u);
        EXPECT_EQ(creator, 0u);

        ASSERT_EQ(set_type_creator(file_, 0x48415420, 0x44524156), noErr);
        ASSERT_EQ(get_type_creator(file_, &type, &creator), noErr);
        EXPECT_EQ(type, 0x48415420u);
        EXPECT_EQ(creator, 0x44524156u);
    }
}

TEST_F(Forks, RemovingTheCompanion) {
    ASSERT_EQ(set_type_creator(file_, 1, 2), noErr);
    // The second removal, with nothing left to remove, still reports noErr.
    EXPECT_EQ(remove_companion(file_), noErr);
    EXPECT_FALSE(std::filesystem::exists(companion_ref(file_).path));
    EXPECT_EQ(remove_companion(file_), noErr);
}


// ---- Resource forks ----

constexpr std::uint32_t levl = 0x4C45564C, str_ = 0x53545220, icon = 0x49434E23;

// Writes the low 16 bits of v big-endian at b[at] and b[at+1].
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v >> 8);
    b[at + 1] = static_cast<std::uint8_t>(v);
}

// A companion holding Finder information, a comment entry and the given fork.
AppleDouble companion_with_fork(const Bytes& fork) {
    // Three entries in a fixed order: the Finder information with a nonzero byte after type and
    // creator, an entry with id 4, then the fork. Saving tests check that the first two come back
    // unchanged.
    AppleDouble ad;
    Bytes info(ad_finder_info_bytes, 0);
    put32(info, 0, 0x48415420);  // 'HAT '
    put32(info, 4, 0x44524156);  // 'DRAV'
    info[8] = 0x41;
    ad.entries.push_back({ad_finder_info, info});
    ad.entries.push_back({4, {'n', 'o', 't', 'e'}});
    ad.entries.push_back({ad_resource_fork, fork});
    return ad;
}

// Three types, names shared and absent, an empty resource and a negative id.
ResourceFork sample_fork() {
    // Five resources across three types: two 'LEVL' pairs use the name "levels", 'STR ' -1 has an
    // empty name, and 'ICN#' 32767 has a 255-byte name and no data. Every put is expected to
    // succeed.
    ResourceFork f;
    EXPECT_TRUE(f.put(levl, 128, "levels", Bytes(4016, 0x4C)));
    EXPECT_TRUE(f.put(str_, -1, "", {'h', 'i'}));
    EXPECT_TRUE(f.put(icon, 32767, std::string(255, 'n'), {}));
    EXPECT_TRUE(f.put(str_, 200, "Caf\x8E", {1, 2, 3, 4, 5}));
    EXPECT_TRUE(f.put(levl, 129, "levels", {9}));
    return f;
}

// Looks each wanted resource up by type and id rather than comparing in sequence, so the order
// after a parse does not matter; name, attributes and data must all match.
void expect_same_resources(const ResourceFork& got, const ResourceFork& want) {
    ASSERT_EQ(got.resources().size(), want.resources().size());
    for (const Resource& w : want.resources()) {
        SCOPED_TRACE(w.id);
        const Resource* g = got.find(w.type, w.id);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->name, w.name);
        EXPECT_EQ(g->attributes, w.attributes);
        EXPECT_EQ(g->data, w.data);
    }
}

TEST(ResourceForkLayout, OneResourceInTheClassicLayout) {
    ResourceFork f;
    ASSERT_TRUE(f.put(levl, 128, "levels", {1, 2, 3}));
    Bytes got;
    ASSERT_TRUE(f.format(&got));

    // Worked layout: the 7-byte data area at 256 holds a 4-byte length and 3 bytes, so the map
    // starts at 263. In the map, the type list sits at 28 with count-1 = 0 and one 8-byte entry
    // (30..37), the reference list at 38 (type list + 10) holds one 12-byte entry, and the names
    // begin at 50 with "levels" (7 bytes). That gives a map length of 57 and a total of 320.
    Bytes want(320, 0);
    put32(want, 0, 256);  // data offset
    put32(want, 4, 263);  // map offset
    put32(want, 8, 7);    // data length
    put32(want, 12, 57);  // map length
    const Bytes data = {0, 0, 0, 3, 1, 2, 3};
    std::copy(data.begin(), data.end(), want.begin() + 256);
    std::copy(want.begin(), want.begin() + 16, want.begin() + 263);  // header copy
    put16(want, 263 + 24, 28);  // type list
    put16(want, 263 + 26, 50);  // name list
    put16(want, 263 + 28, 0);   // one type
    put32(want, 263 + 30, levl);
    put16(want, 263 + 34, 0);   // one resource
    put16(want, 263 + 36, 10);  // its reference list, from the type list
    put16(want, 263 + 38, 128);
    put16(want, 263 + 40, 0);  // name offset; attributes and data offset 0
    const char name[] = "\x06levels";
    std::copy(name, name + 7, want.begin() + 263 + 50);
    EXPECT_EQ(got, want);

    ResourceFork back;
    // Parsing the hand-built bytes must give back what was put, so format and parse agree.
    ASSERT_EQ(back.parse(want), noErr);
    expect_same_resources(back, f);
}

TEST(ResourceForkLayout, AnEmptyForkHasNoTypes) {
    Bytes b;
    ASSERT_TRUE(ResourceFork{}.format(&b));
    // With no types the map is just its 30-byte header (16-byte copy, 8 zero bytes, two offsets,
    // the type count), so the fork is 286 bytes and count-1 is 0xFFFF.
    ASSERT_EQ(b.size(), 256u + 30u);
    EXPECT_EQ(b[256 + 28], 0xFF);  // type count - 1
    EXPECT_EQ(b[256 + 29], 0xFF);
    ResourceFork f;
    f.put(levl, 1, "", {1});
    // Parse replaces whatever the fork held: the resource put just before is gone. Empty input
    // also parses as an empty fork.
    EXPECT_EQ(f.parse(b), noErr);
    EXPECT_TRUE(f.resources().empty());
    EXPECT_EQ(f.parse({}), noErr);
}

TEST(ResourceForkLayout, PutRefusesNamesOver255Bytes) {
    ResourceFork f;
    // A name must fit its one-byte length; a refused put leaves the fork unchanged.
    EXPECT_FALSE(f.put(levl, 1, std::string(256, 'x'), {1}));
    EXPECT_TRUE(f.resources().empty());
}

TEST_F(Forks, ResourcesRoundTripThroughTheCompanion) {
    ResourceFork none;
    // With no companion, load reports fnfErr and the fork stays empty; saving beside a data file
    // that does not exist reports fnfErr as well.
    EXPECT_EQ(none.load(file_), fnfErr);
    EXPECT_TRUE(none.resources().empty());
    EXPECT_EQ(ResourceFork{}.save(FileRef{dir_ / "missing"}), fnfErr);

    const ResourceFork want = sample_fork();
    ASSERT_EQ(want.save(file_), noErr);
    ResourceFork got;
    ASSERT_EQ(got.load(file_), noErr);
    expect_same_resources(got, want);
}

TEST_F(Forks, ReplacingAndRemovingResources) {
    ResourceFork f = sample_fork();
    // A put on an existing type and id replaces it, so the count stays at five; remove returns
    // false for an id already removed or never present.
    ASSERT_TRUE(f.put(str_, 200, "new", {7}));
    EXPECT_EQ(f.resources().size(), 5u);
    EXPECT_TRUE(f.remove(levl, 129));
    EXPECT_FALSE(f.remove(levl, 129));
    EXPECT_FALSE(f.remove(levl, 130));
    ASSERT_EQ(f.save(file_), noErr);

    ResourceFork got;
    ASSERT_EQ(got.load(file_), noErr);
    EXPECT_EQ(got.resources().size(), 4u);
    EXPECT_EQ(got.find(levl, 129), nullptr);
    const Resource* r = got.find(str_, 200);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "new");
    EXPECT_EQ(r->data, Bytes{7});
    ASSERT_NE(got.find(levl, 128), nullptr);

    // Removing the last one leaves an empty fork, not a broken one.
    const std::vector<Resource> all = got.resources();
    // Walks a copy of the list, so removals do not change the sequence being iterated.
    for (const Resource& res : all) EXPECT_TRUE(got.remove(res.type, res.id));
    ASSERT_EQ(got.save(file_), noErr);
    EXPECT_EQ(got.load(file_), noErr);
    EXPECT_TRUE(got.resources().empty());
}

// Saving rewrites only the fork entry: the Finder information and entry 4 keep their place and
// bytes, and type and creator still read back.
TEST_F(Forks, SavingKeepsTypeCreatorAndOtherEntries) {
    Bytes old;
    ASSERT_TRUE(sample_fork().format(&old));
    const AppleDouble before = companion_with_fork(old);
    write_companion_bytes(format_apple_double(before));

    ResourceFork f;
    ASSERT_EQ(f.load(file_), noErr);
    ASSERT_TRUE(f.put(levl, 128, "levels", {1}));
    ASSERT_EQ(f.save(file_), noErr);

    AppleDouble after;
    ASSERT_EQ(read_companion(file_, &after), noErr);
    ASSERT_EQ(after.entries.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after.entries[i].id, before.entries[i].id);
        EXPECT_EQ(after.entries[i].data, before.entries[i].data);
    }
    EXPECT_EQ(after.entries[2].id, ad_resource_fork);
    std::uint32_t type = 0, creator = 0;
    ASSERT_EQ(get_type_creator(file_, &type, &creator), noErr);
    EXPECT_EQ(type, 0x48415420u);
    EXPECT_EQ(creator, 0x44524156u);

    // A companion without a fork gets one after its other entries.
    AppleDouble no_fork = before;
    // Dropping the fork entry leaves two entries; the save must append the new fork as the third.
    no_fork.entries.pop_back();
    write_companion_bytes(format_apple_double(no_fork));
    ASSERT_EQ(f.load(file_), noErr);
    EXPECT_TRUE(f.resources().empty());
    ASSERT_TRUE(f.put(str_, 5, "five", {5}));
    ASSERT_EQ(f.save(file_), noErr);
    ASSERT_EQ(read_companion(file_, &after), noErr);
    ASSERT_EQ(after.entries.size(), 3u);
    EXPECT_EQ(after.entries[0].data, before.entries[0].data);
    EXPECT_EQ(after.entries[2].id, ad_resource_fork);
}

TEST_F(Forks, MalformedForksAreRefused) {
    // Offsets into the formatted sample: map at m; the type list at m + 28
    // with 'LEVL', 'STR ', 'ICN#'; reference lists from m + 54 ('LEVL' 128
    // and 129 first); names from m + 114, the 255-byte one last.
    Bytes good;
    ASSERT_TRUE(sample_fork().format(&good));
    // The data area holds each resource's 4-byte length plus its data: 4016, 2, 0, 5 and 1 bytes.
    // In the map, the 26-byte type list (count plus three 8-byte entries) ends at m + 54, and five
    // 12-byte references end at m + 114. The names then take 7 + 7 + 5 + 256 bytes; the empty one
    // takes none.
    const std::size_t m = 256 + (4 + 4016) + (4 + 2) + 4 + (4 + 5) + (4 + 1);
    ASSERT_EQ(good.size(), m + 114 + 7 + 7 + 5 + 256);
    // types points at the type count, so types + 2 + 8k is the k-th type entry (code, count-1,
    // list offset). refs is the first reference (id, name offset, attributes, 3-byte data offset).
    const std::size_t types = m + 28, refs = m + 54;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // For example, types + 2 + 4 and + 6 are the first type's count and list offset, and refs + 5
    // is the top byte of the first reference's data offset. refs + 12 is the second reference's
    // id, and 2 + 3 * 8 is the first type's reference list, so giving it to the third type shares
    // that list. Cutting the map length by one leaves the last, 255-byte name running past the
    // map.
    const Case cases[] = {
        {"header cut", [](Bytes& b) { b.resize(15); }},
        {"fork cut inside the map", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"data area past the end", [](Bytes& b) { put32(b, 8, 0xFFFFFF00); }},
        {"map past the end", [](Bytes& b) { put32(b, 4, 0xFFFFFFF0); }},
        {"map shorter than its header", [](Bytes& b) { put32(b, 12, 29); }},
        {"data and map overlap", [](Bytes& b) { put32(b, 0, 300); }},
        {"type list past the map", [m](Bytes& b) { put16(b, m + 24, 0xFFF0); }},
        {"type list inside the map header", [m](Bytes& b) { put16(b, m + 24, 4); }},
        {"name list past the map", [m](Bytes& b) { put16(b, m + 26, 0xFFF0); }},
        {"more types than the map holds", [types](Bytes& b) { put16(b, types, 0x3000); }},
        {"reference list past the map", [types](Bytes& b) { put16(b, types + 2 + 6, 0xFF00); }},
        {"more resources than the map holds", [types](Bytes& b) { put16(b, types + 2 + 4, 0x2000); }},
        {"name offset past the map", [refs](Bytes& b) { put16(b, refs + 2, 0x4000); }},
        {"name runs past the map",
         [m](Bytes& b) { put32(b, 12, static_cast<std::uint32_t>(b.size() - m - 1)); }},
        {"data offset past the data area", [refs](Bytes& b) { b[refs + 5] = 0x7F; }},
        {"data length past the data area", [](Bytes& b) { put32(b, 256, 5000); }},
        {"one id twice", [refs](Bytes& b) { put16(b, refs + 12, 128); }},
        {"one type twice", [types](Bytes& b) { put32(b, types + 2 + 8, levl); }},
        {"two types share one reference list",
         [types](Bytes& b) { put16(b, types + 2 + 16 + 6, 2 + 3 * 8); }},
    };
    // Each damaged fork goes in a valid companion. Load must report mapReadErr and drop even the
    // resource put before it, and a later save must replace only the fork, which the unchanged
    // type confirms.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        c.spoil(b);
        write_companion_bytes(format_apple_double(companion_with_fork(b)));
        ResourceFork f;
        f.put(levl, 1, "", {1});
        EXPECT_EQ(f.load(file_), mapReadErr);
        EXPECT_TRUE(f.resources().empty());
        EXPECT_EQ(f.find(levl, 128), nullptr);

        // The damaged fork is replaced; the rest of the companion stays.
        ASSERT_TRUE(f.put(str_, 1, "", {1}));
        ASSERT_EQ(f.save(file_), noErr);
        ASSERT_EQ(f.load(file_), noErr);
        EXPECT_EQ(f.resources().size(), 1u);
        std::uint32_t type = 0;
        EXPECT_EQ(get_type_creator(file_, &type, nullptr), noErr);
        EXPECT_EQ(type, 0x48415420u);
    }

    write_companion_bytes(format_apple_double(companion_with_fork(good)));
    ResourceFork f;
    EXPECT_EQ(f.load(file_), noErr) << "the unspoilt fork reads";
    // A companion too short to hold its header is reported as eofErr, not mapReadErr.
    write_companion_bytes({0, 5, 0x16});
    EXPECT_EQ(f.load(file_), eofErr) << "a malformed companion";
}

}  // namespace

// ---- The content stamp ----

TEST(ContentStamp, IsTheLengthAndTheFnv1a64HashOfTheBytes) {
    struct Case {
        const char* text;
        std::uint64_t hash;  // published FNV-1a 64 values
    };
    const Case cases[] = {{"", 0xcbf29ce484222325ULL}, {"a", 0xaf63dc4c8601ec8cULL}, {"foobar", 0x85944171f73967e8ULL}};
    for (const Case& c : cases) {
        const ContentStamp s = content_stamp(c.text, std::strlen(c.text));
        EXPECT_EQ(s.length, std::strlen(c.text)) << c.text;
        EXPECT_EQ(s.fnv1a, c.hash) << c.text;
    }
}

TEST_F(Forks, TheStampGoesInAnApplicationEntryAfterTheOthersWhichStayAsTheyWere) {
    const Bytes foreign = foreign_companion();
    write_companion_bytes(foreign);
    ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr);
    // Worked out by hand: a third descriptor (12 bytes) moves the two
    // entries' data along; the stamp's 20 bytes follow them.
    const Bytes b = companion_bytes();
    // The foreign companion is 107 bytes; a third descriptor at 50..61 moves both entries' data 12
    // bytes along (to 62 and 112), and the 20-byte stamp goes after them at 119 (0x77), for 139
    // bytes.
    ASSERT_EQ(b.size(), foreign.size() + 12 + 20);
    const Bytes descriptor(b.begin() + 50, b.begin() + 62);
    EXPECT_EQ(descriptor, (Bytes{0x80, 0x44, 0x52, 0x56, 0, 0, 0, 0x77, 0, 0, 0, 20}));
    const Bytes stamp(b.end() - 20, b.end());
    // The stamp entry is a 4-byte form (1), an 8-byte length (4) and the 8-byte hash, all
    // big-endian.
    EXPECT_EQ(stamp, (Bytes{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0x85, 0x5b, 0x55, 0x67, 0x30, 0xa3, 0x4a, 0x05}));
    EXPECT_EQ(content_stamp("data", 4).fnv1a, 0x855b556730a34a05ULL);
    // The Finder information and fork bytes come through unchanged, only moved.
    EXPECT_TRUE(std::equal(b.begin() + 62, b.end() - 20, foreign.begin() + 50));
    // Rewriting the type keeps the stamp; a second stamp replaces the first.
    ASSERT_EQ(set_type_creator(file_, 0x48415420, 0x44524156), noErr);
    ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr);
    AppleDouble ad;
    ASSERT_EQ(read_companion(file_, &ad), noErr);
    ASSERT_EQ(ad.entries.size(), 3u);
    EXPECT_EQ(ad.entries[2].id, ad_content_stamp);
    EXPECT_EQ(companion_pairing(file_), Pairing::matches);
}

TEST_F(Forks, ACompanionPairsWithTheBytesItsStampNames) {
    struct Case {
        const char* what;
        std::function<void()> make;
        Pairing want;
    };
    // Appends an entry through read_companion and write_companion, so the descriptors stay
    // consistent whatever the entry holds.
    const auto stamp_entry = [this](Bytes entry) {
        AppleDouble ad;
        ASSERT_EQ(read_companion(file_, &ad), noErr);
        ad.entries.push_back(AppleDoubleEntry{ad_content_stamp, std::move(entry)});
        ASSERT_EQ(write_companion(file_, ad), noErr);
    };
    // Builds the 20-byte stamp by hand, splitting length and hash into big-endian halves, so a
    // case can make either one lie.
    const auto good_stamp = [](std::uint32_t form, std::uint64_t length, std::uint64_t hash) {
        Bytes b(20);
        put32(b, 0, form);
        put32(b, 4, static_cast<std::uint32_t>(length >> 32));
        put32(b, 8, static_cast<std::uint32_t>(length));
        put32(b, 12, static_cast<std::uint32_t>(hash >> 32));
        put32(b, 16, static_cast<std::uint32_t>(hash));
        return b;
    };
    const std::uint64_t data_hash = 0x855b556730a34a05ULL;  // of "data"
    const Case cases[] = {
        {"no companion", [] {}, Pairing::unstamped},
        {"a companion without a stamp", [this] { write_companion_bytes(foreign_companion()); },
         Pairing::unstamped},
        {"a stamp of the bytes", [this] { ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr); },
         Pairing::matches},
        {"one byte changed", [this] {
             ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr);
             std::ofstream(file_.path, std::ios::trunc) << "date";
         },
         Pairing::differs},
        {"bytes added", [this] {
             ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr);
             std::ofstream(file_.path, std::ios::app) << "x";
         },
         Pairing::differs},
        {"a stamp whose length lies",
         [&] {
             write_companion_bytes(foreign_companion());
             stamp_entry(good_stamp(1, 5, data_hash));
         },
         Pairing::differs},
        {"a stamp whose hash lies",
         [&] {
             write_companion_bytes(foreign_companion());
             stamp_entry(good_stamp(1, 4, data_hash ^ 1));
         },
         Pairing::differs},
        {"a short stamp entry",
         [&] {
             write_companion_bytes(foreign_companion());
             Bytes b = good_stamp(1, 4, data_hash);
             b.pop_back();
             stamp_entry(b);
         },
         Pairing::unstamped},
        {"a long stamp entry",
         [&] {
             write_companion_bytes(foreign_companion());
             // The long and the unknown-form cases carry a wrong hash, yet the expected result is
             // unstamped rather than differs, so such entries must be set aside before any hash is
             // compared.
             Bytes b = good_stamp(1, 4, data_hash ^ 1);
             b.push_back(0);
             stamp_entry(b);
         },
         Pairing::unstamped},
        {"a stamp of an unknown form",
         [&] {
             write_companion_bytes(foreign_companion());
             stamp_entry(good_stamp(2, 4, data_hash ^ 1));
         },
         Pairing::unstamped},
        {"a stamp descriptor running past the end",
         [&] {
             ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr);
             Bytes b = companion_bytes();
             b.resize(b.size() - 1);
             write_companion_bytes(b);
         },
         Pairing::unstamped},
        {"a stamp descriptor whose offset wraps",
         [&] {
             ASSERT_EQ(set_content_stamp(file_, content_stamp("data", 4)), noErr);
             Bytes b = companion_bytes();
             // 26 + 4 is the first descriptor's offset field; 0xFFFFFFF8 plus the length of 20
             // wraps past 2^32.
             put32(b, 26 + 4, 0xFFFFFFF8);  // the only entry: the stamp
             write_companion_bytes(b);
         },
         Pairing::unstamped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with no companion and the data file reset to "data", so no case
        // depends on the one before it.
        remove_companion(file_);
        std::ofstream(file_.path, std::ios::trunc) << "data";
        c.make();
        EXPECT_EQ(companion_pairing(file_), c.want);
    }
}
