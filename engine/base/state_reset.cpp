#include "engine/base/state_reset.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Entry {
    std::string name;
    std::function<void()> run;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> list;  // built on first use, so static initialisers may register
    return list;
}
std::vector<Entry>& workerWaits() {
    static std::vector<Entry> list;
    return list;
}
}  // namespace

void addStateReset(const char* name, std::function<void()> reset) {
    entries().push_back({name ? name : "", std::move(reset)});
}

void addWorkerWait(const char* name, std::function<void()> wait) {
    workerWaits().push_back({name ? name : "", std::move(wait)});
}

void waitForWorkerThreads() {
    for (const Entry& entry : workerWaits())
        if (entry.run) entry.run();
}

void resetProcessState() {
    // Last registered first, as in a teardown: a higher layer's reset (joining the layout
    // preloader's workers, say) still finds the lower layers' singletons it uses.
    auto& list = entries();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->run) it->run();
}

}  // namespace engine
