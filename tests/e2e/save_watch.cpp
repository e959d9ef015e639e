// Loaded into `pomvee` with LD_PRELOAD by the end-to-end tests: records, in
// the order the program makes them, every replacement and every deletion of
// the current save file, with the exact text of each save, in the folder
// named by POMVEE_E2E_SAVE_LOG. Watching the folder from outside cannot do
// this: a save that is deleted again a few milliseconds later is gone before
// a watcher can read it.
//
// The folder gets a line per event in `log` ("write N" or "delete") and the
// text of write N in `N.json`. The test may add lines of its own to `log`.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSaveName = "save-v2.json";

bool isCurrentSave(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, kSaveName) == 0;
}

void appendLine(const std::string& folder, const std::string& line) {
    const int fd =
        ::open((folder + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + '\n';
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

// Copies `from` to `to`, best effort: a lost copy shows as a missing file.
void copyFile(const char* from, const std::string& to) {
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out >= 0) {
        char buffer[8192];
        ssize_t got;
        while ((got = ::read(in, buffer, sizeof buffer)) > 0) (void)!::write(out, buffer, got);
        ::close(out);
    }
    ::close(in);
}

const char* logFolder() {
    const char* folder = std::getenv("POMVEE_E2E_SAVE_LOG");
    return folder && *folder ? folder : nullptr;
}

int writes = 0;

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* folder = logFolder();
    if (folder == nullptr || !isCurrentSave(to)) return real(from, to);
    // The text is taken before the rename, while nothing else can replace it.
    const int number = ++writes;
    copyFile(from, std::string(folder) + "/" + std::to_string(number) + ".json");
    const int result = real(from, to);
    const int error = errno;
    if (result == 0) appendLine(folder, "write " + std::to_string(number));
    errno = error;
    return result;
}

extern "C" int unlink(const char* path) {
    using Unlink = int (*)(const char*);
    static const auto real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    const char* folder = logFolder();
    const int result = real(path);
    const int error = errno;
    if (folder != nullptr && result == 0 && isCurrentSave(path)) appendLine(folder, "delete");
    errno = error;
    return result;
}
