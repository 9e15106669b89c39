// Command-line options of the game itself (such as "--level N"), beyond the runner's own.
// Register from the code that reads them, so a mistyped option is refused at start-up:
//     NR_LAUNCH_OPTION("level", "N", "open level N directly");
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Engine::LaunchOptions {

struct Option {
    std::string name;   // without the leading "--"
    std::string value;  // how the value is shown in the help ("N"); empty for a flag
    std::string help;
};

void Register(Option option);
const std::vector<Option>& Registered();
const Option* Find(const std::string& name);

// The values given for this launch.
void Set(const std::string& name, std::string value);
std::optional<std::string> Get(const std::string& name);
void ClearValues();

struct Registrar {
    Registrar(const char* name, const char* value, const char* help) {
        Register({name, value, help});
    }
};

}  // namespace Engine::LaunchOptions

#define NR_LAUNCH_OPTION_CAT2(a, b) a##b
#define NR_LAUNCH_OPTION_CAT(a, b) NR_LAUNCH_OPTION_CAT2(a, b)
#define NR_LAUNCH_OPTION(name, value, help)                               \
    static const ::Engine::LaunchOptions::Registrar NR_LAUNCH_OPTION_CAT( \
        nr_launch_option_, __LINE__)(name, value, help)
