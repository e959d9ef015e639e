// pomvee-sim: drives the pet simulation and the save document from a shell.
// Every command but `new`, `host` and `load` reads one save document on
// standard input; every command but `inspect` and `host` writes one.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/command_table.h"
#include "host/save_files.h"
#include "persist/pet_storage.h"
#include "persist/save_document.h"
#include "sim/advance.h"
#include "sim/attention.h"
#include "sim/care_actions.h"
#include "sim/device_clock.h"
#include "sim/evolution.h"
#include "sim/health.h"
#include "sim/live_pet.h"

namespace {

using namespace pomvee;
using sim::Pet;
using sim::Timestamp;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage = R"(usage:
  pomvee-sim new --now MS [--name TEXT]   a new egg as a save document
  pomvee-sim repair --now MS              read and repair the document on standard input
  pomvee-sim advance --now MS             ... then advance the pet to MS
  pomvee-sim act ACTION --now MS          ... then apply a care action
                                          (meal candy game toilet rest medicine light sound discipline)
  pomvee-sim game N --now MS              ... then apply a game result of N correct guesses
  pomvee-sim set-clock --now MS           ... then set the device clock
  pomvee-sim start NAME --now MS          ... then name the pet and start its clock
  pomvee-sim pause --now MS               ... then pause or resume the pet's time
  pomvee-sim inspect --now MS             print read-only answers about the stored pet
  pomvee-sim host COMMAND [ARGS-JSON|-]   run one host command against the real save folder
  pomvee-sim load --now MS                load the pet from the real save folder as of MS
  pomvee-sim run --now MS --until MS [--every MS] [--jitter MS --seed N] [--trace]
                                          load the document at --now, then tick as the running
                                          program does, every 30000 ms or --every, each period
                                          moved by up to --jitter either way, the last at --until;
                                          write the last save, or with --trace every save, a line each
)";

struct UsageError {
    std::string what;
};

struct CommandLine {
    std::string command;
    std::optional<std::string> operand;  // ACTION, N, NAME, COMMAND
    std::optional<std::string> extra;    // ARGS-JSON of `host`
    std::optional<Timestamp> now;
    std::optional<std::string> name;        // --name of `new`
    std::optional<sim::CareAction> action;  // of `act`
    double guesses = 0;                     // of `game`
    std::optional<Timestamp> until;         // of `run`
    Timestamp every = sim::kTickIntervalMs;
    Timestamp jitter = 0;
    std::uint64_t seed = 1;
    bool trace = false;
};

constexpr std::string_view kCommands[] = {"new",   "repair", "advance", "act",  "game", "set-clock",
                                          "start", "pause",  "inspect", "host", "load", "run"};

bool takesOperand(std::string_view command) {
    return command == "act" || command == "game" || command == "start" || command == "host";
}

Timestamp parseTimestamp(std::string_view option, std::string_view text) {
    Timestamp value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) {
        throw UsageError{std::string(option) +
                         " takes whole milliseconds from 0: " + std::string(text)};
    }
    return value;
}

// The options of `run`; false when `arg` is none of them.
bool parseRunOption(std::string_view arg, std::span<char*> args, std::size_t& i,
                    CommandLine& line) {
    const bool hasValue = i + 1 < args.size();
    if (arg == "--trace") {
        line.trace = true;
    } else if (arg == "--until" && hasValue) {
        line.until = parseTimestamp(arg, args[++i]);
    } else if (arg == "--every" && hasValue) {
        line.every = parseTimestamp(arg, args[++i]);
    } else if (arg == "--jitter" && hasValue) {
        line.jitter = parseTimestamp(arg, args[++i]);
    } else if (arg == "--seed" && hasValue) {
        line.seed = static_cast<std::uint64_t>(parseTimestamp(arg, args[++i]));
    } else {
        return false;
    }
    return true;
}

void checkRunOptions(const CommandLine& line) {
    if (!line.until) throw UsageError{"run needs --until MS"};
    if (*line.until < *line.now) throw UsageError{"--until comes before --now"};
    if (line.every < 1) throw UsageError{"--every takes at least 1 ms"};
    // Every period stays at least a millisecond long.
    if (line.jitter >= line.every) throw UsageError{"--jitter must be less than --every"};
}

double parseGuesses(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE) {
        throw UsageError{"game takes a real number: " + text};
    }
    return value;
}

CommandLine parseCommandLine(std::span<char*> args) {
    if (args.empty()) throw UsageError{"no command"};
    CommandLine line;
    line.command = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--now" && hasValue && !line.now) {
            line.now = parseTimestamp(arg, args[++i]);
        } else if (line.command == "run" && parseRunOption(arg, args, i, line)) {
            continue;
        } else if (arg == "--name" && hasValue && line.command == "new" && !line.name) {
            line.name = args[++i];
        } else if (takesOperand(line.command) && !line.operand) {
            line.operand = std::string(arg);
        } else if (line.command == "host" && !line.extra) {
            line.extra = std::string(arg);
        } else {
            throw UsageError{"unexpected argument: " + std::string(arg)};
        }
    }
    if (takesOperand(line.command) && !line.operand) throw UsageError{"missing operand"};
    if (line.command != "host" && !line.now) throw UsageError{"missing --now MS"};
    if (std::find(std::begin(kCommands), std::end(kCommands), line.command) ==
        std::end(kCommands)) {
        throw UsageError{"unknown command: " + line.command};
    }
    if (line.command == "act") {
        line.action = sim::careActionFromWord(*line.operand);
        if (!line.action) throw UsageError{"unknown action: " + *line.operand};
    }
    if (line.command == "game") line.guesses = parseGuesses(*line.operand);
    if (line.command == "run") checkRunOptions(line);
    return line;
}

std::string readAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeDocument(const Pet& pet, Timestamp now) {
    std::cout << persist::saveDocumentText(persist::createSaveDocument(pet, now)) << '\n';
}

void printInspection(const Pet& pet, Timestamp now) {
    const auto care = sim::evaluateCare(pet.og);
    nlohmann::ordered_json out;
    out["careScore"] = care.score;
    out["careRating"] = sim::toWord(care.rating);
    out["lifespanMs"] = sim::lifespanMs(pet.og);
    out["mood"] = sim::toWord(sim::deriveMood(pet));
    out["asleep"] = sim::isAsleep(pet.stage, pet.og, now);
    out["deviceMinute"] = sim::deviceMinuteOfDay(pet.og, now);
    out["excessWeight"] = sim::excessWeight(pet.stage, pet.og.weightLb);
    out["stageForAge"] = sim::toWord(sim::stageForAge(pet.og.unpausedAgeMs));
    out["needKind"] = sim::toWord(sim::needKind(pet.og));
    std::cout << out.dump() << '\n';
}

// The command line has no desktop to show a notification on.
class NoNotifications final : public host::NotificationSender {
  public:
    void send(const std::string&, const std::string&, bool,
              std::function<void(host::Status)> done) override {
        done(host::Status::failure("desktop notifications are not available here"));
    }
};

int runHostCommand(const CommandLine& line) {
    nlohmann::json args = nlohmann::json::object();
    if (line.extra) {
        const std::string text = *line.extra == "-" ? readAll(std::cin) : *line.extra;
        args = nlohmann::json::parse(text, nullptr, false);
        if (args.is_discarded()) throw UsageError{"ARGS-JSON is not JSON"};
    }
    NoNotifications notifications;
    host::CommandTable table(host::SaveFiles{}, notifications);
    const persist::CommandReply reply = table.call(*line.operand, args);
    if (!reply.ok) {
        std::cout << "error " << reply.error << '\n';
        return kExitFailure;
    }
    std::cout << "ok " << reply.result.dump() << '\n';
    return kExitOk;
}

int runLoad(Timestamp now) {
    NoNotifications notifications;
    host::CommandTable table(host::SaveFiles{}, notifications);
    persist::HostFileStorage storage(table);
    std::optional<Pet> loaded;
    storage.load(now, [&](std::optional<Pet> pet) { loaded = std::move(pet); });
    if (!loaded) {
        std::cerr << "Pet save could not be loaded.\n";
        return kExitFailure;
    }
    writeDocument(*loaded, now);
    return kExitOk;
}

// The running program's life from a load at `now` to `until`, tick by tick,
// by the same steps its controller takes; each save is handed to `saved`.
void runTicks(const CommandLine& line, const Pet& pet, Timestamp now,
              const std::function<void(const Pet&, Timestamp)>& saved) {
    std::mt19937_64 random(line.seed);
    std::uniform_int_distribution<Timestamp> shift(-line.jitter, line.jitter);
    const Pet loaded = sim::advancePet(pet, now);
    saved(loaded, now);
    sim::LivePet live = sim::settledLivePet(loaded);
    const Timestamp until = *line.until;
    for (Timestamp at = now; at < until;) {
        const Timestamp period = line.every + (line.jitter > 0 ? shift(random) : 0);
        at = period >= until - at ? until : at + period;
        live = sim::tickLivePet(live, at);
        saved(live.current, at);
    }
}

// Applies a document-to-document command to the repaired pet.
Pet transform(const CommandLine& line, const Pet& pet, Timestamp now) {
    const std::string& c = line.command;
    if (c == "advance") return sim::advancePet(pet, now);
    if (c == "set-clock") return sim::setDeviceClock(pet, now);
    if (c == "pause") return sim::togglePetPause(pet, now);
    if (c == "start") return sim::startPetWithName(pet, *line.operand, now);
    if (c == "game") return sim::applyGameResult(pet, line.guesses, now);
    if (c == "act") return sim::applyPetAction(pet, *line.action, now);
    return pet;  // repair
}

int run(const CommandLine& line) {
    if (line.command == "host") return runHostCommand(line);
    const Timestamp now = *line.now;
    if (line.command == "load") return runLoad(now);
    if (line.command == "new") {
        writeDocument(sim::createPet(now, line.name.value_or(std::string(sim::kDefaultPetName))),
                      now);
        return kExitOk;
    }
    const persist::ParseResult parsed = persist::parseSaveDocument(readAll(std::cin), now);
    if (!parsed.ok()) {
        std::cerr << parsed.error << '\n';
        return kExitFailure;
    }
    const Pet& pet = parsed.parsed->save.pet;
    if (line.command == "inspect") {
        printInspection(pet, now);
    } else if (line.command == "run") {
        std::optional<std::pair<Pet, Timestamp>> last;
        runTicks(line, pet, now, [&](const Pet& saved, Timestamp at) {
            if (line.trace) {
                writeDocument(saved, at);
            } else {
                last.emplace(saved, at);
            }
        });
        if (last) writeDocument(last->first, last->second);
    } else {
        writeDocument(transform(line, pet, now), now);
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    try {
        return run(parseCommandLine(std::span<char*>(argv + 1, argc > 0 ? argc - 1 : 0)));
    } catch (const UsageError& error) {
        std::cerr << "pomvee-sim: " << error.what << "\n\n" << kUsage;
        return kExitUsage;
    }
}
