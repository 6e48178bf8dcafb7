/*
 * Keeps one process-wide list of named reset functions, each inserted at its stage's place under a
 * mutex. A reset run copies the wanted functions while it holds the lock and calls them after
 * releasing it, so a reset can come back into the registry. Listing the names walks the same
 * order.
 */
#include "base/Services.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace eng {
namespace {

struct Entry {
    std::string name;
    std::function<void()> reset;
    Services::Stage stage;
};

struct Registry {
    std::mutex mutex;
    std::vector<Entry> entries;  // stable-sorted by stage
};

Registry& registry() {
    static auto* r = new Registry();  // never destroyed: services register from static objects too
    return *r;
}

}  // namespace

void Services::registerReset(const std::string& name, std::function<void()> reset, Stage stage) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (std::any_of(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.name == name; }))
        return;
    // upper_bound lands after the entries of an equal stage, which keeps the registration order:
    // with Scene A and Service B present, a new Scene C gives A, C, B.
    auto at = std::upper_bound(r.entries.begin(), r.entries.end(), stage,
                               [](Stage s, const Entry& e) { return s < e.stage; });
    r.entries.insert(at, Entry{name, std::move(reset), stage});
}

void Services::resetAll(Stage from) {
    std::vector<std::function<void()>> resets;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const Entry& e : r.entries)
            if (e.stage >= from) resets.push_back(e.reset);
    }
    // Outside the lock: a reset may make (and so register) another service.
    for (const auto& reset : resets) reset();
}

std::vector<std::string> Services::names() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    for (const Entry& e : r.entries) out.push_back(e.name);
    return out;
}

}  // namespace eng
