// Runs the real pomvee-sim binary through a shell, as scripts would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "persist/save_document.h"
#include "sim/advance.h"
#include "sim/care_actions.h"
#include "sim/live_pet.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace pomvee;

constexpr sim::Timestamp kT = 1'700'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

struct Outcome {
    int exitCode;
    std::string out;
};

// Runs `command` in /bin/sh with the tool's path in $SIM; stderr is discarded
// unless the command redirects it.
Outcome sh(const std::string& command) {
    const std::string full = "SIM='" POMVEE_SIM_PATH "'; " + command + " 2>/dev/null";
    FILE* pipe = popen(full.c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string documentOf(const sim::Pet& pet, sim::Timestamp savedAt) {
    return persist::saveDocumentText(persist::createSaveDocument(pet, savedAt)) + "\n";
}

using test_support::TempFolder;

TEST(PomveeSim, ChainedCommandsEqualTheLibrary) {
    const std::string t = std::to_string(kT);
    const std::string later = std::to_string(kT + 3 * kHour);
    const Outcome run = sh("$SIM new --now " + t + " --name Pip | $SIM set-clock --now " + t +
                           " | $SIM advance --now " + later + " | $SIM act meal --now " + later +
                           " | $SIM game 4.6 --now " + later);
    ASSERT_EQ(run.exitCode, 0);
    sim::Pet pet = sim::setDeviceClock(sim::createPet(kT, "Pip"), kT);
    pet = sim::advancePet(pet, kT + 3 * kHour);
    pet = sim::applyPetAction(pet, sim::CareAction::Meal, kT + 3 * kHour);
    pet = sim::applyGameResult(pet, 4.6, kT + 3 * kHour);
    EXPECT_EQ(run.out, documentOf(pet, kT + 3 * kHour));
}

TEST(PomveeSim, RunReplaysTheProgramsTicksFromALoad) {
    const std::string t = std::to_string(kT);
    const std::string start = "$SIM new --now " + t + " | $SIM set-clock --now " + t + " | ";
    const std::string run = start + "$SIM run --now " + std::to_string(kT + kHour) + " --until " +
                            std::to_string(kT + 3 * kHour + 10'000);
    const Outcome last = sh(run);
    ASSERT_EQ(last.exitCode, 0);

    const sim::Pet pet = sim::setDeviceClock(sim::createPet(kT), kT);
    sim::LivePet live = sim::settledLivePet(sim::advancePet(pet, kT + kHour));
    sim::Timestamp at = kT + kHour;
    while (at < kT + 3 * kHour) live = sim::tickLivePet(live, at += 30'000);
    live = sim::tickLivePet(live, at += 10'000);  // the last tick falls on --until
    EXPECT_EQ(last.out, documentOf(live.current, at));

    // Every save a line: the load's, then one a tick.
    const Outcome trace = sh(run + " --trace");
    ASSERT_EQ(trace.exitCode, 0);
    EXPECT_EQ(std::count(trace.out.begin(), trace.out.end(), '\n'), 1 + 240 + 1);
    EXPECT_TRUE(trace.out.ends_with(last.out));

    const std::string jittered = run + " --every 40000 --jitter 20000 --seed ";
    const Outcome a = sh(jittered + "3 --trace");
    const Outcome b = sh(jittered + "3 --trace");
    const Outcome c = sh(jittered + "4 --trace");
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);  // the seed decides the periods
    EXPECT_NE(a.out, c.out);
    const auto lines = std::count(a.out.begin(), a.out.end(), '\n');
    EXPECT_GT(lines, 1 + 2 * 3600 / 60);  // periods of 20 to 60 s over two hours
    EXPECT_LT(lines, 2 + 2 * 3600 / 20 + 1);

    for (const char* bad : {" --now 9", " --until 1 --now 2", " --now 1 --until 9 --every 0",
                            " --now 1 --until 9 --every 10 --jitter 10"}) {
        EXPECT_EQ(sh(start + "$SIM run" + bad).exitCode, 2) << bad;
    }
}

TEST(PomveeSim, StartTakesTheNameExactlyAsGivenAndInspectAnswers) {
    const Outcome started = sh("$SIM new --now 1000 | $SIM start '  Big   Bo ' --now 2000");
    ASSERT_EQ(started.exitCode, 0);
    EXPECT_NE(started.out.find("\"name\":\"Big Bo\""), std::string::npos);
    const Outcome inspected = sh("$SIM new --now 1000 | $SIM inspect --now 5000");
    ASSERT_EQ(inspected.exitCode, 0);
    EXPECT_EQ(inspected.out,
              "{\"careScore\":100,\"careRating\":\"excellent\",\"lifespanMs\":1987200000,"
              "\"mood\":\"happy\",\"asleep\":false,\"deviceMinute\":480,\"excessWeight\":0,"
              "\"stageForAge\":\"egg\",\"needKind\":\"none\"}\n");
}

TEST(PomveeSim, ExitCodes) {
    struct Case {
        const char* command;
        int exitCode;
        bool writes;
    };
    const Case cases[] = {
        {"echo '[1]' | $SIM repair --now 5", 1, false},
        {"printf '' | $SIM advance --now 5", 1, false},
        {"echo '{\"schemaVersion\":1}' | $SIM repair --now 5", 0, true},
        {"$SIM new --now 5 | $SIM game nan --now 6", 0, true},
        {"$SIM new --now 5 | $SIM game -1 --now 6", 0, true},
        {"$SIM new --now 5 | $SIM act dance --now 6", 2, false},
        {"$SIM new --now 5 | $SIM game lots --now 6", 2, false},
        {"$SIM new", 2, false},
        {"$SIM new --now -5", 2, false},
        {"$SIM new --now 5x", 2, false},
        {"$SIM fly --now 5", 2, false},
        {"$SIM", 2, false},
        {"$SIM advance --now 5 extra < /dev/null", 2, false},
    };
    for (const auto& c : cases) {
        const Outcome run = sh(c.command);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command;
        EXPECT_EQ(!run.out.empty(), c.writes) << c.command;
    }
    EXPECT_NE(sh("$SIM fly --now 5 2>&1 >/dev/null; true").out.find("usage"), std::string::npos);
}

TEST(PomveeSim, HostCommandsAndLoadUseTheSaveFolder) {
    TempFolder home;
    const std::string env = "XDG_DATA_HOME='" + home.path().string() + "' ";
    EXPECT_EQ(sh(env + "$SIM host read_pet_save").out, "ok null\n");
    EXPECT_EQ(sh(env + "$SIM host Read_Pet_Save").exitCode, 1);
    EXPECT_EQ(sh(env + "$SIM host write_pet_save '{}'").out.substr(0, 6), "error ");

    const std::string doc = documentOf(sim::setDeviceClock(sim::createPet(kT), kT), kT);
    const fs::path args = home.path() / "args.json";
    std::ofstream(args) << nlohmann::json{{"raw", doc.substr(0, doc.size() - 1)}}.dump();
    const Outcome written = sh(env + "$SIM host write_pet_save - < '" + args.string() + "'");
    ASSERT_EQ(written.out, "ok null\n");
    const fs::path file = home.path() / "com.orvik.pomvee" / "save-v2.json";
    std::ifstream in(file, std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored + "\n", doc);

    const Outcome loaded = sh(env + "$SIM load --now " + std::to_string(kT + kHour));
    ASSERT_EQ(loaded.exitCode, 0);
    const sim::Pet expected =
        sim::advancePet(sim::setDeviceClock(sim::createPet(kT), kT), kT + kHour);
    EXPECT_EQ(loaded.out, documentOf(expected, kT + kHour));

    std::ofstream(file, std::ios::binary | std::ios::trunc) << "\xff\xfe";
    EXPECT_EQ(sh(env + "$SIM load --now " + std::to_string(kT)).exitCode, 1);
}

}  // namespace
