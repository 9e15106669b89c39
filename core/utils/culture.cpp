#include "core/utils/culture.hpp"

#include <clocale>
#include <locale>

#include "engine/app/startup.hpp"

namespace Core {

void Culture::Ini() {
    // The global locale reaches every stream made from now on (and, being named "C", resets the
    // C library's whole locale too); setlocale then states the part that matters on its own, for
    // printf, strtod and the libraries that read numbers through them. Nothing of the game
    // depends on the C locale for text: it is UTF-8 throughout and shaped by the drawing layer.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace Core

NR_STARTUP(AfterFirstScene, "Culture.Ini", [] { Core::Culture::Ini(); });
