// Counts upwards in typed storage until it is killed: each value is on disk when Set returns,
// and only then is it acknowledged on standard output as the raw bytes of an int.
#include <unistd.h>

#include <string>

#include "core/storage/storage.hpp"
#include "engine/kvstore/prefs.hpp"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    if (!Engine::Prefs::Open(argv[1])) return 3;
    using Counter = Core::Storage<std::string, int>;
    int value = Counter::Get("counter", 0);
    for (;;) {
        ++value;
        Counter::Set("counter", value);
        // Set reports nothing; a save still pending here means the value is not on disk.
        if (!Engine::Prefs::Save()) return 4;
        if (::write(STDOUT_FILENO, &value, sizeof value) != sizeof value) return 5;
    }
}
