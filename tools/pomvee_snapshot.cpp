// pomvee-snapshot: pictures of the pet screen and of the device without a
// display, from a save document on standard input.

#include <QApplication>
#include <QImage>

#include <charconv>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "ui/pet_scene.h"

namespace {

using namespace pomvee;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage = R"(usage:
  pomvee-snapshot device --now MS [--shell KEY] [--scale R] [--keys SEQ] [--clock MS]
                         [--save FILE] [--a11y FILE] --out FILE.png
      shows the save document on standard input on the device as the program
      would at --now (in-memory storage), presses the keys of SEQ one by one
      (a, b, c; l = left arrow, e = Enter, x = Escape), lets the pet screen's
      animation clock stand at --clock ms, and writes the window as PNG
  pomvee-snapshot scene --now MS [--clock MS] [--mode pet|game]
                        [--reaction NAME --reaction-ms MS]
                        [--direction left|right --direction-ms MS] --out FILE.png
      writes the 192 x 144 pet screen as PNG
)";

struct UsageError {
    std::string what;
};

using Options = std::map<std::string, std::string>;

Options parseOptions(std::span<char*> args, const std::set<std::string>& allowed) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = args[i];
        if (!allowed.count(name) || i + 1 >= args.size() || options.count(name)) {
            throw UsageError{"unexpected argument: " + name};
        }
        options[name] = args[++i];
    }
    if (!options.count("--now") || !options.count("--out")) {
        throw UsageError{"--now and --out are required"};
    }
    return options;
}

std::int64_t wholeNumber(const Options& options, const std::string& name, std::int64_t fallback) {
    const auto it = options.find(name);
    if (it == options.end()) return fallback;
    std::int64_t value = 0;
    const std::string& text = it->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError{name + " takes a whole number from 0: " + text};
    }
    return value;
}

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
    store.values[std::string(persist::kCurrentSaveKey)] =
        std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    persist::LocalStoreStorage storage(store, [](std::string_view) {});
    std::optional<sim::Pet> loaded;
    storage.load(now, [&](std::optional<sim::Pet> pet) { loaded = std::move(pet); });
    return loaded;
}

bool writePng(const QImage& image, const std::string& path) {
    if (image.save(QString::fromStdString(path), "PNG")) return true;
    std::cerr << "pomvee-snapshot: could not write " << path << '\n';
    return false;
}

int runScene(const Options& options) {
    const sim::Timestamp now = wholeNumber(options, "--now", 0);
    persist::MemoryStore store;
    const auto pet = loadFromStdin(store, now);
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

int run(int argc, char** argv) {
    if (argc < 2) throw UsageError{"no command"};
    const std::string command = argv[1];
    const std::span<char*> rest(argv + 2, static_cast<std::size_t>(argc - 2));
    if (command == "scene") {
        return runScene(
            parseOptions(rest, {"--now", "--clock", "--mode", "--reaction", "--reaction-ms",
                                "--direction", "--direction-ms", "--out"}));
    }
    throw UsageError{"unknown command: " + command};
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen unless the caller chose a platform: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "pomvee-snapshot: " << error.what << "\n\n" << kUsage;
        return kExitUsage;
    }
}
