/*
 * Calls go to one function-local store, built on first use, so code running during static
 * initialisation can already reach it.
 */
#include "engine/kvstore/prefs.hpp"

namespace Engine {

KeyValueStore& Prefs::Store() {
    static KeyValueStore store;
    return store;
}

bool Prefs::Open(const std::filesystem::path& dataDir) {
    return Store().Open(dataDir / FileName);
}

bool Prefs::OpenReadOnly(const std::filesystem::path& dataDir) {
    return Store().OpenReadOnly(dataDir / FileName);
}

void Prefs::Close() {
    Store().Close();
}

}  // namespace Engine
