#include "platform/reachability.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace Platform {
namespace {

std::optional<bool>& Answer() {
    static std::optional<bool> answer;
    return answer;
}

bool InterfaceIsUp(const std::string& name) {
    std::ifstream state("/sys/class/net/" + name + "/operstate");
    std::string text;
    state >> text;
    // Some links (tunnels, some virtual ones) never say "up" but carry traffic all the same.
    return text == "up" || text == "unknown";
}

}  // namespace

bool Reachability::IsReachable() {
    if (Answer()) return *Answer();
    // Iface Destination Gateway Flags ...: a destination of 0 is the default route; flag 1 is
    // RTF_UP.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line);  // the heading
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway;
        unsigned flags = 0;
        if (!(fields >> iface >> destination >> gateway >> std::hex >> flags)) continue;
        if (destination == "00000000" && (flags & 1u) && InterfaceIsUp(iface)) return true;
    }
    return false;
}

void Reachability::SetAnswer(std::optional<bool> answer) {
    Answer() = answer;
}

}  // namespace Platform
