#pragma once

// The pet's save as files in the per-user data folder: read with fallback to
// the legacy file, replace atomically, reset, and set aside unreadable copies.
// The text is opaque here; only its UTF-8 validity is checked on reading.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/status.h"
#include "pomvee/identity.h"

namespace pomvee::host {

inline constexpr std::string_view kAppIdentifier = identity::kAppIdentifier;
inline constexpr std::string_view kCurrentSaveName = "save-v2.json";
inline constexpr std::string_view kTemporarySaveName = "save-v2.json.tmp";
inline constexpr std::string_view kUnknownPathError = "unknown path";
inline constexpr std::string_view kNotUtf8Error = "the save file is not valid UTF-8 text";
// How long a replace or delete of a save waits out a file that another
// program holds open (Windows: a sharing violation or access denied).
inline constexpr std::chrono::milliseconds kBusyFileRetry{1000};

// Older save names, consulted in order while the current save is absent.
const std::vector<std::string_view>& legacySaveNames();

// "save-v2.corrupt.<timestamp>.json"
std::string corruptCopyName(std::uint64_t timestamp);

// Finds the per-user application-data folder (without our identifier);
// nullopt when the platform cannot name one.
using DataFolderResolver = std::function<std::optional<std::filesystem::path>()>;

// Windows: the roaming AppData known folder. Elsewhere: $XDG_DATA_HOME when it
// is an absolute path, else $HOME/.local/share when HOME is absolute.
std::optional<std::filesystem::path> platformDataFolder();

struct ReadResult {
    bool ok = true;
    std::optional<std::string> text;  // nullopt: no save exists (when ok)
    std::string error;                // meaningful when !ok
};

// Whether a write forces the new save to stable storage before it replaces
// the old one. Unsynced exists to measure what the flush costs.
enum class Durability { Synced, Unsynced };

class SaveFiles {
  public:
    explicit SaveFiles(DataFolderResolver resolver = platformDataFolder,
                       Durability durability = Durability::Synced);

    ReadResult read() const;
    Status write(std::string_view raw) const;
    Status reset() const;
    Status backup(std::string_view raw, std::uint64_t timestamp) const;

  private:
    DataFolderResolver resolver_;
    Durability durability_;
};

}  // namespace pomvee::host
