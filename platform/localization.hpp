// The localisation lookup: turns a term into the text of the current language, read from the
// flat tables content/localization/<language>.json (term -> text). The language is the one
// given with --lang, else the player's stored choice, else the device's; without a table of
// its own it is English. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class Localization {
public:
    static constexpr const char* LanguageKey = "Language";  // store key of the player's choice
    static constexpr const char* Folder = "localization";   // content folder of the tables
    static constexpr const char* Fallback = "en";           // always present, complete

    // Chooses the language and reads its table and the English one. False, with the file and
    // the fault in `error`, when the English table or the chosen one is missing or is not a
    // JSON object of texts; terms then show as themselves. Runs before the first scene
    // ("Localization.Load"), where a failure stops the start-up.
    static bool Load(std::string* error = nullptr);

    // The text of `term` in the current language, else in English, else the term itself; a
    // term neither table holds is logged once per run. Loads on first use when Load has not
    // run. Texts are returned in logical order, right-to-left scripts included: the drawing
    // layer reorders them for display, so doing it here would reverse them twice.
    static std::string Lookup(std::string_view term);

    // The two-letter code of the language in use ("en", "ru").
    static const std::string& Language();

    // The language the device asks for: the first of LANGUAGE (its first entry), LC_ALL,
    // LC_MESSAGES and LANG that is set, cut to its two-letter code ("ru_RU.UTF-8" -> "ru");
    // "" when none is set or the setting names no language ("C", "POSIX").
    static std::string DeviceLanguage();

    // Forgets the tables, the language and the terms already reported (tests).
    static void Reset();
};

}  // namespace Platform
