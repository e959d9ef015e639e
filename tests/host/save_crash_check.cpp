// Kills a process that saves in a loop at random moments and checks, after
// every kill, that the save holds a whole document: the last one the writer
// reported as written, or the one after it (killed between rename and report).
//
//   pomvee_save_crash_check [--rounds N] [--lanes L] [--max-delay-us D] [--unsynced]
//   pomvee_save_crash_check --writer <data folder> <first sequence number> [--unsynced]
//
// --unsynced skips the flush, so far more writes (and kills inside them) fit
// in a round; the save must stay whole either way.
//
// On Windows the kill is TerminateProcess, and every other round another
// program holds the save open without delete sharing for a moment (as an
// antivirus or an indexer does), so the writer's replace fails, waits and
// tries again, and may be killed while it waits.
//
// POMVEE_CRASH_ROUNDS overrides the default round count.

#include <algorithm>
#include <chrono>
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
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#endif

#include <nlohmann/json.hpp>

#include "host/save_files.h"

namespace fs = std::filesystem;
using pomvee::host::Durability;
using pomvee::host::ReadResult;
using pomvee::host::SaveFiles;

namespace {

constexpr std::string_view kReadyLine = "ready\n";
#ifdef _WIN32
constexpr int kDefaultLanes = 4;
#else
constexpr int kDefaultLanes = 1;  // fork and exec are cheap here
#endif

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

void sleepMicros(std::uint32_t micros) {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

// ---------------------------------------------------------------------------
// The writer as a child process with its standard output on a pipe.

#ifdef _WIN32

bool writeOut(std::string_view text) {
    DWORD put = 0;
    return WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()),
                     &put, nullptr) &&
           put == text.size();
}

void dieWithParent() {}  // the checker's job object ends its writers

std::wstring quoted(const std::wstring& argument) {
    return L"\"" + argument + L"\"";
}

class WriterProcess {
  public:
    // Every writer is put in one job that ends them when the checker ends.
    static HANDLE job() {
        static HANDLE handle = [] {
            HANDLE made = CreateJobObjectW(nullptr, nullptr);
            JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
            limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
            if (made != nullptr) {
                SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                        sizeof limits);
            }
            return made;
        }();
        return handle;
    }

    bool start(const fs::path& self, const fs::path& base, std::uint64_t first,
               Durability durability) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE writeEnd = nullptr;
        if (!CreatePipe(&read_, &writeEnd, &inherit, 0)) return false;
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring command = quoted(self.wstring()) + L" --writer " + quoted(base.wstring()) +
                               L" " + std::to_wstring(first) + L" ";
        const std::string flag = durabilityFlag(durability);
        command += std::wstring(flag.begin(), flag.end());
        PROCESS_INFORMATION process{};
        const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                            nullptr, nullptr, &startup, &process);
        CloseHandle(writeEnd);
        if (!started) return false;
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        if (job() != nullptr) AssignProcessToJobObject(job(), process_);
        return true;
    }

    // Reads what arrived so far into `into`; false at the end of the output.
    bool readSome(std::string& into) {
        char buffer[4096];
        DWORD got = 0;
        if (!ReadFile(read_, buffer, sizeof buffer, &got, nullptr) || got == 0) return false;
        into.append(buffer, got);
        return true;
    }

    // True when the writer was still running, so that this ended it.
    bool kill() {
        TerminateProcess(process_, kKilledCode);
        WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return code == kKilledCode;
    }

    ~WriterProcess() {
        if (read_ != nullptr) CloseHandle(read_);
        if (process_ != nullptr) CloseHandle(process_);
    }

  private:
    static constexpr DWORD kKilledCode = 0xDEAD;
    HANDLE read_ = nullptr;
    HANDLE process_ = nullptr;
};

fs::path selfPath(const char*) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The data folder as the checker quoted it, in full Unicode (a user name may
// hold any letter); read from the command line as the system has it, because
// the narrow arguments are in the ANSI code page.
fs::path writerFolderArgument() {
    const std::wstring line = GetCommandLineW();
    const std::wstring marker = L"--writer \"";
    const std::size_t from = line.find(marker);
    if (from == std::wstring::npos) return {};
    const std::size_t start = from + marker.size();
    const std::size_t end = line.find(L'"', start);
    return end == std::wstring::npos ? fs::path() : fs::path(line.substr(start, end - start));
}

#else  // POSIX

bool writeOut(std::string_view text) {
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void dieWithParent() {
#ifdef __linux__
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a checker that died
#endif
}

class WriterProcess {
  public:
    bool start(const fs::path& self, const fs::path& base, std::uint64_t first,
               Durability durability) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return false;
        child_ = ::fork();
        if (child_ < 0) return false;
        if (child_ == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            const std::string firstText = std::to_string(first);
            ::execl(self.c_str(), self.c_str(), "--writer", base.c_str(), firstText.c_str(),
                    durabilityFlag(durability), static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(pipeEnds[1]);
        read_ = pipeEnds[0];
        return true;
    }

    bool readSome(std::string& into) {
        char buffer[4096];
        ssize_t got;
        do {
            got = ::read(read_, buffer, sizeof buffer);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    bool kill() {
        ::kill(child_, SIGKILL);
        int status = 0;
        ::waitpid(child_, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    ~WriterProcess() {
        if (read_ >= 0) ::close(read_);
    }

  private:
    pid_t child_ = -1;
    int read_ = -1;
};

fs::path selfPath(const char* argv0) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(argv0) : self;
}

#endif

[[noreturn]] void runWriter(const fs::path& base, std::uint64_t first, Durability durability) {
    dieWithParent();
    const SaveFiles files = filesIn(base, durability);
    if (!writeOut(kReadyLine)) std::_Exit(3);
    for (std::uint64_t sequence = first; sequence < first + 1000000; ++sequence) {
        if (const pomvee::host::Status status = files.write(documentFor(sequence)); !status.ok) {
            std::fprintf(stderr, "writer: save %llu failed: %s\n",
                         static_cast<unsigned long long>(sequence), status.error.c_str());
            std::_Exit(2);
        }
        if (!writeOut(std::to_string(sequence) + "\n")) std::_Exit(3);
    }
    std::_Exit(0);
}

// ---------------------------------------------------------------------------
// Another program holding the save open for a moment.

#ifdef _WIN32

// Opens the save as a scanner does (reading, no delete sharing) and reads the
// sequence it holds; nullopt when there is no save to hold yet.
class SaveHolder {
  public:
    explicit SaveHolder(const fs::path& save) {
        handle_ = CreateFileW(save.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) return;
        std::string text;
        char buffer[64 * 1024];
        DWORD got = 0;
        while (ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            text.append(buffer, got);
        }
        sequence_ = sequenceOf(text);
    }
    ~SaveHolder() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    SaveHolder(const SaveHolder&) = delete;
    SaveHolder& operator=(const SaveHolder&) = delete;

    std::optional<std::uint64_t> sequence() const { return sequence_; }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::optional<std::uint64_t> sequence_;
};

constexpr bool kCanHoldTheSave = true;

#else

// POSIX has no sharing modes: nothing can hold a rename back.
class SaveHolder {
  public:
    explicit SaveHolder(const fs::path&) {}
    std::optional<std::uint64_t> sequence() const { return std::nullopt; }
};

constexpr bool kCanHoldTheSave = false;

#endif

struct HoldResult {
    std::optional<std::uint64_t> heldSequence;  // set when a save was held
    bool replacedWhileHeld = false;
};

// Holds the save for `holdMicros` and checks that no replace got through.
HoldResult holdSave(const fs::path& save, const SaveFiles& files, std::uint32_t holdMicros) {
    const SaveHolder holder(save);
    HoldResult result{holder.sequence(), false};
    if (!result.heldSequence) return result;
    sleepMicros(holdMicros);
    const ReadResult read = files.read();
    result.replacedWhileHeld =
        !read.ok || !read.text || sequenceOf(*read.text) != result.heldSequence;
    return result;
}

// ---------------------------------------------------------------------------
// The checker.

struct Timing {
    std::uint32_t killDelayMicros = 0;
    std::optional<std::uint32_t> holdMicros;  // hold the save before the kill
    std::uint32_t afterHoldMicros = 0;
};

struct Round {
    std::optional<std::uint64_t> lastReported;
    HoldResult hold;
    bool ok = true;
};

// The sequence of the last whole line after the ready line, if any.
std::optional<std::uint64_t> lastWholeLine(const std::string& reported) {
    const std::size_t end = reported.rfind('\n');
    if (end == std::string::npos) return std::nullopt;
    const std::size_t start = end == 0 ? std::string::npos : reported.rfind('\n', end - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    const std::string line = reported.substr(from, end - from);
    if (line + "\n" == kReadyLine) return std::nullopt;
    return std::stoull(line);
}

// Starts a writer, waits until it runs (a process start under Wine takes far
// longer than a save), lets it save for the delay, holds the save if asked,
// kills it and collects what it reported.
Round killWriterAfter(const fs::path& self, const fs::path& base, const SaveFiles& files,
                      std::uint64_t first, Durability durability, const Timing& timing) {
    WriterProcess writer;
    if (!writer.start(self, base, first, durability)) {
        std::fprintf(stderr, "checker: the writer did not start\n");
        return {std::nullopt, {}, false};
    }
    std::string reported;
    while (reported.size() < kReadyLine.size()) {
        if (!writer.readSome(reported)) break;
    }
    if (reported.compare(0, kReadyLine.size(), kReadyLine) != 0) {
        writer.kill();
        std::fprintf(stderr, "checker: the writer ended before it was ready\n");
        return {std::nullopt, {}, false};
    }
    sleepMicros(timing.killDelayMicros);
    Round round;
    if (timing.holdMicros) {
        round.hold =
            holdSave(base / "com.orvik.pomvee" / "save-v2.json", files, *timing.holdMicros);
        sleepMicros(timing.afterHoldMicros);
    }
    round.ok = writer.kill();
    if (!round.ok) std::fprintf(stderr, "checker: the writer ended before the kill\n");
    while (writer.readSome(reported)) {
    }
    // Only whole lines count; a line cut short was never fully reported.
    round.lastReported = lastWholeLine(reported);
    return round;
}

fs::path makeTemporaryFolder() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path folder =
            fs::temp_directory_path() / ("pomvee-crash-" + std::to_string(seed()));
        std::error_code error;
        if (fs::create_directory(folder, error)) return folder;
    }
    return {};
}

struct Tally {
    int unreadable = 0, outOfOrder = 0, failedRounds = 0;
    int keptPrevious = 0, renamedUnreported = 0, partialTemporary = 0, wholeTemporary = 0;
    int heldRounds = 0, replacedWhileHeld = 0, replacedAfterHold = 0;
    std::uint64_t reportedWrites = 0;

    void add(const Tally& other) {
        unreadable += other.unreadable;
        outOfOrder += other.outOfOrder;
        failedRounds += other.failedRounds;
        keptPrevious += other.keptPrevious;
        renamedUnreported += other.renamedUnreported;
        partialTemporary += other.partialTemporary;
        wholeTemporary += other.wholeTemporary;
        heldRounds += other.heldRounds;
        replacedWhileHeld += other.replacedWhileHeld;
        replacedAfterHold += other.replacedAfterHold;
        reportedWrites += other.reportedWrites;
    }
};

// One writer after another on one save folder, each killed at a random moment.
Tally runLane(const fs::path& self, const fs::path& base, int rounds, std::uint32_t maxDelayMicros,
              Durability durability) {
    const fs::path folder = base / "com.orvik.pomvee";
    const SaveFiles files = filesIn(base, Durability::Unsynced);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::uint32_t> delay(0, maxDelayMicros);
    // Held for at least a few saves' time, and well under the retry's second.
    std::uniform_int_distribution<std::uint32_t> hold(5000, 60000);
    std::uint64_t onDisk = 0;  // sequence in the save; 0 before the first write
    Tally tally;
    std::string previousTemporary;

    for (int i = 0; i < rounds; ++i) {
        const std::uint64_t first = onDisk + 1;
        Timing timing;
        timing.killDelayMicros = delay(random);
        if (kCanHoldTheSave && i % 2 == 1) {
            timing.holdMicros = hold(random);
            timing.afterHoldMicros = delay(random);
        }
        const Round round = killWriterAfter(self, base, files, first, durability, timing);
        if (!round.ok) ++tally.failedRounds;
        const std::uint64_t confirmed = round.lastReported.value_or(onDisk);
        if (round.lastReported) tally.reportedWrites += *round.lastReported - onDisk;
        if (round.hold.heldSequence) ++tally.heldRounds;
        if (round.hold.replacedWhileHeld) ++tally.replacedWhileHeld;

        // A temporary file left behind shows where the kill landed: mid-write
        // (partial) or between the write and the rename (whole).
        std::ifstream temporary(folder / "save-v2.json.tmp", std::ios::binary);
        if (temporary) {
            const std::string text{std::istreambuf_iterator<char>(temporary),
                                   std::istreambuf_iterator<char>()};
            // Count a leftover only in the round that left it.
            if (text != previousTemporary) {
                ++(sequenceOf(text) ? tally.wholeTemporary : tally.partialTemporary);
            }
            previousTemporary = text;
        }

        const ReadResult read = files.read();
        if (!read.ok || (!read.text && confirmed != 0)) {
            ++tally.unreadable;
            continue;
        }
        if (!read.text) continue;  // killed before the very first save
        const std::optional<std::uint64_t> sequence = sequenceOf(*read.text);
        if (!sequence) {
            ++tally.unreadable;
            continue;
        }
        if (*sequence == confirmed) {
            ++tally.keptPrevious;
        } else if (*sequence == confirmed + 1) {
            ++tally.renamedUnreported;
        } else {
            ++tally.outOfOrder;
        }
        // A replace that met the holder waited and went through after it let go.
        if (round.hold.heldSequence && *sequence > *round.hold.heldSequence) {
            ++tally.replacedAfterHold;
        }
        onDisk = *sequence;
    }
    return tally;
}

// The rounds are shared among lanes that run side by side, each on a save
// folder of its own: a process start under Wine costs far more than a save,
// and lanes overlap those waits.
int runChecker(const fs::path& self, int rounds, int lanes, std::uint32_t maxDelayMicros,
               Durability durability) {
    const fs::path base = makeTemporaryFolder();
    if (base.empty()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    lanes = std::max(1, std::min(lanes, rounds));
    std::vector<Tally> tallies(static_cast<std::size_t>(lanes));
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) {
        const int share = rounds / lanes + (lane < rounds % lanes ? 1 : 0);
        threads.emplace_back([&, lane, share] {
            tallies[static_cast<std::size_t>(lane)] = runLane(
                self, base / ("lane-" + std::to_string(lane)), share, maxDelayMicros, durability);
        });
    }
    for (std::thread& thread : threads) thread.join();
    Tally tally;
    for (const Tally& lane : tallies) tally.add(lane);
    std::error_code ignored;
    fs::remove_all(base, ignored);

    std::printf(
        "%s rounds=%d lanes=%d unreadable=%d out_of_order=%d failed_rounds=%d "
        "reported_writes=%llu save_as_reported=%d save_one_ahead=%d temporary_partial=%d "
        "temporary_whole=%d held_rounds=%d replaced_while_held=%d replaced_after_hold=%d\n",
        durability == Durability::Unsynced ? "unsynced" : "synced", rounds, lanes, tally.unreadable,
        tally.outOfOrder, tally.failedRounds, static_cast<unsigned long long>(tally.reportedWrites),
        tally.keptPrevious, tally.renamedUnreported, tally.partialTemporary, tally.wholeTemporary,
        tally.heldRounds, tally.replacedWhileHeld, tally.replacedAfterHold);
    const bool whole = tally.unreadable == 0 && tally.outOfOrder == 0 && tally.failedRounds == 0;
    // Where the save can be held, the retry must have been met and passed, or
    // this run never tried what it claims to.
    const bool retried = !kCanHoldTheSave || rounds < 10 ||
                         (tally.replacedWhileHeld == 0 && tally.replacedAfterHold > 0);
    if (!retried) std::printf("the busy-file retry was not exercised as intended\n");
    return whole && retried ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Durability durability = Durability::Synced;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unsynced") == 0) durability = Durability::Unsynced;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--writer") == 0) {
#ifdef _WIN32
        runWriter(writerFolderArgument(), std::stoull(argv[3]), durability);
#else
        runWriter(argv[2], std::stoull(argv[3]), durability);
#endif
    }
    int rounds = 200;
    int lanes = kDefaultLanes;
    std::uint32_t maxDelayMicros = 20000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--lanes") == 0) lanes = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--max-delay-us") == 0) {
            maxDelayMicros = static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        }
    }
    // The environment wins so that a longer run needs no change to the test.
    if (const char* fromEnvironment = std::getenv("POMVEE_CRASH_ROUNDS")) {
        rounds = std::atoi(fromEnvironment);
    }
    return runChecker(selfPath(argv[0]), rounds, lanes, maxDelayMicros, durability);
}
