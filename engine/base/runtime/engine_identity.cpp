/*
 * Keeps the application name in one process-wide store; setter and getter take its mutex, and the
 * getter returns a copy made under the lock.
 */
#include "engine/base/runtime/engine_identity.h"

#include <mutex>

namespace Core {

namespace {

struct NameStore {
    std::mutex mutex;
    std::u16string name;
};

NameStore& Names() {
    static NameStore store;
    return store;
}

}  // namespace

void SetApplicationName(std::u16string name) {
    auto& store = Names();
    std::lock_guard lock(store.mutex);
    store.name = std::move(name);
}

std::u16string ApplicationName() {
    auto& store = Names();
    std::lock_guard lock(store.mutex);
    return store.name;
}

}  // namespace Core
