#include "host/command_table.h"

#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace pomvee::host {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using persist::CommandReply;
using test_support::fileBytes;
using test_support::putFile;
using test_support::TempFolder;

struct Sent {
    std::string title;
    std::string body;
    bool silent = false;
    bool operator==(const Sent&) const = default;
};

class FakeNotifications : public NotificationSender {
  public:
    void send(const std::string& title, const std::string& body, bool silent,
              std::function<void(Status)> done) override {
        sent.push_back({title, body, silent});
        if (answersLater) {
            pending.push_back(std::move(done));
            return;
        }
        if (throwing) throw std::runtime_error("facility exploded");
        done(answer);
    }

    std::vector<Sent> sent;
    Status answer = Status::success();
    bool throwing = false;
    bool answersLater = false;
    std::vector<std::function<void(Status)>> pending;
};

class CommandTableTest : public ::testing::Test {
  protected:
    // Calls through the channel and insists on exactly one reply before invoke returns.
    CommandReply invoke(const std::string& name, const json& args) {
        std::vector<CommandReply> replies;
        table_.invoke(name, args, [&](CommandReply reply) { replies.push_back(std::move(reply)); });
        EXPECT_EQ(replies.size(), 1u) << name;
        return replies.empty() ? CommandReply::failure("no reply") : replies.front();
    }

    fs::path file(const std::string& name) const { return folder_ / name; }

    // Entries in the save folder; an absent folder has none.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        if (!fs::exists(folder_)) return names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempFolder temp_;
    fs::path base_ = temp_.path() / "data";
    fs::path folder_ = base_ / "com.orvik.pomvee";
    FakeNotifications notifications_;
    CommandTable table_{SaveFiles([this] { return base_; }), notifications_};
};

TEST_F(CommandTableTest, ArgumentsAreCheckedInOrderWithStrictTypes) {
    struct Case {
        const char* command;
        json args;
        const char* failingArgument;  // nullptr: the call succeeds
        const char* createdFile;      // on success, the file that must hold "x"
    };
    const auto parse = [](const char* text) { return json::parse(text); };
    const std::vector<Case> cases{
        {"write_pet_save", parse(R"({"raw":"x"})"), nullptr, "save-v2.json"},
        {"write_pet_save", parse(R"({})"), "raw", nullptr},
        {"write_pet_save", parse(R"({"raw":5})"), "raw", nullptr},
        {"write_pet_save", parse(R"({"raw":null})"), "raw", nullptr},
        {"write_pet_save", parse(R"({"raw":["x"]})"), "raw", nullptr},
        {"write_pet_save", parse(R"({"raw":{"x":1}})"), "raw", nullptr},
        {"write_pet_save", parse(R"({"RAW":"x"})"), "raw", nullptr},
        {"write_pet_save", parse(R"(["x"])"), "raw", nullptr},
        {"write_pet_save", parse(R"("x")"), "raw", nullptr},
        {"write_pet_save", json(nullptr), "raw", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":0})"), nullptr,
         "save-v2.corrupt.0.json"},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":18446744073709551615})"),
         nullptr, "save-v2.corrupt.18446744073709551615.json"},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":5.0})"), nullptr,
         "save-v2.corrupt.5.json"},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":1e3})"), nullptr,
         "save-v2.corrupt.1000.json"},
        {"backup_corrupt_pet_save", json{{"raw", "x"}, {"timestamp", std::int64_t{42}}}, nullptr,
         "save-v2.corrupt.42.json"},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":-1})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", json{{"raw", "x"}, {"timestamp", std::int64_t{-1}}},
         "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":1.5})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":-0.5})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":1e300})"), "timestamp",
         nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":18446744073709551616})"),
         "timestamp", nullptr},
        {"backup_corrupt_pet_save",
         json{{"raw", "x"}, {"timestamp", std::numeric_limits<double>::infinity()}}, "timestamp",
         nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":"5"})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":true})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x","timestamp":null})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":"x"})"), "timestamp", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"timestamp":"bad"})"), "raw", nullptr},
        {"backup_corrupt_pet_save", parse(R"({"raw":7,"timestamp":0})"), "raw", nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x"})"), nullptr, nullptr},
        {"send_attention_notification", parse(R"({"title":"","body":""})"), nullptr, nullptr},
        {"send_attention_notification", parse(R"({"body":1})"), "title", nullptr},
        {"send_attention_notification", parse(R"({"title":1,"body":"x"})"), "title", nullptr},
        {"send_attention_notification", parse(R"({"title":"x"})"), "body", nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":false})"), "body", nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":true})"), nullptr,
         nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":false})"),
         nullptr, nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":null})"),
         "silent", nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":1})"), "silent",
         nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":0})"), "silent",
         nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":"true"})"),
         "silent", nullptr},
        {"send_attention_notification", parse(R"({"title":"x","body":"x","silent":[true]})"),
         "silent", nullptr},
        {"send_attention_notification", parse(R"({"title":1,"body":"x","silent":"no"})"), "title",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        fs::remove_all(base_);
        notifications_.sent.clear();
        const CommandReply reply = invoke(c.command, c.args);
        if (c.failingArgument == nullptr) {
            EXPECT_TRUE(reply.ok) << reply.error;
            EXPECT_TRUE(reply.result.is_null());
            if (c.createdFile != nullptr) {
                EXPECT_EQ(fileBytes(file(c.createdFile)), "x");
            }
            continue;
        }
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.error.find(c.failingArgument), std::string::npos) << reply.error;
        EXPECT_NE(reply.error.find(c.command), std::string::npos) << reply.error;
        // Refused before anything was touched: no folder, no notification.
        EXPECT_FALSE(fs::exists(base_));
        EXPECT_TRUE(notifications_.sent.empty());
    }
}

TEST_F(CommandTableTest, NamesMustMatchExactly) {
    for (const char* name : {"Write_pet_save", "WRITE_PET_SAVE", "write_pet_save ", "writePetSave",
                             "write-pet-save", "", "pet-save-reset", "read_pet_saves"}) {
        SCOPED_TRACE(name);
        const CommandReply reply = invoke(name, json{{"raw", "x"}, {"title", "t"}, {"body", "b"}});
        EXPECT_FALSE(reply.ok);
        EXPECT_FALSE(reply.error.empty());
    }
    EXPECT_FALSE(fs::exists(base_));
    EXPECT_TRUE(notifications_.sent.empty());
}

TEST_F(CommandTableTest, SaveCommandsRoundTripThroughTheFiles) {
    CommandReply reply = invoke("read_pet_save", json::object());
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_TRUE(reply.result.is_null());

    ASSERT_TRUE(invoke("write_pet_save", json{{"raw", ""}}).ok);
    reply = invoke("read_pet_save", nullptr);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.result, json(""));  // an empty save is text, not null

    // Calls run in arrival order: the later of two saves is the one that remains.
    ASSERT_TRUE(invoke("write_pet_save", json{{"raw", "{\"n\":1}"}}).ok);
    ASSERT_TRUE(invoke("write_pet_save", json{{"raw", "{\"n\":2}"}}).ok);
    EXPECT_EQ(invoke("read_pet_save", json::object()).result, json("{\"n\":2}"));

    ASSERT_TRUE(invoke("reset_pet_save", json{{"ignored", true}}).ok);
    reply = invoke("read_pet_save", json::object());
    ASSERT_TRUE(reply.ok);
    EXPECT_TRUE(reply.result.is_null());
}

TEST_F(CommandTableTest, AFailedWriteLeavesTheSaveUntouched) {
    ASSERT_TRUE(invoke("write_pet_save", json{{"raw", "{\"kept\":1}"}}).ok);
    EXPECT_FALSE(invoke("write_pet_save", json{{"text", "{\"lost\":1}"}}).ok);
    EXPECT_EQ(fileBytes(file("save-v2.json")), "{\"kept\":1}");
    EXPECT_FALSE(fs::exists(file("save-v2.json.tmp")));
}

TEST_F(CommandTableTest, ExtraArgumentsAreIgnored) {
    const json args{{"raw", "{}"}, {"timestamp", "not a number"}, {"title", 3}, {"extra", nullptr}};
    EXPECT_TRUE(invoke("write_pet_save", args).ok);
    EXPECT_EQ(fileBytes(file("save-v2.json")), "{}");
    EXPECT_TRUE(invoke("read_pet_save", args).ok);
    EXPECT_TRUE(invoke("reset_pet_save", args).ok);
}

TEST_F(CommandTableTest, FileSystemFailuresComeBackAsTheSystemsText) {
    fs::create_directories(file("save-v2.json") / "inside");
    for (const char* command : {"read_pet_save", "write_pet_save", "reset_pet_save"}) {
        const CommandReply reply = invoke(command, json{{"raw", "{}"}});
        EXPECT_FALSE(reply.ok) << command;
        EXPECT_FALSE(reply.error.empty()) << command;
    }
}

TEST_F(CommandTableTest, EveryNotificationCallIsForwardedUnchanged) {
    const json args{{"title", "Pom needs attention"}, {"body", "Pom is hungry."}};
    EXPECT_TRUE(invoke("send_attention_notification", args).ok);
    EXPECT_TRUE(invoke("send_attention_notification", args).ok);
    EXPECT_TRUE(invoke("send_attention_notification", json{{"title", ""}, {"body", ""}}).ok);
    // Silence is carried as asked; a call without it is not silent.
    EXPECT_TRUE(
        invoke("send_attention_notification", json{{"title", "t"}, {"body", "b"}, {"silent", true}})
            .ok);
    EXPECT_TRUE(invoke("send_attention_notification",
                       json{{"title", "t"}, {"body", "b"}, {"silent", false}})
                    .ok);
    const std::vector<Sent> expected{
        {"Pom needs attention", "Pom is hungry.", false},
        {"Pom needs attention", "Pom is hungry.", false},
        {"", "", false},
        {"t", "b", true},
        {"t", "b", false},
    };
    EXPECT_EQ(notifications_.sent, expected);
    EXPECT_FALSE(fs::exists(base_));
}

TEST_F(CommandTableTest, NotificationFailuresCarryTheFacilitysText) {
    const json args{{"title", "t"}, {"body", "b"}};
    notifications_.answer = Status::failure("notification service unavailable");
    CommandReply reply = invoke("send_attention_notification", args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "notification service unavailable");

    // A facility that throws still gets exactly one reply out of the table.
    notifications_.throwing = true;
    reply = invoke("send_attention_notification", args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "facility exploded");
}

TEST_F(CommandTableTest, ANotificationIsRepliedToWhenTheFacilityAnswers) {
    const json args{{"title", "t"}, {"body", "b"}};
    notifications_.answersLater = true;
    std::vector<CommandReply> replies;
    for (int i = 0; i < 2; ++i) {
        table_.invoke("send_attention_notification", args,
                      [&](CommandReply reply) { replies.push_back(std::move(reply)); });
    }
    EXPECT_TRUE(replies.empty());
    ASSERT_EQ(notifications_.pending.size(), 2u);
    notifications_.pending[1](Status::failure("no notification service"));
    notifications_.pending[0](Status::success());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_FALSE(replies[0].ok);
    EXPECT_EQ(replies[0].error, "no notification service");
    EXPECT_TRUE(replies[1].ok);

    // Without an event loop to wait in, a later answer cannot be a success.
    EXPECT_FALSE(table_.call("send_attention_notification", args).ok);
    notifications_.pending.back()(Status::success());  // harmless once the call has returned
}

TEST_F(CommandTableTest, NoDataFolderIsReportedAsUnknownPath) {
    CommandTable table(SaveFiles([] { return std::nullopt; }), notifications_);
    const json args{{"raw", "x"}, {"timestamp", 1}};
    for (const char* command :
         {"read_pet_save", "write_pet_save", "reset_pet_save", "backup_corrupt_pet_save"}) {
        const CommandReply reply = table.call(command, args);
        EXPECT_FALSE(reply.ok) << command;
        EXPECT_EQ(reply.error, "unknown path") << command;
    }
}

}  // namespace
}  // namespace pomvee::host
