/*
 * Picks one language, reads its table of terms next to the English one, and answers lookups from
 * the two. The choice, both tables and the terms already logged live in one shared state, which
 * Load rebuilds from scratch. Start-up runs Load before the first scene; a Lookup that comes
 * earlier, or after Reset, runs it itself. A term then goes through the current table, the English
 * one, and finally stands for itself.
 */
#include "platform/localization.hpp"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/content.hpp"
#include "engine/data/fields.hpp"
#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

NR_LAUNCH_OPTION("lang", "CODE", "show the texts in this language (two letters, such as ru)");

namespace Platform {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
    bool loaded = false;  // Load has run, whether or not it succeeded
    std::string language = Localization::Fallback;
    Table table;     // the current language
    Table fallback;  // English, when the current language is another one
    // Keeps a term that is looked up again and again from logging a warning each time; Load and
    // Reset empty it.
    std::set<std::string, std::less<>> reported;  // terms already logged as missing
};

State& Current() {
    static State state;
    return state;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "ru_RU.UTF-8", "RU", "ru" -> "ru"; settings that name no language -> "".
std::string LanguageCode(std::string_view setting) {
    // "POSIX" has to be named here, since its first two letters would otherwise pass as the code
    // "po".
    if (setting == "C" || setting.starts_with("C.") || setting == "POSIX") return "";
    if (setting.size() < 2 || !IsAsciiLetter(setting[0]) || !IsAsciiLetter(setting[1])) return "";
    std::string code(setting.substr(0, 2));
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return code;
}

std::string TablePath(std::string_view language) {
    return std::string(Localization::Folder) + "/" + std::string(language) + ".json";
}

bool TableExists(std::string_view language) {
    auto path = Engine::Content::Resolve(TablePath(language));
    std::error_code ec;
    // The error code overload makes a file system error count as "no table" instead of throwing.
    return path && std::filesystem::is_regular_file(*path, ec);
}

// A JSON pointer segment for a term, as the other content faults are placed.
std::string PointerSegment(const std::string& term) {
    // Escaping in one pass keeps the "~" of an inserted "~1" from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    std::string out;
    for (char c : term) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

bool ReadTable(std::string_view language, Table& out, std::string* error) {
    const std::string path = TablePath(language);
    auto fail = [&](const std::string& fault) {
        if (error) *error = path + ": " + fault;
        return false;
    };
    std::optional<std::string> text = Engine::Content::ReadText(path);
    if (!text) return fail("missing or unreadable");
    std::string fault;
    std::optional<Engine::Json> parsed = Engine::ParseJson(*text, &fault);
    if (!parsed) return fail("not valid JSON (" + fault + ")");
    const Engine::Json& json = *parsed;
    if (!json.is_object()) return fail("expected an object of terms and their texts");
    // Filled aside and moved to `out` only when every value is a text, so a failed read leaves
    // `out` as it was.
    Table table;
    for (const auto& [term, value] : json.items()) {
        if (!value.is_string()) return fail("/" + PointerSegment(term) + ": expected a text");
        table.emplace(term, value.get<std::string>());
    }
    out = std::move(table);
    return true;
}

// --lang, else the stored choice, else the device; the first that is given decides.
std::string ChosenLanguage(std::string& source) {
    // A given --lang decides even when it yields no code: "C" returns "", which Load takes as
    // English, and the stored choice is not asked.
    if (auto given = Engine::LaunchOptions::Get("lang")) {
        source = "--lang";
        return LanguageCode(*given);
    }
    if (auto stored = Engine::Prefs::TryGetString(Localization::LanguageKey);
        stored && !stored->empty()) {
        source = "the stored setting";
        return LanguageCode(*stored);
    }
    source = "the device";
    return Localization::DeviceLanguage();
}

}  // namespace

bool Localization::Load(std::string* error) {
    State& s = Current();
    s = State{};
    // Set before anything is read, so that after a failure Lookup doesn't read the files again for
    // each term.
    s.loaded = true;
    std::string source;
    std::string chosen = ChosenLanguage(source);
    Table english;
    // Read first whatever the choice, because it serves either as the table itself or as the
    // fallback.
    if (!ReadTable(Fallback, english, error)) return false;
    if (chosen.empty() || chosen == Fallback) {
        s.table = std::move(english);
    } else if (!TableExists(chosen)) {
        Engine::Log::Warning("no texts in the language '" + chosen + "' asked for by " + source +
                             " (" + TablePath(chosen) + "); showing English");
        s.table = std::move(english);
    } else {
        Table table;
        if (!ReadTable(chosen, table, error)) return false;
        s.language = chosen;
        s.table = std::move(table);
        s.fallback = std::move(english);
    }
    Engine::Log::Info("texts in '" + s.language + "' (" + source + ")");
    return true;
}

std::string Localization::Lookup(std::string_view term) {
    State& s = Current();
    if (!s.loaded) {
        std::string error;
        if (!Load(&error)) Engine::Log::Error(error + "; terms show as themselves");
    }
    if (auto it = s.table.find(term); it != s.table.end()) return it->second;
    // Logged before the fallback is tried, so a term that only English holds is reported too.
    if (!s.reported.contains(term)) {
        s.reported.emplace(term);
        Engine::Log::Warning("no text for the term '" + std::string(term) + "' in '" + s.language +
                             "' (" + TablePath(s.language) + ")");
    }
    if (auto it = s.fallback.find(term); it != s.fallback.end()) return it->second;
    return std::string(term);
}

// Gives "en" before any load and after a failed one. The reference points into the shared state,
// so a later Load or Reset changes the text behind it.
const std::string& Localization::Language() {
    return Current().language;
}

std::string Localization::DeviceLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string_view setting = value;
        if (std::string_view(name) == "LANGUAGE") {
            // A list of preferences, "ru:en"; the first entry that is not empty counts.
            std::size_t start = setting.find_first_not_of(':');
            // Nothing but colons names no preference, so the next variable is tried. For ":ru:en"
            // the start is 1 and the next colon is at 3, which leaves "ru".
            if (start == std::string_view::npos) continue;
            setting = setting.substr(start, setting.find(':', start) - start);
        }
        return LanguageCode(setting);
    }
    return "";
}

void Localization::Reset() {
    Current() = State{};
}

}  // namespace Platform

NR_STARTUP(BeforeFirstScene, "Localization.Load", [] {
    std::string error;
    if (!Platform::Localization::Load(&error)) Engine::Startup::Fail(error);
});
