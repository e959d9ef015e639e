#include "host/save_files.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

#include "sim/utf8.h"

namespace fs = std::filesystem;

namespace pomvee::host {

namespace {

// ---------------------------------------------------------------------------
// Whole-file primitives. Each returns the operating system's own description
// of the step that failed, which is what the interface receives.

#ifdef _WIN32

std::string windowsMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer != nullptr) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), bytes,
                            nullptr, nullptr);
    }
    if (buffer != nullptr) LocalFree(buffer);
    // The system's texts end with a line break that is not part of the message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.empty()) text = "system error " + std::to_string(code);
    return text;
}

Status lastErrorFailure() {
    return Status::failure(windowsMessage(GetLastError()));
}

class HandleCloser {
  public:
    explicit HandleCloser(HANDLE handle) : handle_(handle) {}
    ~HandleCloser() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HandleCloser(const HandleCloser&) = delete;
    HandleCloser& operator=(const HandleCloser&) = delete;
    // Closing is part of a write's success, so the writer closes explicitly.
    bool close() {
        const BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != 0;
    }

  private:
    HANDLE handle_;
};

// Opening a folder without backup semantics fails, so a folder at the path is
// refused with the system's own text.
Status readWholeFile(const fs::path& path, std::string& out) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return lastErrorFailure();
    HandleCloser closer(file);
    out.clear();
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) return lastErrorFailure();
        if (got == 0) return Status::success();
        out.append(buffer, got);
    }
}

// Antivirus, search indexing and cloud sync open files for a moment, often
// without delete sharing; a replace or delete in that moment fails with a
// sharing violation or access denied. Such a step is tried again for up to
// kBusyFileRetry before its failure counts.
template <typename Step>
bool retryWhileBusy(Step step) {
    const ULONGLONG deadline = GetTickCount64() + kBusyFileRetry.count();
    DWORD pause = 10;
    for (;;) {
        if (step()) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED &&
             error != ERROR_LOCK_VIOLATION) ||
            GetTickCount64() >= deadline) {
            SetLastError(error);
            return false;
        }
        Sleep(pause);
        pause = std::min<DWORD>(pause * 2, 100);
    }
}

Status writeWholeFile(const fs::path& path, std::string_view bytes, Durability durability) {
    // A scanner may still hold the previous temporary file, written a moment ago.
    HANDLE file = INVALID_HANDLE_VALUE;
    const bool opened = retryWhileBusy([&] {
        file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    if (!opened) return lastErrorFailure();
    HandleCloser closer(file);
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD put = 0;
        if (!WriteFile(file, bytes.data(), chunk, &put, nullptr)) return lastErrorFailure();
        bytes.remove_prefix(put);
    }
    if (durability == Durability::Synced && !FlushFileBuffers(file)) return lastErrorFailure();
    if (!closer.close()) return lastErrorFailure();
    return Status::success();
}

// Flushes what a handle opened for writing can reach: for a file, its data
// and its own metadata; for a folder (opened with backup semantics), the
// folder's entries, which is where a rename lands. Best effort, like the
// folder flush on POSIX: the rename has already happened, so a failure here
// must not misstate which save is in place.
void flushEntry(const fs::path& path, DWORD flags) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
}

// MoveFileEx replaces an existing file in one step, atomically within one
// volume. Its write-through flag only covers a move done as copy and delete
// (another volume); a rename in place is a change of metadata that stays in
// the cache until flushed. So after a synced rename the new save and its
// folder are flushed, the Windows counterpart of fsync on the folder.
Status renameOver(const fs::path& from, const fs::path& to, Durability durability) {
    DWORD flags = MOVEFILE_REPLACE_EXISTING;
    if (durability == Durability::Synced) flags |= MOVEFILE_WRITE_THROUGH;
    if (!retryWhileBusy([&] { return MoveFileExW(from.c_str(), to.c_str(), flags) != 0; })) {
        return lastErrorFailure();
    }
    if (durability == Durability::Synced) {
        flushEntry(to, FILE_ATTRIBUTE_NORMAL);
        flushEntry(to.parent_path(), FILE_FLAG_BACKUP_SEMANTICS);
    }
    return Status::success();
}

Status removeFile(const fs::path& path) {
    if (!retryWhileBusy([&] { return DeleteFileW(path.c_str()) != 0; })) return lastErrorFailure();
    return Status::success();
}

#else  // POSIX

Status errnoFailure(int code) {
    return Status::failure(std::generic_category().message(code));
}

class FdCloser {
  public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    // Returns 0 or the errno of close, which can report a failed write-back.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

Status readWholeFile(const fs::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errnoFailure(errno);
    FdCloser closer(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errnoFailure(errno);
    // Not every system refuses read() on a folder; refuse it here alike.
    if (S_ISDIR(info.st_mode)) return errnoFailure(EISDIR);
    out.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errnoFailure(errno);
        }
        if (got == 0) return Status::success();
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

int fsyncRetrying(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

Status writeWholeFile(const fs::path& path, std::string_view bytes, Durability durability) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errnoFailure(errno);
    FdCloser closer(fd);
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return errnoFailure(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    if (durability == Durability::Synced) {
        if (const int error = fsyncRetrying(fd)) return errnoFailure(error);
    }
    if (const int error = closer.close()) return errnoFailure(error);
    return Status::success();
}

// Makes a rename in the folder survive a power loss. Best effort: the rename
// has already happened, so reporting a failure here would misstate which
// save is in place, and some file systems refuse fsync on folders.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsyncRetrying(fd);
    ::close(fd);
}

Status renameOver(const fs::path& from, const fs::path& to, Durability durability) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errnoFailure(errno);
    if (durability == Durability::Synced) syncFolder(to.parent_path());
    return Status::success();
}

// unlink, not std::filesystem::remove: an empty folder under the save's name
// is not ours to delete.
Status removeFile(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) return errnoFailure(errno);
    return Status::success();
}

#endif

// An entry the file system cannot report on counts as absent.
bool entryExists(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && fs::exists(status);
}

// Resolved and created afresh by every step that needs it: the folder may be
// removed or the environment may change between operations.
struct FolderLookup {
    fs::path folder;
    Status status;
};

FolderLookup findSaveFolder(const DataFolderResolver& resolver) {
    std::optional<fs::path> base = resolver ? resolver() : std::nullopt;
    if (!base || base->empty()) {
        return {{}, Status::failure(std::string(kUnknownPathError))};
    }
    fs::path folder = *base / fs::path(std::string(kAppIdentifier));
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return {{}, Status::failure(error.message())};
    return {std::move(folder), Status::success()};
}

fs::path inFolder(const fs::path& folder, std::string_view name) {
    return folder / fs::path(std::string(name));
}

ReadResult readFailure(std::string error) {
    return ReadResult{false, std::nullopt, std::move(error)};
}

ReadResult readSaveText(const fs::path& path) {
    std::string text;
    if (Status status = readWholeFile(path, text); !status.ok) {
        return readFailure(std::move(status.error));
    }
    if (!sim::isValidUtf8(text)) return readFailure(std::string(kNotUtf8Error));
    return ReadResult{true, std::move(text), {}};
}

}  // namespace

const std::vector<std::string_view>& legacySaveNames() {
    static const std::vector<std::string_view> names{"save-v1.json"};
    return names;
}

std::string corruptCopyName(std::uint64_t timestamp) {
    return "save-v2.corrupt." + std::to_string(timestamp) + ".json";
}

SaveFiles::SaveFiles(DataFolderResolver resolver, Durability durability)
    : resolver_(std::move(resolver)), durability_(durability) {}

ReadResult SaveFiles::read() const {
    FolderLookup lookup = findSaveFolder(resolver_);
    if (!lookup.status.ok) return readFailure(std::move(lookup.status.error));
    const fs::path current = inFolder(lookup.folder, kCurrentSaveName);
    // An unreadable current save is a failure, never a reason to fall back.
    if (entryExists(current)) return readSaveText(current);

    for (std::string_view name : legacySaveNames()) {
        lookup = findSaveFolder(resolver_);
        if (!lookup.status.ok) return readFailure(std::move(lookup.status.error));
        const fs::path legacy = inFolder(lookup.folder, name);
        if (entryExists(legacy)) return readSaveText(legacy);
    }
    return ReadResult{true, std::nullopt, {}};
}

Status SaveFiles::write(std::string_view raw) const {
    const FolderLookup lookup = findSaveFolder(resolver_);
    if (!lookup.status.ok) return lookup.status;
    const fs::path temporary = inFolder(lookup.folder, kTemporarySaveName);
    if (Status status = writeWholeFile(temporary, raw, durability_); !status.ok) return status;
    return renameOver(temporary, inFolder(lookup.folder, kCurrentSaveName), durability_);
}

Status SaveFiles::reset() const {
    FolderLookup lookup = findSaveFolder(resolver_);
    if (!lookup.status.ok) return lookup.status;
    const fs::path current = inFolder(lookup.folder, kCurrentSaveName);
    if (entryExists(current)) {
        if (Status status = removeFile(current); !status.ok) return status;
    }
    for (std::string_view name : legacySaveNames()) {
        lookup = findSaveFolder(resolver_);
        if (!lookup.status.ok) return lookup.status;
        const fs::path legacy = inFolder(lookup.folder, name);
        if (entryExists(legacy)) {
            if (Status status = removeFile(legacy); !status.ok) return status;
        }
    }
    return Status::success();
}

Status SaveFiles::backup(std::string_view raw, std::uint64_t timestamp) const {
    const FolderLookup lookup = findSaveFolder(resolver_);
    if (!lookup.status.ok) return lookup.status;
    // Synced like a save: this copy may be the only trace of the lost pet once
    // the next save replaces the unreadable one.
    return writeWholeFile(inFolder(lookup.folder, corruptCopyName(timestamp)), raw, durability_);
}

}  // namespace pomvee::host
