// The pet screen's art, checked against reviewed pictures drawn by the real
// pomvee-snapshot. A picture that differs fails; after a deliberate change of
// the art, regenerate them (see README, "Reviewed pictures") and look at each
// one before committing it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "persist/save_document.h"
#include "sim/pet.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace pomvee;
using sim::CharacterForm;
using sim::Mood;

constexpr sim::Timestamp kT = 1'700'000'000'000;

struct GoldenCase {
    std::string name;
    std::function<void(sim::Pet&)> change;
    std::string args;  // after "scene --now T"
};

// A pet whose clock was never set, so loading it at its own moment changes nothing.
sim::Pet petWith(const std::function<void(sim::Pet&)>& change) {
    sim::Pet pet = sim::createPet(kT);
    pet.stage = sim::Stage::Child;
    pet.og.evolution.characterForm = CharacterForm::Sprout;
    change(pet);
    return pet;
}

auto form(CharacterForm value) {
    return [value](sim::Pet& pet) { pet.og.evolution.characterForm = value; };
}
auto mood(Mood value) {
    return [value](sim::Pet& pet) { pet.mood = value; };
}
const auto kAsItIs = [](sim::Pet&) {};

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    for (const CharacterForm f :
         {CharacterForm::Egg, CharacterForm::Sprout, CharacterForm::Bud, CharacterForm::Pebble,
          CharacterForm::Spark, CharacterForm::Leaflet, CharacterForm::Mote,
          CharacterForm::Guardian, CharacterForm::Bloom, CharacterForm::Drifter,
          CharacterForm::Rascal, CharacterForm::Starborn, CharacterForm::Sage}) {
        cases.push_back({"form-" + std::string(sim::toWord(f)), form(f), ""});
    }
    for (const Mood m : {Mood::Happy, Mood::Sad, Mood::Angry, Mood::Sick, Mood::Sleeping}) {
        cases.push_back({"mood-" + std::string(sim::toWord(m)), mood(m), "--clock 260"});
    }
    cases.push_back({"mood-sleeping-late", mood(Mood::Sleeping), "--clock 1260"});
    cases.push_back({"dead",
                     [](sim::Pet& pet) {
                         pet.mood = Mood::Dead;
                         pet.og.death = {true, sim::DeathCause::Neglect, kT};
                         pet.og.poopCount = 2;
                     },
                     "--reaction meal --reaction-ms 700 --clock 400"});
    cases.push_back({"poop-3", [](sim::Pet& pet) { pet.og.poopCount = 3; }, ""});
    cases.push_back({"discipline-call",
                     [](sim::Pet& pet) {
                         pet.og.attentionCall = {sim::AttentionKind::Discipline, kT};
                     },
                     "--clock 200"});
    cases.push_back({"evolution",
                     [](sim::Pet& pet) { pet.og.evolution.evolutionAnimationStartedAt = kT; },
                     "--clock 140"});
    const std::pair<const char*, int> reactions[] = {
        {"meal", 0},       {"meal", 504},       {"meal", 1400},       {"candy", 532},
        {"toilet", 700},   {"toilet", 1400},    {"medicine", 700},    {"medicine", 1400},
        {"discipline", 0}, {"discipline", 150}, {"discipline", 1400}, {"game-win", 0},
        {"game-loss", 0},  {"game-win", 900},
    };
    for (const auto& [reaction, ms] : reactions) {
        cases.push_back({"reaction-" + std::string(reaction) + "-" + std::to_string(ms), kAsItIs,
                         "--reaction " + std::string(reaction) + " --reaction-ms " +
                             std::to_string(ms) + " --clock " + std::to_string(ms)});
    }
    cases.push_back({"game", kAsItIs, "--mode game --clock 300"});
    cases.push_back(
        {"game-left", kAsItIs, "--mode game --direction left --direction-ms 160 --clock 100"});
    cases.push_back({"game-right-asleep", mood(Mood::Sleeping),
                     "--mode game --direction right --direction-ms 400 --clock 720"});
    return cases;
}

bool regenerating() {
    const char* value = std::getenv("POMVEE_REGENERATE_PICTURES");
    return value != nullptr && std::string(value) == "1";
}

// Draws the case with the tool; the picture's path, or empty when the tool failed.
fs::path draw(const GoldenCase& c, const fs::path& dir) {
    const fs::path save = dir / (c.name + ".json");
    std::ofstream(save) << persist::saveDocumentText(
        persist::createSaveDocument(petWith(c.change), kT));
    const fs::path out = dir / (c.name + ".png");
    const std::string command = "'" POMVEE_SNAPSHOT_PATH "' scene --now " + std::to_string(kT) +
                                " " + c.args + " --out '" + out.string() + "' < '" + save.string() +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : fs::path();
}

TEST(SceneGolden, EachPictureMatchesItsReviewedPictureExactly) {
    const test_support::TempFolder dir;
    const fs::path golden = POMVEE_SCENE_PICTURES_DIR;
    for (const GoldenCase& c : goldenCases()) {
        SCOPED_TRACE(c.name);
        const fs::path drawn = draw(c, dir.path());
        ASSERT_FALSE(drawn.empty()) << "pomvee-snapshot failed";
        const fs::path reviewed = golden / (c.name + ".png");
        if (regenerating()) {
            fs::copy_file(drawn, reviewed, fs::copy_options::overwrite_existing);
            continue;
        }
        const QImage want(QString::fromStdString(reviewed.string()));
        ASSERT_FALSE(want.isNull()) << reviewed << " is missing";
        const QImage got(QString::fromStdString(drawn.string()));
        ASSERT_EQ(got.size(), want.size());
        // Pixel for pixel, in one format: the files' compression may differ.
        EXPECT_TRUE(got.convertToFormat(QImage::Format_ARGB32) ==
                    want.convertToFormat(QImage::Format_ARGB32))
            << "differs from " << reviewed;
    }
}

}  // namespace
