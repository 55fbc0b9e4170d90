/*
 * Runs the stores for preferences and secrets against real files: what survives a restart, what is
 * refused, and what happens to damaged files, planted links and moved folders. A test usually
 * writes through one store, saves, and opens a second one over the same path, so that it sees what
 * reached the disk and not what the first store remembers. Preferences reach the disk on
 * synchronize, while secrets are written as they are set. The log sink and the shared stores
 * belong to the whole process, so tests that replace them set them back to null before returning.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Crypto.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/MemorySecureStore.h"
#include "platform/base/SecureFileStore.h"
#include "platform/base/StoreFile.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/FolderContents.h"

namespace {

namespace fs = std::filesystem;

struct StoreTest : ::testing::Test {
    // The process id and the test's name keep runs side by side, and tests within one run, out of
    // each other's files.
    fs::path dir = fs::temp_directory_path() /
                   ("taxi-defaults-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(StoreTest, EveryKindOfValueSurvivesANewStoreOverTheSameFile) {
    // The zero byte and 0xff would be lost or refused if these bytes were handled as text.
    const base::Bytes png{0x89, 'P', 'N', 'G', 0x00, 0xff, 0x0a};
    base::Json order = {{"orderId", "77"},
                        {"driver", {{"phone", "139"}}},
                        {"info", base::Json::binary({'{', '}'})}};
    {
        // The inner scope ends this store before the next one opens the same file.
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("onLogining", true);
        defaults.setNumber("latutide", 30.25);
        defaults.setString("username", "小明");
        defaults.setData("IMAGENAME", png);
        defaults.setObject("jsonObject", order);
        ASSERT_TRUE(defaults.synchronize());
    }
    base::UserDefaults again(dir / "defaults.json");
    EXPECT_TRUE(again.boolForKey("onLogining"));
    EXPECT_DOUBLE_EQ(again.numberForKey("latutide"), 30.25);
    EXPECT_EQ(again.stringForKey("username"), "小明");
    EXPECT_EQ(again.dataForKey("IMAGENAME"), png);
    EXPECT_EQ(again.objectForKey("jsonObject"), order);
    EXPECT_EQ(again.objectForKey("jsonObject").begin().key(), "orderId");  // order kept
}

TEST_F(StoreTest, MissingKeysAndRemovalGiveNothing) {
    base::UserDefaults defaults(dir / "defaults.json");
    EXPECT_FALSE(defaults.boolForKey("isNotFinishOrder"));
    EXPECT_FALSE(defaults.stringForKey("username"));
    defaults.setString("username", "a");
    // Storing null removes the key. An empty text, below, is a value like any other: it reads back
    // as "" and not as missing.
    defaults.setObject("username", nullptr);
    EXPECT_FALSE(defaults.contains("username"));
    defaults.setString("userhome", "");
    EXPECT_EQ(defaults.stringForKey("userhome"), "");
    defaults.removeObject("userhome");
    EXPECT_FALSE(defaults.contains("userhome"));
}

TEST_F(StoreTest, BrokenFileIsKeptAsideAndTheStoreStartsEmpty) {
    { std::ofstream(dir / "defaults.json") << "{not json"; }
    base::UserDefaults defaults(dir / "defaults.json");
    EXPECT_FALSE(defaults.contains("x"));
    defaults.setBool("x", true);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(base::UserDefaults(dir / "defaults.json").boolForKey("x"));
    // The broken text is still there to be examined, under the store's name with ".unreadable"
    // added.
    EXPECT_EQ(base::StoreFile::read(dir / "defaults.json.unreadable"), "{not json");
}

// Files a damaged disk, another program or another user may leave where a store is read.
TEST_F(StoreTest, AStoreThatCannotBeReadIsMovedAsideNamedInTheLogAndNeverWrittenOver) {
    // For a depth of 2 this gives {"a":[[]]}. The brackets match, so the text is valid JSON and
    // only its depth can make it unreadable.
    const auto nested = [](std::size_t depth) {
        return "{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path& store)> plant;
    };
    const Case cases[] = {
        {"nested 50,000 deep", [&](const fs::path& f) { std::ofstream(f) << nested(50000); }},
        {"nested 20,000 deep", [&](const fs::path& f) { std::ofstream(f) << nested(20000); }},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"a link to a sound store",
         [&](const fs::path& f) {
             // The target is a store that could be read, so it is the link itself that is refused.
             // Its x is false while the test stores true, which would show a write that went
             // through the link.
             std::ofstream(dir / "elsewhere.json") << "{\"x\":false}";
             fs::create_symlink(dir / "elsewhere.json", f);
         }},
        {"larger than the cap",
         [](const fs::path& f) {
             // Growing the file to one byte past the cap fills it with zeros, without the test
             // having to write them.
             std::ofstream(f) << "{}";
             fs::resize_file(f, base::StoreFile::kMaxBytes + 1);
         }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"a named pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
    };
    std::vector<std::string> lines;
    // The sink collects into a local list, which is why it is taken away again after the loop.
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        const auto store = dir / c.what / "defaults.json";
        fs::create_directories(store.parent_path());
        c.plant(store);
        // symlink_status does not follow a link, so the type noted is that of the planted thing
        // itself.
        const auto planted = fs::symlink_status(store).type();
        lines.clear();
        {
            base::UserDefaults defaults(store);
            EXPECT_FALSE(defaults.contains("a")) << c.what;
            defaults.setBool("x", true);
            EXPECT_TRUE(defaults.synchronize()) << c.what;
        }
        EXPECT_TRUE(base::UserDefaults(store).boolForKey("x")) << c.what;
        auto aside = store;
        aside += ".unreadable";
        // The same type under the new name shows that the thing was renamed and not read and
        // copied: a pipe is still a pipe, a link still a link.
        EXPECT_EQ(fs::symlink_status(aside).type(), planted) << c.what;
        // The count also covers the second store opened above, which found a sound file and had
        // nothing to report.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];
    }
    base::Log::setSink(nullptr);
    EXPECT_EQ(base::StoreFile::read(dir / "elsewhere.json"), "{\"x\":false}");
}

TEST_F(StoreTest, ASecondUnreadableStoreDoesNotReplaceTheFirstOneSetAside) {
    // Each round writes broken text over whatever the round before left at the path, so two stores
    // in a row have to be set aside.
    for (const char* broken : {"first", "second"}) {
        { std::ofstream(dir / "defaults.json") << broken; }
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("x", true);
    }
    EXPECT_EQ(base::StoreFile::read(dir / "defaults.json.unreadable"), "first");
    // The plain name is taken by the first store, so the second gets a number after it.
    EXPECT_EQ(base::StoreFile::read(dir / "defaults.json.unreadable.1"), "second");
}

TEST_F(StoreTest, LinksPlantedWhereTheTemporaryFileGoesAreNeverWrittenThrough) {
    { std::ofstream(dir / "victim") << "keep"; }
    ::chmod((dir / "victim").c_str(), 0644);
    // These names have to match the ones the store tries for its temporary file; otherwise the
    // links would not be in its way and the test would prove nothing.
    const auto stem = "defaults.json.tmp." + std::to_string(::getpid());
    fs::create_symlink(dir / "victim", dir / stem);
    // With the plain name above, the first five choices are taken: the stem, then the stem with .1
    // to .4.
    for (int i = 1; i < 5; ++i)
        fs::create_symlink(dir / "victim", dir / (stem + "." + std::to_string(i)));
    {
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setString("username", "a");
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_EQ(base::StoreFile::read(dir / "victim"), "keep");
    struct stat info {};
    // Both content and mode are checked, since a chmod through the link would change the victim as
    // surely as a write. It was set to exactly 0644 with chmod, whatever the umask.
    ASSERT_EQ(::stat((dir / "victim").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(base::UserDefaults(dir / "defaults.json").stringForKey("username"), "a");
}

TEST_F(StoreTest, TheDataFolderAndTheSecretFileAreTightenedWithALine) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> plant;
        bool logged;
    };
    // Only a folder that exists with wider access is worth a log line. One that is missing is
    // created privately without a word. The umask would cut a mode of 0777 given to mkdir, hence
    // the chmod.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, false},
        {"open to all",
         [](const fs::path& f) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 0777);
         },
         true},
        {"readable by the group", [](const fs::path& f) { ::mkdir(f.c_str(), 0750); }, true},
        {"private already", [](const fs::path& f) { ::mkdir(f.c_str(), 0700); }, false},
    };
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        const auto folder = dir / c.what / "taxi-passenger";
        // Only the parent is made here, so that the case itself decides whether the folder exists
        // and with what mode.
        fs::create_directories(folder.parent_path());
        c.plant(folder);
        lines.clear();
        base::StoreFile::makePrivateFolder(folder);
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what;
        EXPECT_EQ(lines.size(), c.logged ? 1u : 0u) << c.what;
    }

    { std::ofstream(dir / "secrets.json") << R"({"token":"abc123"})"; }
    ::chmod((dir / "secrets.json").c_str(), 0644);
    lines.clear();
    base::SecureFileStore store(dir / "secrets.json");
    // The secret in a file that others could read is still used; the file's mode is narrowed to
    // 0600 and one line is logged.
    EXPECT_EQ(store.secret("token"), "abc123");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secrets.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(lines.size(), 1u);
    base::Log::setSink(nullptr);
}

TEST_F(StoreTest, BackgroundWritesDoNotRaceMainThreadSaves) {
    base::UserDefaults defaults(dir / "defaults.json");
    // One thread replaces the bytes 200 times while this one sets a number and saves 50 times, so
    // saves fall between and during the changes.
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i)
            defaults.setData("IMAGENAME", base::Bytes(1000, static_cast<std::uint8_t>(i)));
    });
    for (int i = 0; i < 50; ++i) {
        defaults.setNumber("n", i);
        defaults.synchronize();
    }
    // Only after the join is it certain that the last bytes, all 199, are in the store when the
    // final save runs.
    writer.join();
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(base::UserDefaults(dir / "defaults.json").dataForKey("IMAGENAME"),
              base::Bytes(1000, 199));
}

TEST_F(StoreTest, SecretFileIsReadableByTheUserOnlyAndSurvivesARestart) {
    {
        base::SecureFileStore store(dir / "secrets.json");
        ASSERT_TRUE(store.setSecret("token", "abc123"));
    }
    struct stat info {};
    ASSERT_EQ(::stat((dir / "secrets.json").c_str(), &info), 0);
    // Not even the group may read the file, and it has this mode from its first write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    base::SecureFileStore again(dir / "secrets.json");
    EXPECT_EQ(again.secret("token"), "abc123");
    // No save is asked for here or after setSecret: a new store over the same file already sees
    // the change.
    again.removeSecret("token");
    EXPECT_FALSE(base::SecureFileStore(dir / "secrets.json").secret("token"));
}

TEST_F(StoreTest, SharedStoresCanBeReplacedByTests) {
    auto memory = std::make_shared<base::MemorySecureStore>();
    base::SecureStore::setShared(memory);
    base::SecureStore::shared().setSecret("YanZheng", "1234");
    // The secret set through the shared store turns up in the memory store, so calls reach the
    // very object given.
    EXPECT_EQ(memory->secret("YanZheng"), "1234");
    base::SecureStore::setShared(nullptr);

    auto defaults = std::make_shared<base::UserDefaults>(dir / "d.json");
    base::UserDefaults::setStandard(defaults);
    // Compares addresses: the standard store is the given object and not a copy of it.
    EXPECT_EQ(&base::UserDefaults::standard(), defaults.get());
    base::UserDefaults::setStandard(nullptr);
}

// A value `levels` deep: lists in lists around a text.
base::Json nestedLists(int levels) {
    base::Json value = "bottom";
    // nestedLists(2) gives [["bottom"]]. The call to array() is explicit because bare braces
    // around a single value may be taken as that value itself.
    for (int i = 0; i < levels; ++i) value = base::Json::array({std::move(value)});
    return value;
}

// Bytes that no compression shrinks, like the pixels of a photograph's noise.
base::Bytes noise(std::size_t size) {
    base::Bytes bytes(size);
    // The start value is fixed, so each run gets the same bytes, and a shorter result is the
    // beginning of a longer one: two images made here differ in length only. It must not be zero,
    // because shifts and exclusive-ors of zero stay zero.
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<std::uint8_t>(state >> 32);
    }
    return bytes;
}

// A rename keeps a file's inode number, while a file written anew beside the old one gets another;
// comparing the numbers tells the two apart. lstat looks at a link itself. A missing file gives 0,
// so a caller has to rule out 0 before comparing.
std::uintmax_t inodeOf(const fs::path& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Lists one level only. A set makes the comparison independent of the order in which the system
// returns the entries.
std::set<fs::path> filesIn(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path());
    return names;
}

TEST_F(StoreTest, TheDeepestValueAnAnswerCanHoldReadsBackAndADeeperOneIsRefused) {
    // An answer nests at most kMaxJsonDepth deep; the app stores a part of one inside a record
    // of its own (the order's "driver"), and the store adds its own object around that.
    const base::Json order = {{"orderId", "9"}, {"driver", nestedLists(base::kMaxJsonDepth)}};
    // A value of kMaxDepth levels is already too much, as the store's own object comes on top of
    // it.
    const base::Json tooDeep = nestedLists(base::UserDefaults::kMaxDepth);
    {
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("onLogining", true);
        defaults.setObject("jsonObject", order);
        defaults.setObject("previous", "kept");
        ASSERT_TRUE(defaults.synchronize());
        // The refusal comes when the value is set, not when the store is saved: the key keeps
        // "kept" and the next save succeeds with all the other keys.
        EXPECT_FALSE(defaults.setObject("previous", tooDeep));
        EXPECT_EQ(defaults.stringForKey("previous"), "kept");
        ASSERT_TRUE(defaults.synchronize());
    }
    base::UserDefaults again(dir / "defaults.json");
    EXPECT_TRUE(again.boolForKey("onLogining"));
    EXPECT_EQ(again.objectForKey("jsonObject"), order);
    EXPECT_EQ(again.stringForKey("previous"), "kept");
    // Had the store written something deeper than it reads, the second store would have moved the
    // whole file aside and lost the sign-in with it.
    EXPECT_FALSE(fs::exists(dir / "defaults.json.unreadable"));
}

// Each value either comes back the same after a restart, or is refused when set: the key keeps
// its earlier value, and the log names it.
TEST_F(StoreTest, WhatTheStoreTakesItGivesBackTheSameAfterARestartOrRefusesWhenSet) {
    // The store marks bytes with this tag in its file, so an ordinary object of the same form must
    // not be mistaken for bytes on reading.
    const base::Json bytesTagged = {{"$base64", "e30="}};
    // A chain of objects each of whose only key is a tag: inside the file each one needs a
    // wrapper, which doubles its depth.
    base::Json tagChain = bytesTagged;
    // If the limit were 100, this would add 51 objects: few enough as they stand, but at least 102
    // levels once each has its wrapper.
    for (int i = 0; i < base::UserDefaults::kMaxDepth / 2 + 1; ++i)
        tagChain = base::Json{{"$object", std::move(tagChain)}};
    // JSON has no form for NaN or infinity, so they could not come back the same and are refused.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The last field decides everything expected below: the return value, whether a line is
    // logged, and which value is there after the restart.
    struct Case {
        const char* what;
        std::string key;
        base::Json value;
        bool taken;
    };
    // The text holding a NUL is built with its length of 3, as it would otherwise end at the NUL.
    // The cut character has the first two bytes of a three-byte one, which shows that texts deep
    // inside a value are checked too.
    const Case cases[] = {
        {"an object whose only key is the bytes tag", "jsonObject", bytesTagged, true},
        {"a pay-information answer's driver of that form in the order",
         "jsonObject",
         {{"orderId", "1001"}, {"driver", bytesTagged}, {"info", base::Json::binary({'{', '}'})}},
         true},
        {"the bytes tag with a text that is no Base64", "x", {{"$base64", "%%"}}, true},
        {"the bytes tag among other keys", "x", {{"$base64", "e30="}, {"a", 1}}, true},
        {"the bytes tag over bytes", "x", {{"$base64", base::Json::binary({1, 2})}}, true},
        {"the tag of a wrapped object", "x", {{"$object", {{"a", 1}}}}, true},
        {"the tag of a wrapped object over bytes",
         "x",
         {{"$object", base::Json::binary({1})}},
         true},
        {"the tag of a wrapped object over a number", "x", {{"$object", 5}}, true},
        {"tags inside tags in a list", "x",
         base::Json::array({{{"$object", bytesTagged}}, base::Json::binary({7}), bytesTagged}),
         true},
        {"the own-file tag naming the key's own file",
         "IMAGENAME",
         {{"$file", "defaults.json.IMAGENAME.value"}},
         true},
        {"texts with a NUL, a line separator and four-byte characters", "x",
         base::Json::array({std::string("a\0b", 3), "\u2028", "😀"}), true},
        {"the extremes of the numbers", "x",
         base::Json::array({std::numeric_limits<double>::max(), 5e-324, -0.0,
                            std::numeric_limits<std::uint64_t>::max(),
                            std::numeric_limits<std::int64_t>::min()}),
         true},
        {"a text that is not UTF-8", "username", "\xff\xfe", false},
        {"a cut UTF-8 character inside an order",
         "jsonObject",
         {{"orderId", "1001"}, {"driver", {{"name", "\xe5\xb0"}}}},
         false},
        {"a key that is not UTF-8", "jsonObject", {{"\xc3", 1}}, false},
        {"NaN", "latutide", nan, false},
        {"infinity inside a list", "x", base::Json::array({1, -infinity}), false},
        {"a chain of tags nested too deep once wrapped", "x", tagChain, false},
        {"a value that did not decode", "x", base::Json(base::Json::value_t::discarded), false},
    };
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases) {
        // Each case starts with an empty folder, so that no value file or file set aside by one
        // case can affect the next.
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            base::UserDefaults defaults(dir / "defaults.json");
            defaults.setString(c.key, "earlier");
            defaults.setBool("onLogining", true);
            // Cleared after the setup, so that the lines counted come from the one call under
            // test.
            lines.clear();
            EXPECT_EQ(defaults.setObject(c.key, c.value), c.taken) << c.what;
            EXPECT_EQ(lines.size(), c.taken ? 0u : 1u) << c.what;
            if (!c.taken && !lines.empty()) {
                EXPECT_NE(lines[0].find(c.key + " not stored"), std::string::npos) << lines[0];
            }
            ASSERT_TRUE(defaults.synchronize()) << c.what;
        }
        base::UserDefaults again(dir / "defaults.json");
        // For a refused value the earlier text must be what reached the disk, not merely what the
        // store held in memory.
        EXPECT_EQ(again.objectForKey(c.key), c.taken ? c.value : base::Json("earlier")) << c.what;
        EXPECT_TRUE(again.boolForKey("onLogining")) << c.what;
        EXPECT_FALSE(fs::exists(dir / "defaults.json.unreadable")) << c.what;
    }
    base::Log::setSink(nullptr);
}

TEST_F(StoreTest, TheLargestLaunchImageLivesInAFileOfItsOwnAndEndangersNoOtherKey) {
    // A 4096 x 4096 picture of noise: its PNG (the stored form) is larger than its pixels.
    const auto image = noise(std::size_t{4096} * (4096 * 4 + 1) * 9 / 8 + 4096);
    const base::Json order = {{"orderId", "77"}, {"driver", {{"phone", "139"}}}};
    const auto imageFile = dir / "defaults.json.IMAGENAME.value";
    {
        base::UserDefaults defaults(dir / "defaults.json");
        defaults.setBool("onLogining", true);
        defaults.setObject("jsonObject", order);
        defaults.setData("IMAGENAME", image);
        ASSERT_TRUE(defaults.synchronize());
    }
    // The small file stays below 4 KiB beside an image of some 75 MB, so the image's bytes cannot
    // be in it.
    EXPECT_LT(fs::file_size(dir / "defaults.json"), 4096u);
    const auto written = inodeOf(imageFile);
    // Without this check, two missing files would both give 0 and pass the comparison below as the
    // same file.
    ASSERT_NE(written, 0u);
    {
        base::UserDefaults defaults(dir / "defaults.json");
        EXPECT_TRUE(defaults.boolForKey("onLogining"));
        EXPECT_EQ(defaults.objectForKey("jsonObject"), order);
        EXPECT_EQ(defaults.dataForKey("IMAGENAME"), image);
        // A change of the sign-in or the order leaves the image's file as it was.
        defaults.setBool("isNotFinishOrder", true);
        ASSERT_TRUE(defaults.synchronize());
        // The same inode after a save means that the large file was not written again for a change
        // to a small key.
        EXPECT_EQ(inodeOf(imageFile), written);
        defaults.removeObject("IMAGENAME");
        // The image's own file is removed along with its key, as the check after this scope shows.
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_FALSE(fs::exists(imageFile));
    base::UserDefaults again(dir / "defaults.json");
    EXPECT_FALSE(again.contains("IMAGENAME"));
    EXPECT_TRUE(again.boolForKey("isNotFinishOrder"));
}

// Bytes prepared on another thread (the launch image's download) have their own file written
// there: the store takes that very file, and its save writes only the small file.
TEST_F(StoreTest, PreparedBytesKeepTheFileWrittenForThemAndTheSaveOnlyRenamesIt) {
    const auto store = dir / "defaults.json";
    const auto imageFile = dir / "defaults.json.IMAGENAME.value";
    // Both are large enough to get a file of their own. They begin with the same bytes and differ
    // in length, which is enough to tell them apart.
    const auto earlier = noise(300 * 1024);
    const auto image = noise(200 * 1024);
    {
        base::UserDefaults defaults(store);
        defaults.setData("IMAGENAME", earlier);
        ASSERT_TRUE(defaults.synchronize());
    }
    base::UserDefaults defaults(store);
    // The temporary file's name is not known here, so the new file is found by comparing the
    // folder before and after.
    const auto filesBefore = filesIn(dir);
    // This needs only the store's location and not the store, which is what lets it run on another
    // thread.
    auto prepared = base::UserDefaults::prepareData(defaults.location(), "IMAGENAME", image);
    std::optional<fs::path> written;
    for (const auto& entry : fs::directory_iterator(dir))
        if (!filesBefore.contains(entry.path())) written = entry.path();
    ASSERT_TRUE(written);
    EXPECT_EQ(base::StoreFile::read(*written), std::string(image.begin(), image.end()));
    EXPECT_EQ(defaults.dataForKey("IMAGENAME"), earlier);  // nothing changes before it is set

    // Taken before the bytes are handed over, so that the file at the final path can be recognised
    // as this one.
    const auto inode = inodeOf(*written);
    // The prepared bytes are moved in: the store takes over the file written for them and the
    // caller keeps nothing.
    ASSERT_TRUE(defaults.setData("IMAGENAME", std::move(prepared)));
    EXPECT_EQ(defaults.dataForKey("IMAGENAME"), image);
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(inodeOf(imageFile), inode);
    EXPECT_EQ(base::UserDefaults(store).dataForKey("IMAGENAME"), image);
    // The earlier image's file goes on a thread of its own; nothing else is left.
    const std::set<fs::path> kept = {store, imageFile};
    // Waits up to 500 times 10 ms, 5 seconds, and stops as soon as the folder holds just the two
    // files. The check after the loop decides, so running out of time is a failure.
    for (int i = 0; i < 500 && filesIn(dir) != kept; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(filesIn(dir), kept);
}

// Prepared bytes that stay inside the store's file, that were made for another store, that were
// never set, or whose file could not be written.
TEST_F(StoreTest, PreparedBytesThatGetNoFileOfTheirOwnAreStoredAsAnyOthers) {
    const auto store = dir / "defaults.json";
    // Three bytes are few enough to stay inside the store's file.
    const base::Bytes small{1, 2, 3};
    const auto large = noise(100 * 1024);
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    {
        base::UserDefaults defaults(store);
        const auto& here = defaults.location();
        ASSERT_TRUE(
            defaults.setData("small", base::UserDefaults::prepareData(here, "small", small)));
        // The file prepared under another store's name is of no use here, yet the bytes are kept
        // under the key. The end of the test checks that no value file of that other name exists.
        ASSERT_TRUE(defaults.setData(
            "other",
            base::UserDefaults::prepareData({here.folder, "elsewhere.json"}, "other", large)));
        { auto unused = base::UserDefaults::prepareData(here, "unused", large); }
        // A good image is stored first, so that the failure below has something to drop.
        defaults.setData("IMAGENAME", large);
        ASSERT_TRUE(defaults.synchronize());
        // No name is free for the temporary file: the write fails and the image is dropped, as a
        // save that cannot write it drops it.
        const auto stem = "defaults.json.IMAGENAME.value.tmp." + std::to_string(::getpid());
        // Takes 100 names: the stem itself, then the stem with .1 to .99.
        for (int i = 0; i < 100; ++i)
            std::ofstream(dir / (i == 0 ? stem : stem + "." + std::to_string(i)));
        lines.clear();
        // Unlike a value refused for its form, a failed write does not leave the earlier value in
        // place: the key is gone, and the log says so.
        EXPECT_FALSE(defaults.setData("IMAGENAME",
                                      base::UserDefaults::prepareData(here, "IMAGENAME", large)));
        EXPECT_FALSE(defaults.contains("IMAGENAME"));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("IMAGENAME is dropped"), std::string::npos) << lines[0];
        // The lost image does not spoil the store: the other keys are still saved.
        ASSERT_TRUE(defaults.synchronize());
    }
    base::Log::setSink(nullptr);
    base::UserDefaults again(store);
    EXPECT_EQ(again.dataForKey("small"), small);
    EXPECT_EQ(again.dataForKey("other"), large);
    EXPECT_FALSE(again.contains("unused"));
    EXPECT_FALSE(again.contains("IMAGENAME"));
    EXPECT_FALSE(fs::exists(dir / "defaults.json.IMAGENAME.value"));
    EXPECT_FALSE(fs::exists(dir / "defaults.json.unused.value"));
    EXPECT_FALSE(fs::exists(dir / "elsewhere.json.other.value"));
}

// The data folder moved away, or replaced by a copy of itself (a backup put back: cp -a P P.new,
// mv P P.old, mv P.new P), while its stores are open: they go on saving into the folder they
// opened (the launch image's own file, the one it replaces and the one of a removed key with
// them), the folder now at the path is left as it was, and a folder moved away is not made again.
TEST_F(StoreTest, StoresKeepSavingIntoTheFolderTheyOpenedWhenItIsMovedOrReplaced) {
    // One flag separates the two cases: whether a copy of the folder takes the old place, or
    // nothing does.
    struct Case {
        const char* what;
        bool copyPutBack;
    };
    const auto earlierImage = noise(100 * 1024);
    const auto image = noise(120 * 1024);
    for (const Case c : {Case{"replaced by a copy", true}, Case{"moved away", false}}) {
        const auto data = dir / c.what / "taxi-passenger";
        const auto moved = dir / c.what / "taxi-passenger.old";
        fs::create_directories(data);
        // Held by pointers so that both stores can be closed in the middle of the round, before
        // their files are examined.
        auto defaults = std::make_unique<base::UserDefaults>(data / "defaults.json");
        auto secrets = std::make_unique<base::SecureFileStore>(data / "secrets.json");
        defaults->setBool("isNotFinishOrder", true);
        defaults->setData("IMAGENAME", earlierImage);
        // A second key with a file of its own. It is removed later, while the image's file is
        // replaced, so both ways of discarding a file are covered.
        defaults->setData("banner", earlierImage);
        ASSERT_TRUE(defaults->synchronize()) << c.what;
        ASSERT_TRUE(secrets->setSecret("token", "abc123")) << c.what;

        if (c.copyPutBack) {
            // The copy is complete before either rename. Afterwards the path leads to new files
            // with the same contents, while the open stores still belong to the folder now called
            // .old.
            fs::copy(data, dir / c.what / "taxi-passenger.new", fs::copy_options::recursive);
            fs::rename(data, moved);
            fs::rename(dir / c.what / "taxi-passenger.new", data);
        } else {
            fs::rename(data, moved);
        }
        // The state of the copy before the stores save again. When the folder was only moved away
        // there is nothing to compare, and the map stays empty.
        const auto atThePath =
            c.copyPutBack ? test::contentsOf(data) : std::map<std::string, std::string>();

        // From here on, a store that looked up its path again would write into the copy, or make
        // the missing folder anew.
        defaults->setBool("onLogining", true);
        defaults->removeObject("isNotFinishOrder");
        defaults->setData("IMAGENAME", image);
        defaults->removeObject("banner");
        EXPECT_TRUE(defaults->synchronize()) << c.what;
        EXPECT_TRUE(secrets->setSecret("token", "def456")) << c.what;
        defaults.reset();
        secrets.reset();

        // The replaced files are removed on threads of their own.
        const std::set<fs::path> kept = {moved / "defaults.json",
                                         moved / "defaults.json.IMAGENAME.value",
                                         moved / "secrets.json"};
        // Waits for the removed banner's file to go. The exact set of names also rules out
        // temporary files left in the folder.
        for (int i = 0; i < 500 && filesIn(moved) != kept; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(filesIn(moved), kept) << c.what;
        // Opened at the new path, so this reads what the old stores wrote after the move.
        base::UserDefaults saved(moved / "defaults.json");
        EXPECT_TRUE(saved.boolForKey("onLogining")) << c.what;
        EXPECT_FALSE(saved.contains("isNotFinishOrder")) << c.what;
        EXPECT_EQ(saved.dataForKey("IMAGENAME"), image) << c.what;
        EXPECT_EQ(base::SecureFileStore(moved / "secrets.json").secret("token"), "def456")
            << c.what;

        // The path exists exactly when a copy was put there: saving did not bring back a folder
        // that was moved away.
        EXPECT_EQ(fs::exists(data), c.copyPutBack) << c.what;
        if (c.copyPutBack) {
            // Names and contents are compared, so a single key saved to the wrong folder would
            // show.
            EXPECT_EQ(test::contentsOf(data), atThePath) << c.what;
        }
    }
}

TEST_F(StoreTest, AStoreWithTheImageInsideFromAnEarlierVersionIsReadAndTheImageMovesOut) {
    // Earlier versions kept the image's bytes in Base64 inside the one file, indented, which
    // took the largest image past the size the store then read.
    const auto image = noise(50 * 1024 * 1024);
    const base::Json order = {{"orderId", "77"}, {"info", {{"$base64", "e30="}}}};
    base::Json earlier = {{"onLogining", true},
                          {"IMAGENAME", {{"$base64", base::Crypto::base64Encode(image)}}},
                          {"jsonObject", order},
                          {"isNotFinishOrder", true}};
    // Written directly and not through a store, which would put the image in a file of its own and
    // so not produce the older form.
    ASSERT_TRUE(base::StoreFile::writeAtomically(base::HeldFolder::open(dir), "defaults.json",
                                                 base::jsonText(earlier, 2), 0600));
    // Lets go of some 70 MB of text before the store reads the same again.
    earlier = nullptr;
    ASSERT_GT(fs::file_size(dir / "defaults.json"), 64u * 1024 * 1024);
    // The tagged text in the older file comes back as bytes, here the two characters of an empty
    // object.
    const base::Json orderInMemory = {{"orderId", "77"},
                                      {"info", base::Json::binary(base::Bytes{'{', '}'})}};
    {
        base::UserDefaults defaults(dir / "defaults.json");
        EXPECT_TRUE(defaults.boolForKey("onLogining"));
        EXPECT_TRUE(defaults.boolForKey("isNotFinishOrder"));
        EXPECT_EQ(defaults.objectForKey("jsonObject"), orderInMemory);
        EXPECT_EQ(defaults.dataForKey("IMAGENAME"), image);
        // No key was set since the store was opened, yet this save moves the image out of the main
        // file.
        ASSERT_TRUE(defaults.synchronize());
    }
    EXPECT_LT(fs::file_size(dir / "defaults.json"), 4096u);
    base::UserDefaults again(dir / "defaults.json");
    EXPECT_TRUE(again.boolForKey("onLogining"));
    EXPECT_EQ(again.objectForKey("jsonObject"), orderInMemory);
    EXPECT_EQ(again.dataForKey("IMAGENAME"), image);
}

TEST_F(StoreTest, AStartRemovesTheStoresOwnStaleTemporariesAndNothingElse) {
    // A process id above the system's highest cannot be running: its writer was killed.
    std::ifstream maxFile("/proc/sys/kernel/pid_max");
    // If the file cannot be opened, the extraction leaves the number alone and this value stands.
    long pidMax = 4194304;
    maxFile >> pidMax;
    const auto dead = std::to_string(pidMax + 1);
    // The parent is a process other than this one that is still running, so its temporary file has
    // to count as in use.
    const auto alive = std::to_string(::getppid());
    { std::ofstream(dir / "victim") << "keep"; }
    // The last name belongs to the secret file and the others to the preferences, so both stores
    // opened below have something to remove.
    const std::vector<std::string> stale = {
        "defaults.json.tmp." + dead,
        "defaults.json.tmp." + dead + ".3",
        "defaults.json.IMAGENAME.value.tmp." + dead,
        "defaults.json.tmp." + std::to_string(::getpid()),  // an earlier process of this id
        "secrets.json.tmp." + dead,
    };
    // Near misses: an ending that is no number, none at all, text after the number, and names of
    // other files. A looser match would delete one of them.
    const std::vector<std::string> kept = {
        "defaults.json.tmp." + alive,  // a store being written by a running app
        "defaults.json.tmp.x1",       "defaults.json.tmp.",     "defaults.json.tmp.1.x",
        "defaults.jsonx.tmp." + dead, "other.json.tmp." + dead, "defaults.json.unreadable",
    };
    for (const auto& name : stale) std::ofstream(dir / name) << "{";
    for (const auto& name : kept) std::ofstream(dir / name) << "{";
    // Links are removed as links: what they point at stays.
    const auto link = "defaults.json.tmp." + dead + ".1";
    fs::create_symlink(dir / "victim", dir / link);
    // A folder stays even if its name fits, as does what is inside a folder, whether it is reached
    // directly or through a link.
    fs::create_directory(dir / "defaults.json.tmp.1234567891");
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "sub", dir / "defaults.json.tmp.1234567892");
    { std::ofstream(dir / "sub" / ("defaults.json.tmp." + dead)) << "{"; }

    // Opening the two stores is all it takes: nothing is read, set or saved before the checks.
    base::UserDefaults defaults(dir / "defaults.json");
    base::SecureFileStore secrets(dir / "secrets.json");
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    // Asks about the link itself. A plain exists would follow it to the victim, which is still
    // there, and report the link as present.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / link))) << link;
    EXPECT_EQ(base::StoreFile::read(dir / "victim"), "keep");
    EXPECT_TRUE(fs::is_directory(dir / "defaults.json.tmp.1234567891"));
    EXPECT_TRUE(fs::exists(dir / "sub" / ("defaults.json.tmp." + dead)));
}

// A start finds the secrets where an earlier start kept them: in the file when no secret
// service answered then, or in the service (here a memory store stands in for it).
TEST_F(StoreTest, SecretsKeptInTheOtherPlaceAreReadAndMovedToTheChosenOne) {
    struct Case {
        const char* what;
        bool serviceChosen;
    };
    for (const Case c : {Case{"kept in the file, the service chosen", true},
                         Case{"kept in the service, the file chosen", false}}) {
        // Each case has a file of its own, so no secret is carried over from the case before.
        const auto file = dir / (std::string(c.what) + ".json");
        auto service = std::make_shared<base::MemorySecureStore>();
        auto fileStore = std::make_shared<base::SecureFileStore>(file);
        // Both are held as the base type so that they can change places. As written, the service
        // is the earlier place and the file the chosen one; the swap gives the other case.
        std::shared_ptr<base::SecureStore> earlier = service, chosen = fileStore;
        if (c.serviceChosen) std::swap(earlier, chosen);
        ASSERT_TRUE(earlier->setSecret("token", "abc123"));
        ASSERT_TRUE(earlier->setSecret("YanZheng", "4711"));
        ASSERT_TRUE(earlier->setSecret("old", "gone"));

        // The chosen place comes first, and the earlier one is second.
        base::MovingSecureStore store(chosen, earlier);
        EXPECT_EQ(store.secret("token"), "abc123") << c.what;
        EXPECT_EQ(chosen->secret("token"), "abc123") << c.what;
        // The read above has moved the secret: it was copied to the chosen place and taken out of
        // the earlier one.
        EXPECT_FALSE(earlier->secret("token")) << c.what;
        // A secret written or removed now leaves no older copy behind.
        EXPECT_TRUE(store.setSecret("YanZheng", "1234")) << c.what;
        EXPECT_FALSE(earlier->secret("YanZheng")) << c.what;
        EXPECT_TRUE(store.removeSecret("old")) << c.what;
        EXPECT_FALSE(earlier->secret("old")) << c.what;
        // Had the earlier copy been left, this read would have found it there and brought the
        // removed secret back.
        EXPECT_FALSE(store.secret("old")) << c.what;
        EXPECT_EQ(store.secret("YanZheng"), "1234") << c.what;
        // A new store over the file shows what is on disk: nothing when the service was chosen,
        // the moved secret when the file was.
        EXPECT_EQ(base::SecureFileStore(file).secret("token"),
                  c.serviceChosen ? std::nullopt : std::optional<std::string>("abc123"))
            << c.what;
    }
}

TEST(DataDirectoryTest, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied before the first setenv, since the text behind the pointer may change with the
    // environment. After that the pointer only tells whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(base::UserDefaults::dataDirectory(), fs::path("/tmp/xdg-test/taxi-passenger"));
    ::unsetenv("XDG_DATA_HOME");
    // Without the variable the folder depends on the user running the test, so only its last part
    // is checked.
    EXPECT_EQ(base::UserDefaults::dataDirectory().filename(), "taxi-passenger");
    if (saved) ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
}

}  // namespace
