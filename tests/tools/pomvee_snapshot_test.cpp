// Runs the real pomvee-snapshot binary as a script would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "persist/save_document.h"
#include "sim/care_actions.h"

namespace {

namespace fs = std::filesystem;
using namespace pomvee;

constexpr sim::Timestamp kT = 1'700'000'000'000;

class SnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device seed;
        dir_ = fs::temp_directory_path() / ("pomvee-snapshot-test-" + std::to_string(seed()));
        fs::create_directories(dir_);
        const sim::Pet pet = sim::startPetWithName(sim::createPet(kT), "Pip", kT);
        std::ofstream(dir_ / "pet.json")
            << persist::saveDocumentText(persist::createSaveDocument(pet, kT));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The tool's exit code; its output is discarded.
    int run(const std::string& arguments) const {
        const std::string command = "'" POMVEE_SNAPSHOT_PATH "' " + arguments + " < '" +
                                    (dir_ / "pet.json").string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

TEST_F(SnapshotTest, DrawsTheDeviceAtItsScaleAndKeepsTheSaveTheKeysCaused) {
    const std::string args = "device --now " + std::to_string(kT + 60'000) +
                             " --scale 2 --keys b --save " + path("after.json") + " --a11y " +
                             path("tree.json") + " --out " + path("device.png");
    ASSERT_EQ(run(args), 0);
    const QImage image(QString::fromStdString(path("device.png")));
    EXPECT_EQ(image.size(), QSize(680, 900));
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);        // transparent outside the shell
    EXPECT_EQ(qAlpha(image.pixel(340, 450)), 255);  // the device itself

    // A running pet loads with Meal selected, so B fed it; that was saved.
    std::ifstream saved(path("after.json"));
    const std::string text((std::istreambuf_iterator<char>(saved)), {});
    const auto parsed = persist::parseSaveDocument(text, kT + 60'000);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.parsed->save.pet.og.careHistory.mealsFed, 1);

    std::ifstream tree(path("tree.json"));
    const auto a11y = nlohmann::json::parse(tree);
    EXPECT_EQ(a11y["w"], 340);
    EXPECT_FALSE(a11y["children"].empty());
}

// What the accessible tree holds: the names of its static texts and of all
// its nodes, in tree order.
struct TreeNames {
    std::vector<std::string> texts;
    std::vector<std::string> all;
};
void collectNames(const nlohmann::json& node, TreeNames& names) {
    const std::string name = node["name"];
    if (node["role"] == "StaticText") names.texts.push_back(name);
    names.all.push_back(name);
    for (const auto& child : node["children"]) collectNames(child, names);
}

TEST_F(SnapshotTest, TheAccessibleTreeListsEachShownTextOnceAndNothingHidden) {
    struct Case {
        const char* what;
        const char* keys;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"pet view", "", {"Pip", "egg egg", "quiet", "Meal", "neutral"}},
        {"status page 0",
         "aaaaaaaaaa",
         {"Pip", "egg egg", "Stage", "egg", "Form", "egg", "Age", "0 D", "0 H", "1 M", "Weight",
          "5 lb", "quiet", "Age", "1/7"}},
        {"a round of the game, guessed",
         "aaba",
         {"Pip", "egg egg", "0 OK", "1/5", "Wrong \u00b7 right", "\u2190 Left", "Right \u2192",
          "quiet", "Guess", "1/5"}},
    };
    // Parts that are hidden in all of these views.
    const std::vector<std::string> hidden{"Waking...",       "Shell settings", "Shell",
                                          "Pet setup",       "Name",           "Always on top",
                                          "Choose direction"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(run("device --now " + std::to_string(kT + 60'000) + " --seed 3 --keys '" +
                      c.keys + "' --a11y " + path("tree.json") + " --out " + path("device.png")),
                  0);
        std::ifstream tree(path("tree.json"));
        TreeNames names;
        collectNames(nlohmann::json::parse(tree), names);
        EXPECT_EQ(names.texts, c.texts);
        for (const std::string& name : hidden) {
            EXPECT_EQ(std::count(names.all.begin(), names.all.end(), name), 0) << name;
        }
    }

    // The memorial's cause report: its title and note are read, the farewell
    // page under it is not.
    sim::Pet pet = sim::startPetWithName(sim::createPet(kT), "Pip", kT);
    pet.mood = sim::Mood::Dead;
    pet.og.death = {true, sim::DeathCause::Sickness, kT};
    std::ofstream(dir_ / "pet.json", std::ios::trunc)
        << persist::saveDocumentText(persist::createSaveDocument(pet, kT));
    ASSERT_EQ(run("device --now " + std::to_string(kT + 60'000) + " --keys a --a11y " +
                  path("tree.json") + " --out " + path("device.png")),
              0);
    std::ifstream tree(path("tree.json"));
    TreeNames names;
    collectNames(nlohmann::json::parse(tree), names);
    for (const char* text : {"Why: Sickness", "Recorded at death", "RIP", "Cause", "2/3"}) {
        EXPECT_EQ(std::count(names.texts.begin(), names.texts.end(), text), 1) << text;
    }
    EXPECT_EQ(std::count(names.all.begin(), names.all.end(), "Goodbye, Pip"), 0);
}

TEST_F(SnapshotTest, DrawsTheBarePetScreen) {
    ASSERT_EQ(run("scene --now " + std::to_string(kT) + " --clock 300 --mode game --out " +
                  path("scene.png")),
              0);
    EXPECT_EQ(QImage(QString::fromStdString(path("scene.png"))).size(), QSize(192, 144));
}

TEST_F(SnapshotTest, RefusesABadCommandLine) {
    for (const char* args : {"device --now 5 --keys q --out x.png", "device --now 5",
                             "device --now 5 --shell teal --out x.png",
                             "scene --now 5 --mode dance --out x.png", "fly --now 5 --out x.png"}) {
        EXPECT_EQ(run(args), 2) << args;
    }
}

}  // namespace
