#include "host/save_files.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <thread>
#else
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pomvee::host {

// Readable parameter names in test listings.
void PrintTo(Durability durability, std::ostream* out) {
    *out << (durability == Durability::Synced ? "Synced" : "Unsynced");
}

namespace {

namespace fs = std::filesystem;
using test_support::fileBytes;
using test_support::putFile;
using test_support::TempFolder;

class SaveFilesTest : public ::testing::TestWithParam<Durability> {
  protected:
    SaveFilesTest() : files_([this] { return base_; }, GetParam()) {}

    fs::path path(std::string_view name) const { return folder_ / fs::path(std::string(name)); }
    fs::path current() const { return path("save-v2.json"); }
    fs::path temporary() const { return path("save-v2.json.tmp"); }
    fs::path legacy() const { return path("save-v1.json"); }

    std::set<std::string> folderEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    void makeFolder() const { fs::create_directories(folder_); }

    TempFolder temp_;
    fs::path base_ = temp_.path() / "data";
    fs::path folder_ = base_ / "com.orvik.pomvee";
    SaveFiles files_;
};

// Every case runs with and without the flush: it must not change what lands on disk.
INSTANTIATE_TEST_SUITE_P(Durability, SaveFilesTest,
                         ::testing::Values(Durability::Synced, Durability::Unsynced),
                         [](const auto& info) {
                             return info.param == Durability::Synced ? "Synced" : "Unsynced";
                         });

TEST_P(SaveFilesTest, FirstRunCreatesTheFolderAndFindsNoSave) {
    const ReadResult read = files_.read();
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_FALSE(read.text.has_value());
    EXPECT_TRUE(fs::is_directory(folder_));
    EXPECT_TRUE(folderEntries().empty());
}

TEST_P(SaveFilesTest, EveryOperationRecreatesAMissingFolder) {
    const std::vector<std::pair<const char*, std::function<bool()>>> operations{
        {"read", [&] { return files_.read().ok; }},
        {"write", [&] { return files_.write("{}").ok; }},
        {"reset", [&] { return files_.reset().ok; }},
        {"backup", [&] { return files_.backup("x", 1).ok; }},
    };
    for (const auto& [name, run] : operations) {
        SCOPED_TRACE(name);
        fs::remove_all(base_);
        EXPECT_TRUE(run());
        EXPECT_TRUE(fs::is_directory(folder_));
    }
}

TEST_P(SaveFilesTest, WritesAndReadsBackTheExactBytes) {
    // Line endings, NUL, a byte-order mark and non-ASCII text pass through unchanged.
    const std::vector<std::string> texts{
        "",
        "{\"name\":\"Pom\"}",
        "a\r\nb\nc\rd",
        std::string("nul\0inside", 10),
        "\xEF\xBB\xBF{\"name\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\xA3\"}",
        std::string(100000, 'x'),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        const Status written = files_.write(text);
        ASSERT_TRUE(written.ok) << written.error;
        EXPECT_EQ(fileBytes(current()), text);
        const ReadResult read = files_.read();
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_TRUE(read.text.has_value());
        EXPECT_EQ(*read.text, text);
        EXPECT_FALSE(fs::exists(temporary()));
    }
}

TEST_P(SaveFilesTest, AnEmptySaveReadsAsEmptyTextNotAsAbsent) {
    makeFolder();
    putFile(current(), "");
    putFile(legacy(), "older");
    const ReadResult read = files_.read();
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_TRUE(read.text.has_value());
    EXPECT_EQ(*read.text, "");
}

TEST_P(SaveFilesTest, LegacySaveIsReadUntilTheFirstWriteAndRemovedByReset) {
    makeFolder();
    putFile(legacy(), "{\"v\":1}");

    ReadResult read = files_.read();
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.text, std::optional<std::string>("{\"v\":1}"));

    ASSERT_TRUE(files_.write("{\"v\":2}").ok);
    EXPECT_TRUE(fs::exists(current()));
    EXPECT_EQ(fileBytes(legacy()), "{\"v\":1}");
    read = files_.read();
    EXPECT_EQ(read.text, std::optional<std::string>("{\"v\":2}"));

    ASSERT_TRUE(files_.reset().ok);
    EXPECT_FALSE(fs::exists(current()));
    EXPECT_FALSE(fs::exists(legacy()));
    read = files_.read();
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.text.has_value());
}

TEST_P(SaveFilesTest, AnUnreadableCurrentSaveFailsWithoutFallingBackOrCopying) {
    makeFolder();
    putFile(legacy(), "{\"v\":1}");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases{
        {"invalid UTF-8", [&] { putFile(current(), "{\"name\":\"\xC3\x28\"}"); }},
        {"truncated UTF-8 at the end", [&] { putFile(current(), "{}\xE2\x82"); }},
        {"a folder", [&] { fs::create_directory(current()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(current());
        c.make();
        const std::set<std::string> before = folderEntries();
        const ReadResult read = files_.read();
        EXPECT_FALSE(read.ok);
        EXPECT_FALSE(read.error.empty());
        EXPECT_FALSE(read.text.has_value());
        EXPECT_EQ(folderEntries(), before);
    }
}

TEST_P(SaveFilesTest, ALeftoverTemporaryFileIsNeverReadAndIsReplacedByTheNextWrite) {
    makeFolder();
    putFile(temporary(), "{\"partial");
    ReadResult read = files_.read();
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.text.has_value());

    ASSERT_TRUE(files_.write("{\"whole\":true}").ok);
    EXPECT_EQ(fileBytes(current()), "{\"whole\":true}");
    EXPECT_FALSE(fs::exists(temporary()));
}

TEST_P(SaveFilesTest, ARefusedRenameReportsAndLeavesTheTargetAlone) {
    // A non-empty folder under the save's name cannot be renamed over, even by root.
    fs::create_directories(current());
    putFile(current() / "keep", "k");
    const Status written = files_.write("{\"new\":1}");
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.error.empty());
    EXPECT_TRUE(fs::is_directory(current()));
    EXPECT_EQ(fileBytes(current() / "keep"), "k");
    // The temporary file stays behind, complete, for the next write to replace.
    EXPECT_EQ(fileBytes(temporary()), "{\"new\":1}");
}

#ifndef _WIN32
// Root passes every permission check, so as root `check` runs in a child
// process that has given root up for the unprivileged user `nobody`, on the
// files of `tree`, which that user then owns. It returns what went wrong, or
// nothing.
std::string asUnprivilegedUser(const fs::path& tree, const std::function<std::string()>& check) {
    if (::geteuid() != 0) return check();
    constexpr uid_t kNobody = 65534;
    if (::chown(tree.c_str(), kNobody, kNobody) != 0) return "cannot hand the folder over";
    for (const auto& entry : fs::recursive_directory_iterator(tree)) {
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return "cannot hand a file over";
    }
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no child process";
    if (child == 0) {
        ::close(fds[0]);
        const bool dropped =
            ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        const std::string result = !dropped
                                       ? "cannot become the unprivileged user"
                                       : (::getuid() == 0 ? "still root after setuid" : check());
        const ssize_t written = ::write(fds[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the check did not finish";
    return result;
}

TEST_P(SaveFilesTest, AReadOnlyFolderKeepsThePreviousSave) {
    ASSERT_TRUE(files_.write("{\"old\":1}").ok);
    // With the temporary file already there, only the rename needs the folder's permission.
    putFile(temporary(), "");
    const std::string failure = asUnprivilegedUser(temp_.path(), [&]() -> std::string {
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
        const Status written = files_.write("{\"new\":1}");
        fs::permissions(folder_, fs::perms::owner_all);
        if (written.ok) return "the write into a read-only folder succeeded";
        if (written.error.empty()) return "the failure has no message";
        if (fileBytes(current()) != "{\"old\":1}") return "the previous save changed";
        return "";
    });
    EXPECT_EQ(failure, "");
}
#endif

TEST_P(SaveFilesTest, BackupNamesTheCopyByTimestampAndLeavesTheSaveAlone) {
    ASSERT_TRUE(files_.write("{\"good\":1}").ok);
    const std::vector<std::pair<std::uint64_t, const char*>> cases{
        {0, "save-v2.corrupt.0.json"},
        {1734567890123, "save-v2.corrupt.1734567890123.json"},
        {UINT64_MAX, "save-v2.corrupt.18446744073709551615.json"},
    };
    for (const auto& [timestamp, name] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(files_.backup("\xC3\x28 not json", timestamp).ok);
        EXPECT_EQ(fileBytes(path(name)), "\xC3\x28 not json");
        // A second backup at the same moment replaces the first.
        ASSERT_TRUE(files_.backup("second", timestamp).ok);
        EXPECT_EQ(fileBytes(path(name)), "second");
    }
    EXPECT_EQ(fileBytes(current()), "{\"good\":1}");
    EXPECT_EQ(folderEntries().size(), 1 + cases.size());
}

TEST_P(SaveFilesTest, ResetWithNothingPresentSucceedsAndKeepsOtherFiles) {
    makeFolder();
    putFile(temporary(), "t");
    putFile(path("save-v2.corrupt.7.json"), "c");
    ASSERT_TRUE(files_.reset().ok);
    const ReadResult read = files_.read();
    ASSERT_TRUE(read.ok);
    EXPECT_FALSE(read.text.has_value());
    EXPECT_EQ(folderEntries(),
              (std::set<std::string>{"save-v2.json.tmp", "save-v2.corrupt.7.json"}));
}

TEST_P(SaveFilesTest, AFailedDeletionStopsResetBeforeTheLegacyFile) {
    fs::create_directories(current() / "inside");
    putFile(legacy(), "{\"v\":1}");
    const Status reset = files_.reset();
    EXPECT_FALSE(reset.ok);
    EXPECT_FALSE(reset.error.empty());
    EXPECT_TRUE(fs::is_directory(current() / "inside"));
    EXPECT_TRUE(fs::exists(legacy()));
}

TEST_P(SaveFilesTest, NoDataFolderFailsEveryOperationWithUnknownPath) {
    const std::vector<DataFolderResolver> resolvers{
        [] { return std::nullopt; },
        [] { return fs::path(); },
        nullptr,
    };
    for (const DataFolderResolver& resolver : resolvers) {
        const SaveFiles files(resolver, GetParam());
        const ReadResult read = files.read();
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.error, "unknown path");
        EXPECT_EQ(files.write("x").error, "unknown path");
        EXPECT_EQ(files.reset().error, "unknown path");
        EXPECT_EQ(files.backup("x", 1).error, "unknown path");
    }
}

TEST_P(SaveFilesTest, AFileWhereTheFolderBelongsFailsWithTheSystemsText) {
    fs::create_directories(base_);
    putFile(folder_, "not a folder");
    const ReadResult read = files_.read();
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.empty());
    EXPECT_NE(read.error, "unknown path");
    EXPECT_FALSE(files_.write("x").ok);
    EXPECT_EQ(fileBytes(folder_), "not a folder");
}

#ifdef _WIN32
// Another program (an antivirus, an indexer, a sync tool) holds the save open
// without delete sharing for `hold`, from the moment this returns.
std::thread holdOpen(const fs::path& file, std::chrono::milliseconds hold) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle, INVALID_HANDLE_VALUE);
    return std::thread([handle, hold] {
        std::this_thread::sleep_for(hold);
        CloseHandle(handle);
    });
}

TEST_P(SaveFilesTest, ReplaceAndResetWaitOutABriefHolderButNotAStuckOne) {
    makeFolder();
    ASSERT_TRUE(files_.write("first").ok);

    std::thread brief = holdOpen(current(), std::chrono::milliseconds(300));
    const Status replaced = files_.write("second");
    brief.join();
    EXPECT_TRUE(replaced.ok) << replaced.error;
    EXPECT_EQ(fileBytes(current()), "second");

    brief = holdOpen(current(), std::chrono::milliseconds(300));
    const Status reset = files_.reset();
    brief.join();
    EXPECT_TRUE(reset.ok) << reset.error;
    EXPECT_FALSE(fs::exists(current()));

    // Held past the retry time: the failure is reported, and the save is untouched.
    ASSERT_TRUE(files_.write("kept").ok);
    std::thread stuck = holdOpen(current(), kBusyFileRetry + std::chrono::milliseconds(500));
    const Status failed = files_.write("lost");
    stuck.join();
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(fileBytes(current()), "kept");
}
#endif

#ifndef _WIN32
// Sets or unsets variables for one scope and restores them afterwards.
class ScopedEnvironment {
  public:
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PlatformDataFolder, FollowsXdgDataHomeThenHome) {
    using Value = std::optional<std::string>;
    struct Case {
        Value xdgDataHome;
        Value home;
        std::optional<fs::path> expected;
    };
    const std::vector<Case> cases{
        {"/xdg/data", "/home/u", fs::path("/xdg/data")},
        {std::nullopt, "/home/u", fs::path("/home/u/.local/share")},
        {"", "/home/u", fs::path("/home/u/.local/share")},
        {"relative/data", "/home/u", fs::path("/home/u/.local/share")},
        {"/xdg/data", std::nullopt, fs::path("/xdg/data")},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", "", std::nullopt},
        {std::nullopt, "relative/home", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdgDataHome.value_or("<unset>") + " / " + c.home.value_or("<unset>"));
        ScopedEnvironment environment;
        environment.set("XDG_DATA_HOME", c.xdgDataHome);
        environment.set("HOME", c.home);
        EXPECT_EQ(platformDataFolder(), c.expected);
    }
}

TEST(PlatformDataFolder, DefaultSaveFilesUseTheEnvironment) {
    TempFolder temp;
    ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", temp.path().string());
    ASSERT_TRUE(SaveFiles().write("{\"here\":1}").ok);
    EXPECT_EQ(fileBytes(temp.path() / "com.orvik.pomvee" / "save-v2.json"), "{\"here\":1}");

    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", std::nullopt);
    const ReadResult read = SaveFiles().read();
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "unknown path");
}
#else
// Uses the account's real roaming AppData, so it runs only where that is
// disposable (a throwaway Wine prefix) and the caller says so.
TEST(PlatformDataFolder, DefaultSaveFilesUseRoamingAppData) {
    const char* allowed = std::getenv("POMVEE_TEST_REAL_APPDATA");
    if (allowed == nullptr || std::string(allowed) != "1") {
        GTEST_SKIP() << "set POMVEE_TEST_REAL_APPDATA=1 to write into the real AppData";
    }
    const std::optional<fs::path> base = platformDataFolder();
    ASSERT_TRUE(base.has_value());
    EXPECT_EQ(base->filename(), "Roaming");
    const SaveFiles files;
    ASSERT_TRUE(files.write("{\"roaming\":1}").ok);
    EXPECT_EQ(fileBytes(*base / "com.orvik.pomvee" / "save-v2.json"), "{\"roaming\":1}");
    ASSERT_TRUE(files.write("{\"roaming\":2}").ok);  // replaces an existing save
    EXPECT_EQ(files.read().text, std::optional<std::string>("{\"roaming\":2}"));
    ASSERT_TRUE(files.reset().ok);
    EXPECT_FALSE(fs::exists(*base / "com.orvik.pomvee" / "save-v2.json"));
}
#endif

}  // namespace
}  // namespace pomvee::host
