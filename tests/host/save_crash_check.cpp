// Kills a process that saves in a loop at random moments and checks, after
// every kill, that the save holds a whole document: the last one the writer
// reported as written, or the one after it (killed between rename and report).
//
//   pomvee_save_crash_check [--rounds N] [--max-delay-us D] [--unsynced]
//   pomvee_save_crash_check --writer <data folder> <first sequence number> [--unsynced]
//
// --unsynced skips the flush, so far more writes (and kills inside them) fit
// in a round; the save must stay whole either way.
//
// POMVEE_CRASH_ROUNDS overrides the default round count.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <nlohmann/json.hpp>

#include "host/save_files.h"

namespace fs = std::filesystem;
using pomvee::host::Durability;
using pomvee::host::ReadResult;
using pomvee::host::SaveFiles;

namespace {

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Sizes from a few bytes to 48 KiB, so some writes take more than one block.
std::string documentFor(std::uint64_t sequence) {
    const std::size_t length = static_cast<std::size_t>((sequence * 2654435761u) % 49152);
    std::string pad(length, ' ');
    for (std::size_t i = 0; i < length; ++i) {
        pad[i] = static_cast<char>('a' + (sequence + i * 7) % 26);
    }
    return "{\"sequence\":" + std::to_string(sequence) + ",\"pad\":\"" + pad +
           "\",\"check\":" + std::to_string(fnv1a(pad)) + "}";
}

// The sequence number of a whole, well-formed document; nullopt otherwise.
std::optional<std::uint64_t> sequenceOf(const std::string& text) {
    const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    const auto sequence = document.find("sequence");
    if (sequence == document.end() || !sequence->is_number_unsigned()) return std::nullopt;
    const auto number = sequence->get<std::uint64_t>();
    if (text != documentFor(number)) return std::nullopt;
    return number;
}

SaveFiles filesIn(const fs::path& base, Durability durability) {
    return SaveFiles([base] { return base; }, durability);
}

const char* durabilityFlag(Durability durability) {
    return durability == Durability::Unsynced ? "--unsynced" : "--synced";
}

[[noreturn]] void runWriter(const fs::path& base, std::uint64_t first, Durability durability) {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a checker that died
#endif
    const SaveFiles files = filesIn(base, durability);
    for (std::uint64_t sequence = first; sequence < first + 1000000; ++sequence) {
        if (!files.write(documentFor(sequence)).ok) std::_Exit(2);
        const std::string line = std::to_string(sequence) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) std::_Exit(3);
    }
    std::_Exit(0);
}

struct Round {
    std::optional<std::uint64_t> lastReported;
    bool ok = true;
};

// Starts a writer, kills it after the delay and collects what it reported.
Round killWriterAfter(const std::string& self, const fs::path& base, std::uint64_t first,
                      Durability durability, std::uint32_t delayMicros) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return {std::nullopt, false};
    const pid_t child = ::fork();
    if (child < 0) return {std::nullopt, false};
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        const std::string firstText = std::to_string(first);
        const std::string baseText = base.string();
        ::execl(self.c_str(), self.c_str(), "--writer", baseText.c_str(), firstText.c_str(),
                durabilityFlag(durability), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(pipeEnds[1]);
    ::usleep(delayMicros);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;

    std::string reported;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        reported.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    Round round;
    round.ok = killed;
    // Only whole lines count; a line cut short was never fully reported.
    const std::size_t end = reported.rfind('\n');
    if (end != std::string::npos) {
        const std::size_t start = reported.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        round.lastReported = std::stoull(reported.substr(from, end - from));
    }
    return round;
}

std::string selfPath(const char* argv0) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(argv0) : self.string();
}

int runChecker(const std::string& self, int rounds, std::uint32_t maxDelayMicros,
               Durability durability) {
    std::string pattern = (fs::temp_directory_path() / "pomvee-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path base = pattern;
    const fs::path folder = base / "com.orvik.pomvee";
    const SaveFiles files = filesIn(base, Durability::Unsynced);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::uint32_t> delay(0, maxDelayMicros);
    std::uint64_t onDisk = 0;  // sequence in the save; 0 before the first write
    int unreadable = 0, outOfOrder = 0, failedRounds = 0;
    int keptPrevious = 0, renamedUnreported = 0, partialTemporary = 0, wholeTemporary = 0;
    std::uint64_t reportedWrites = 0;
    std::string previousTemporary;

    for (int i = 0; i < rounds; ++i) {
        const std::uint64_t first = onDisk + 1;
        const Round round = killWriterAfter(self, base, first, durability, delay(random));
        if (!round.ok) ++failedRounds;
        const std::uint64_t confirmed = round.lastReported.value_or(onDisk);
        if (round.lastReported) reportedWrites += *round.lastReported - onDisk;

        // A temporary file left behind shows where the kill landed: mid-write
        // (partial) or between the write and the rename (whole).
        std::ifstream temporary(folder / "save-v2.json.tmp", std::ios::binary);
        if (temporary) {
            const std::string text{std::istreambuf_iterator<char>(temporary),
                                   std::istreambuf_iterator<char>()};
            // Count a leftover only in the round that left it.
            if (text != previousTemporary) ++(sequenceOf(text) ? wholeTemporary : partialTemporary);
            previousTemporary = text;
        }

        const ReadResult read = files.read();
        if (!read.ok || (!read.text && confirmed != 0)) {
            ++unreadable;
            continue;
        }
        if (!read.text) continue;  // killed before the very first save
        const std::optional<std::uint64_t> sequence = sequenceOf(*read.text);
        if (!sequence) {
            ++unreadable;
            continue;
        }
        if (*sequence == confirmed) {
            ++keptPrevious;
        } else if (*sequence == confirmed + 1) {
            ++renamedUnreported;
        } else {
            ++outOfOrder;
        }
        onDisk = *sequence;
    }
    fs::remove_all(base);

    std::printf(
        "%s rounds=%d unreadable=%d out_of_order=%d failed_rounds=%d reported_writes=%llu "
        "save_as_reported=%d save_one_ahead=%d temporary_partial=%d temporary_whole=%d\n",
        durability == Durability::Unsynced ? "unsynced" : "synced", rounds, unreadable, outOfOrder,
        failedRounds, static_cast<unsigned long long>(reportedWrites), keptPrevious,
        renamedUnreported, partialTemporary, wholeTemporary);
    return unreadable == 0 && outOfOrder == 0 && failedRounds == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Durability durability = Durability::Synced;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unsynced") == 0) durability = Durability::Unsynced;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--writer") == 0) {
        runWriter(argv[2], std::stoull(argv[3]), durability);
    }
    int rounds = 200;
    std::uint32_t maxDelayMicros = 20000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--max-delay-us") == 0) {
            maxDelayMicros = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        }
    }
    // The environment wins so that a longer run needs no change to the test.
    if (const char* fromEnvironment = std::getenv("POMVEE_CRASH_ROUNDS")) {
        rounds = std::atoi(fromEnvironment);
    }
    return runChecker(selfPath(argv[0]), rounds, maxDelayMicros, durability);
}
