// pomvee-snapshot: pictures of the pet screen and of the device without a
// display, from a save document on standard input.

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMetaEnum>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "ui/app/controller_actions.h"
#include "ui/controller/app_controller.h"
#include "ui/device/device_view.h"
#include "ui/game/guess_game.h"
#include "ui/screen/pet_scene.h"
#include "ui/screen/pet_stage.h"

namespace {

using namespace pomvee;

// Failure covers a save that yields no pet and output that could not be written; usage covers bad
// arguments, so a script can tell the two apart.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage = R"(usage:
  pomvee-snapshot device --now MS [--shell KEY] [--scale R] [--keys SEQ] [--clock MS]
                         [--seed N] [--save FILE] [--a11y FILE] --out FILE.png
      shows the save document on standard input on the device as the program
      would at --now (in-memory storage), presses the keys of SEQ one by one
      (a, b, c; l = left arrow, e = Enter, x = Escape; w lets the guessing
      game's pending pause run out), lets the pet screen's animation clock
      stand at --clock ms, and writes the window as PNG; --seed fixes the
      guessing game's targets
  pomvee-snapshot scene --now MS [--clock MS] [--mode pet|game]
                        [--reaction NAME --reaction-ms MS]
                        [--direction left|right --direction-ms MS] --out FILE.png
      writes the 192 x 144 pet screen as PNG
)";

// Thrown from any depth of argument handling and caught only in main, which prints the message,
// then the usage text, and exits with kExitUsage.
struct UsageError {
    std::string what;
};

using Options = std::map<std::string, std::string>;

// Reads strict name-value pairs. The value is taken verbatim, even if it looks like an option
// name. The runners rely on the result holding --now and --out.
Options parseOptions(std::span<char*> args, const std::set<std::string>& allowed) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = args[i];
        // Rejects a name the command does not know, a name with no value after it, and a repeated
        // name. With "--now 5 --out", --out sits at index 2 of 3 and has no partner, so it fails
        // here.
        if (!allowed.count(name) || i + 1 >= args.size() || options.count(name)) {
            throw UsageError{"unexpected argument: " + name};
        }
        // The increment consumes the value, so the loop's own increment lands on the next name.
        options[name] = args[++i];
    }
    if (!options.count("--now") || !options.count("--out")) {
        throw UsageError{"--now and --out are required"};
    }
    return options;
}

// An absent option gives the fallback unchecked. A present one must parse in full as a
// non-negative 64-bit number.
std::int64_t wholeNumber(const Options& options, const std::string& name, std::int64_t fallback) {
    const auto it = options.find(name);
    if (it == options.end()) return fallback;
    std::int64_t value = 0;
    const std::string& text = it->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports empty text, a leading plus and overflow through ec. For "12x" it succeeds
    // but stops before the x, which only the end check catches; "-1" parses in full and is caught
    // by the sign test.
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError{name + " takes a whole number from 0: " + text};
    }
    return value;
}

// The fallback applies only when the option is absent; a word that fromWord does not recognise is
// an error, so a typo cannot pass as the default.
template <typename T>
T wordOption(const Options& options, const std::string& name, T fallback,
             std::optional<T> (*fromWord)(std::string_view)) {
    const auto it = options.find(name);
    if (it == options.end()) return fallback;
    const auto value = fromWord(it->second);
    if (!value) throw UsageError{"unknown value for " + name + ": " + it->second};
    return *value;
}

// Loads the document as the program would at `now`: repaired and caught up.
std::optional<sim::Pet> loadFromStdin(persist::MemoryStore& store, sim::Timestamp now) {
    // Stream buffer iterators take every byte up to end of input, whitespace included. The text
    // goes straight into the map, where the storage then finds it under its current-save key.
    store.values[std::string(persist::kCurrentSaveKey)] =
        std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    persist::LocalStoreStorage storage(store, [](std::string_view) {});
    std::optional<sim::Pet> loaded;
    // The callback fills a local by reference, so this depends on load calling back before it
    // returns. No pet loaded leaves the result empty.
    storage.load(now, [&](std::optional<sim::Pet> pet) { loaded = std::move(pet); });
    return loaded;
}

bool writePng(const QImage& image, const std::string& path) {
    if (image.save(QString::fromStdString(path), "PNG")) return true;
    std::cerr << "pomvee-snapshot: could not write " << path << '\n';
    return false;
}

int runScene(const Options& options) {
    // The fallback is never used for --now, because parseOptions has already insisted on it.
    const sim::Timestamp now = wholeNumber(options, "--now", 0);
    persist::MemoryStore store;
    const auto pet = loadFromStdin(store, now);
    // Without a pet there is nothing to draw, so no PNG is written.
    if (!pet) return kExitFailure;
    ui::SceneInput input;
    input.pet = ui::ScenePet::from(*pet);
    input.clockMs = static_cast<double>(wholeNumber(options, "--clock", 0));
    input.mode = wordOption(options, "--mode", ui::StageMode::Pet, ui::stageModeFromWord);
    input.reaction = wordOption(options, "--reaction", ui::Reaction::None, ui::reactionFromWord);
    input.reactionMs = static_cast<double>(wholeNumber(options, "--reaction-ms", 0));
    input.direction =
        wordOption(options, "--direction", ui::GameDirection::None, ui::gameDirectionFromWord);
    input.directionMs = static_cast<double>(wholeNumber(options, "--direction-ms", 0));
    return writePng(ui::renderScene(input), options.at("--out")) ? kExitOk : kExitFailure;
}

// ---- The device ----

// Remembers the last save the in-memory storage received.
class RecordingStore final : public persist::KeyValueStore {
  public:
    persist::MemoryStore inner;
    // Stays empty until the first write under the current-save key. The input document is placed
    // in inner.values directly, so it does not count as a save.
    std::optional<std::string> lastSave;

    bool available() const override { return true; }
    std::optional<std::string> get(const std::string& key) const override { return inner.get(key); }
    bool set(const std::string& key, const std::string& value) override {
        // Other keys pass through to the inner store without being recorded; a later save replaces
        // an earlier one.
        if (key == persist::kCurrentSaveKey) lastSave = value;
        return inner.set(key, value);
    }
    void remove(const std::string& key) override { inner.remove(key); }
};

// The guessing game's pauses run out only when the key sequence says so (w).
class HeldPause final : public ui::RestartableTimer {
  public:
    // The duration is ignored and only the callback is kept. Starting again replaces a pending
    // callback, so at most one pause waits at a time.
    void start(int, std::function<void()> fire) override { fire_ = std::move(fire); }
    void stop() override { fire_ = nullptr; }
    // The callback is moved out and the member cleared before the call, because the callback may
    // start the next pause. Clearing afterwards would wipe that new pause. With nothing pending,
    // this does nothing.
    void runOut() {
        auto fire = std::move(fire_);
        fire_ = nullptr;
        if (fire) fire();
    }

  private:
    std::function<void()> fire_;
};

// Handled apart from keyFor, which throws for it, so callers must test for this letter first.
constexpr char kWaitLetter = 'w';

// Also serves as the validator of --keys: runDevice calls it once per letter just for the
// exception.
int keyFor(char letter) {
    switch (letter) {
        case 'a':
            return Qt::Key_A;
        case 'b':
            return Qt::Key_B;
        case 'c':
            return Qt::Key_C;
        case 'l':
            return Qt::Key_Left;
        case 'e':
            return Qt::Key_Return;
        case 'x':
            return Qt::Key_Escape;
    }
    throw UsageError{std::string("--keys takes a, b, c, l, e, x and w, not ") + letter};
}

double scaleOption(const Options& options) {
    const auto it = options.find("--scale");
    if (it == options.end()) return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(it->second.c_str(), &end);
    // Text without a number, including empty text, gives 0 and fails the lower bound; "1.5x"
    // leaves end at the x. strtod also accepts "nan" and "inf", and nan would slip past both
    // comparisons, hence isfinite.
    if (*end != '\0' || !std::isfinite(scale) || scale <= 0 || scale > 8) {
        throw UsageError{"--scale takes a ratio above 0 and up to 8: " + it->second};
    }
    return scale;
}

// Runs the pet screen's frames until its animation clock stands at `clockMs`
// (a paused pet's clock stands still, so the frames are bounded).
void advanceStage(ui::PetStage& stage, double& stageMs, double clockMs) {
    constexpr double kFrameMs = 100;
    for (int frame = 0; frame < 100000 && stage.animationClockMs() < clockMs; ++frame) {
        // The last step is cut short so the clock lands on the target rather than past it. From 0
        // to 250, a running pet gets steps of 100, 100 and 50. stageMs must move before tick,
        // since the stage reads its time from it. The frame bound limits one call to 10,000,000 ms
        // of stage time.
        stageMs += std::min(kFrameMs, clockMs - stage.animationClockMs());
        stage.tick();
    }
}

// Walks the tree depth first, one JSON object per node. The ordered type keeps the keys as
// inserted, which keeps dumps easy to compare.
nlohmann::ordered_json accessibleTree(QAccessibleInterface* node, QPoint origin) {
    nlohmann::ordered_json out;
    // Accessible rectangles are in screen coordinates; subtracting the window's origin makes them
    // independent of its position. A node at (130, 70) in a window at (100, 50) is written as x
    // 30, y 20.
    const QRect rect = node->rect().translated(-origin);
    const char* role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role());
    // valueToKey returns null for a role the enum has no name for, and such a role is written as
    // an empty string.
    out["role"] = role ? role : "";
    out["name"] = node->text(QAccessible::Name).toStdString();
    out["text"] = node->text(QAccessible::Value).toStdString();
    out["x"] = rect.x();
    out["y"] = rect.y();
    out["w"] = rect.width();
    out["h"] = rect.height();
    out["children"] = nlohmann::ordered_json::array();
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i)) {
            out["children"].push_back(accessibleTree(child, origin));
        }
    }
    return out;
}

bool writeText(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends as given on every platform. If opening fails, the write leaves
    // the stream in a failed state and the check below reports it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (out.good()) return true;
    std::cerr << "pomvee-snapshot: could not write " << path << '\n';
    return false;
}

int runDevice(const Options& options) {
    const sim::Timestamp now = wholeNumber(options, "--now", 0);
    const double scale = scaleOption(options);
    const std::string keys = options.count("--keys") ? options.at("--keys") : "";
    for (char letter : keys) {
        if (letter != kWaitLetter) keyFor(letter);  // a bad sequence fails before anything runs
    }

    RecordingStore saves;
    saves.inner.values[std::string(persist::kCurrentSaveKey)] =
        std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    persist::MemoryStore preferences;
    if (options.count("--shell")) {
        const std::string& shell = options.at("--shell");
        preferences.values[std::string(ui::kShellColorKey)] = shell;
        // Anything but the five keys would silently read as pink.
        if (ui::readShellColor(preferences) != shell) {
            throw UsageError{"--shell takes pink, blue, green, purple or yellow: " + shell};
        }
    }
    persist::LocalStoreStorage storage(saves, [](std::string_view) {});
    // The picture needs no host, sound, notifications or ticks: the defaults.
    ui::AppController controller(
        {.storage = storage, .preferences = preferences, .clock = [now] { return now; }});
    controller.start();  // the in-memory load completes at once

    // The device's callbacks refer to stageMs and pauses, so both must outlive it. Locals are
    // destroyed in reverse order, so they have to be declared before shown.
    double stageMs = 0;
    HeldPause pauses;
    ui::UniformSource targets;  // unseeded: the device's own
    if (options.count("--seed")) {
        targets =
            ui::seededUniformSource(static_cast<std::uint64_t>(wholeNumber(options, "--seed", 0)));
    }
    const auto shown = ui::createControlledDevice(controller, nullptr,
                                                  {.stageClock = [&stageMs] { return stageMs; },
                                                   .gamePauseTimer = &pauses,
                                                   .gameRandom = targets});
    ui::DeviceView& device = *shown;
    // The stage loop below tests isVisible, which is false for children of a window that was never
    // shown.
    device.show();
    QCoreApplication::processEvents();
    for (char letter : keys) {
        if (letter == kWaitLetter) {
            pauses.runOut();
        } else {
            device.handleKey(keyFor(letter));
        }
        // Lets work queued by one key settle before the next arrives, so each key meets the screen
        // its predecessor led to.
        QCoreApplication::processEvents();
    }
    // The pet view's stage, or the guessing game's while a round shows.
    for (ui::PetStage* stage : device.findChildren<ui::PetStage*>()) {
        // Advancing a hidden stage would move the shared stageMs as well, possibly for the full
        // frame bound if its clock stands still.
        if (!stage->isVisible()) continue;
        advanceStage(*stage, stageMs, static_cast<double>(wholeNumber(options, "--clock", 0)));
    }
    QCoreApplication::processEvents();

    bool ok = writePng(device.snapshot(scale), options.at("--out"));
    // If the run stored nothing, no file is written and this is not a failure.
    if (options.count("--save") && saves.lastSave) {
        // The write comes first in the expression so that it is still attempted after a failed
        // PNG, while the earlier failure stays in the result.
        ok = writeText(options.at("--save"), *saves.lastSave) && ok;
    }
    if (options.count("--a11y")) {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&device);
        const QPoint origin = device.mapToGlobal(QPoint(0, 0));
        // A missing root counts as failure, and the short circuit keeps accessibleTree from being
        // called with null.
        ok = root && writeText(options.at("--a11y"), accessibleTree(root, origin).dump(2) + "\n") &&
             ok;
    }
    return ok ? kExitOk : kExitFailure;
}

// Each command passes its own set of allowed names, so --seed with scene is a usage error. With a
// command alone, rest is empty and parseOptions rejects it for lacking --now.
int run(int argc, char** argv) {
    if (argc < 2) throw UsageError{"no command"};
    const std::string command = argv[1];
    const std::span<char*> rest(argv + 2, static_cast<std::size_t>(argc - 2));
    if (command == "scene") {
        return runScene(
            parseOptions(rest, {"--now", "--clock", "--mode", "--reaction", "--reaction-ms",
                                "--direction", "--direction-ms", "--out"}));
    }
    if (command == "device") {
        return runDevice(parseOptions(rest, {"--now", "--shell", "--scale", "--keys", "--clock",
                                             "--seed", "--save", "--a11y", "--out"}));
    }
    throw UsageError{"unknown command: " + command};
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose a platform: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen during construction, so the variable must be set before this.
    // QApplication also removes the arguments it handles itself, such as -platform, from argc and
    // argv, so run sees only what is left.
    QApplication app(argc, argv);
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "pomvee-snapshot: " << error.what << "\n\n" << kUsage;
        return kExitUsage;
    }
}
