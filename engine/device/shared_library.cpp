/*
 * Opens a library at construction and carries the first failure as text through the lookups to
 * Done, which decides whether the handle outlives the object.
 */
#include "engine/device/shared_library.hpp"

#include <dlfcn.h>

#include <utility>

namespace Engine {

SharedLibrary::SharedLibrary(const char* soname, std::string what)
    : _soname(soname), _what(std::move(what)) {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    _handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!_handle) {
        const char* why = dlerror();
        _failure = _what + " " + _soname + " cannot be loaded" +
                   (why ? std::string(": ") + why : std::string());
    }
}

SharedLibrary::~SharedLibrary() {
    if (_handle && !_kept) dlclose(_handle);
}

void* SharedLibrary::Symbol(const char* name) {
    // After one miss, later lookups give null and the first reason stands.
    if (!_handle || !_failure.empty()) return nullptr;
    void* found = dlsym(_handle, name);
    if (!found) _failure = _what + " " + _soname + " has no " + name;
    return found;
}

bool SharedLibrary::Done(std::string* error) {
    if (_handle && _failure.empty()) {
        // Keeps the destructor from unmapping code the found pointers still target.
        _kept = true;
        return true;
    }
    if (error) *error = _failure;
    return false;
}

}  // namespace Engine
