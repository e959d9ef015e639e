// The per-user application-data folder, apart from the save files so that a
// program that names its folder itself (the save's crash check) does not load
// the Windows shell libraries at every start.

#include <cstdlib>

#include "host/save_files.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h must come first: the shell headers rely on its macros.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace fs = std::filesystem;

namespace pomvee::host {

#ifndef _WIN32
namespace {

std::optional<fs::path> absolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

}  // namespace
#endif

std::optional<fs::path> platformDataFolder() {
#ifdef _WIN32
    PWSTR raw = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &raw);
    std::optional<fs::path> folder;
    if (SUCCEEDED(result) && raw != nullptr) folder = fs::path(raw);
    CoTaskMemFree(raw);  // required even when the call failed
    return folder;
#else
    // XDG rules: an empty or relative XDG_DATA_HOME is ignored.
    if (auto data = absolutePathFromEnvironment("XDG_DATA_HOME")) return data;
    if (auto home = absolutePathFromEnvironment("HOME")) return *home / ".local" / "share";
    return std::nullopt;
#endif
}

}  // namespace pomvee::host
