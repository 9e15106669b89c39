#include "engine/log/log.hpp"

int main() {
    Engine::Log::Info("Nutty Roads");
    return 0;
}
