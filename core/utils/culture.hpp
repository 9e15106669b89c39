// The number and date conventions of the whole process: from the first scene on, numbers are
// written and read the "en-US" way ('.' as the decimal point, no grouping), whatever locale the
// environment or a library has set.
#pragma once

namespace Core {

class Culture {
public:
    // Start-up initialiser after the first scene ("Culture.Ini"): the C++ global locale becomes
    // the classic one and the C library's locale "C". Safe to call again.
    static void Ini();
};

}  // namespace Core
