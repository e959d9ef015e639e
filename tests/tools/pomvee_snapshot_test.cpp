// Runs the real pomvee-snapshot binary as a script would.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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
