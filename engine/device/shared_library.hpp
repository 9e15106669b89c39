// A system library opened when it is first needed rather than with the game (libcurl at the
// first web request, SDL2_image at the first JPEG): each brings a dozen or more libraries under
// it whose loading and binding would come before every first frame.
#pragma once

#include <mutex>
#include <string>

namespace Engine {

// Opens `soname` and finds functions in it by name; `what` names the library in the reasons
// ("the web library"). Once Done says every function was found, the library stays open for the
// rest of the process.
class SharedLibrary {
public:
    SharedLibrary(const char* soname, std::string what);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points `function` at the library's function `name`, or leaves it null and notes the first
    // one missing.
    template <class Function>
    void Find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(Symbol(name));
    }
    // True when the library opened and every function asked for was found; otherwise false
    // with the reason, and the library is closed again.
    bool Done(std::string* error);

private:
    void* Symbol(const char* name);

    void* _handle = nullptr;
    std::string _soname, _what, _failure;
    bool _kept = false;
};

// The functions `open(library, failure)` finds and starts, once for the process (a caller on
// another thread meanwhile waits for the first); null, with the reason in `error`, when they
// cannot be. Each call site keeps its own library.
template <class Library, class Open>
const Library* OpenedOnce(Open open, std::string* error) {
    static std::once_flag once;
    static Library library;
    static bool ready = false;
    static std::string failure;
    std::call_once(once, [&] { ready = open(library, failure); });
    if (!ready && error) *error = failure;
    return ready ? &library : nullptr;
}

}  // namespace Engine
