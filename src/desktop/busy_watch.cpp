#include "desktop/busy_watch.h"

#include <utility>
#include <vector>

namespace pomvee::desktop {

std::function<void()> BusyWatch::watch(std::function<void()> changed) {
    const int id = nextWatcher_++;
    watchers_.emplace(id, std::move(changed));
    return [this, id] { watchers_.erase(id); };
}

void BusyWatch::announceChange() {
    // A watcher may end its own watch, or another's, while it is told.
    std::vector<int> ids;
    for (const auto& [id, watcher] : watchers_) ids.push_back(id);
    for (int id : ids) {
        const auto found = watchers_.find(id);
        if (found == watchers_.end()) continue;
        std::function<void()> watcher = found->second;
        watcher();
    }
}

}  // namespace pomvee::desktop
