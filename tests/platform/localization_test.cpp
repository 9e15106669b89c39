// The localisation lookup over real table files: which language is chosen, what a missing term
// shows, which tables stop the start-up, and that the game's own tables are complete.
#include "platform/localization.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace Platform {
namespace {

// Checks which language is picked, what a lookup returns and which faults stop the start-up, first
// on small tables the fixture writes and then on the shipped ones. The choice rests on
// process-wide state: the environment variables listed here, the stored setting and the launch
// option. Each test therefore sets or clears these before Load, which picks the language and reads
// its tables; Lookup then answers from them, falling back to English and last to the term itself.
constexpr const char* kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

// Clears the language environment for the test and puts it back afterwards.
class LanguageEnvironment {
public:
    LanguageEnvironment() {
        for (const char* name : kLocaleVariables) {
            // Copied into a string before the variable is unset, as the pointer from getenv may
            // not outlive that.
            if (const char* v = std::getenv(name)) _saved[name] = v;
            ::unsetenv(name);
        }
    }
    // A variable with no saved entry was not set before, so it is removed again. One that was set
    // but empty has an entry and comes back empty.
    ~LanguageEnvironment() {
        for (const char* name : kLocaleVariables) {
            auto it = _saved.find(name);
            if (it == _saved.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.c_str(), 1);
        }
    }

private:
    std::map<std::string, std::string> _saved;
};

class LocalizationTest : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Engine::Prefs::Close();
        WriteTables();
    }
    // The Russian table lacks Buy on purpose: the fallback to English is tested on it. Tests that
    // damage a table call this again to repair it.
    void WriteTables() {
        Write("localization/en.json", R"({"Play": "Play now", "Buy": "Buy it"})");
        Write("localization/ru.json", R"({"Play": "Играть"})");
        Write("localization/he.json", R"({"Play": "שחק", "Buy": "קנה"})");
    }
    void TearDown() override {
        Engine::Prefs::Close();
        ContentFixture::TearDown();
    }
    // Being a member, it clears the variables before SetUp and restores them after TearDown, so
    // the machine's own language does not reach a test.
    LanguageEnvironment environment;
};

TEST_F(LocalizationTest, LanguageIsTheOptionElseTheStoredSettingElseTheDevice) {
    struct Case {
        std::map<std::string, std::string> env;
        // Unset leaves the setting alone, while an empty string is stored as such; the cases
        // expect an empty one to count as no choice.
        std::optional<std::string> stored;
        std::optional<std::string> option;
        std::string language;
        std::string play;
    };
    // Among the variables, LC_ALL beats LC_MESSAGES, which beats LANG; LANGUAGE is a list whose
    // empty entries are skipped, so ":he:ru" gives he. Region and encoding are cut off:
    // ru_RU.UTF-8 gives ru. A stored HE matches he. A stored or given language without a table
    // leads to English and not on to the next source: stored de with LANG=he gives en. The option
    // "../ru" must not reach a table through its path.
    const Case cases[] = {
        {{}, {}, {}, "en", "Play now"},
        {{{"LANG", "ru_RU.UTF-8"}}, {}, {}, "ru", "Играть"},
        {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, {}, {}, "ru", "Играть"},
        {{{"LANGUAGE", ":he:ru"}}, {}, {}, "he", "שחק"},
        {{{"LC_ALL", "he_IL.UTF-8"}, {"LC_MESSAGES", "ru_RU"}, {"LANG", "ru"}},
         {},
         {},
         "he",
         "שחק"},
        {{{"LC_MESSAGES", "ru_RU"}, {"LANG", "en_GB"}}, {}, {}, "ru", "Играть"},
        {{{"LANGUAGE", ""}, {"LANG", "ru"}}, {}, {}, "ru", "Играть"},
        {{{"LANG", "C.UTF-8"}}, {}, {}, "en", "Play now"},
        {{{"LANG", "POSIX"}}, {}, {}, "en", "Play now"},
        {{{"LANG", "de_DE.UTF-8"}}, {}, {}, "en", "Play now"},
        {{{"LANG", "he"}}, "ru", {}, "ru", "Играть"},
        {{{"LANG", "ru"}}, "HE", {}, "he", "שחק"},
        {{{"LANG", "ru"}}, "", {}, "ru", "Играть"},
        {{{"LANG", "he"}}, "de", {}, "en", "Play now"},
        {{{"LANG", "ru"}}, "ru", "he", "he", "שחק"},
        {{{"LANG", "ru"}}, "ru", "de", "en", "Play now"},
        {{{"LANG", "he"}}, {}, "../ru", "en", "Play now"},
    };
    for (const Case& c : cases) {
        // Clears the variables again for this case and removes what the case set when the pass
        // ends.
        LanguageEnvironment fresh;
        for (const auto& [name, value] : c.env) ::setenv(name.c_str(), value.c_str(), 1);
        Engine::Prefs::Close();
        if (c.stored) Engine::Prefs::SetString(Localization::LanguageKey, *c.stored);
        Engine::LaunchOptions::ClearValues();
        if (c.option) Engine::LaunchOptions::Set("lang", *c.option);

        std::string error;
        ASSERT_TRUE(Localization::Load(&error)) << error;
        std::string where = "env " + std::to_string(c.env.size()) + " stored " +
                            c.stored.value_or("-") + " option " + c.option.value_or("-");
        EXPECT_EQ(Localization::Language(), c.language) << where;
        EXPECT_EQ(Localization::Lookup("Play"), c.play) << where;
    }
}

TEST_F(LocalizationTest, LangIsAGameOption) {
    // An ASSERT, because the next line reads through the pointer.
    ASSERT_NE(Engine::LaunchOptions::Find("lang"), nullptr);
    EXPECT_EQ(Engine::LaunchOptions::Find("lang")->value, "CODE");
}

TEST_F(LocalizationTest, AMissingTermShowsEnglishElseItselfAndIsLoggedOncePerTerm) {
    Engine::LaunchOptions::Set("lang", "ru");
    Engine::Log::Capture log;
    // No Load: the first lookup reads the tables itself.
    EXPECT_EQ(Localization::Lookup("Buy"), "Buy it") << "English where Russian lacks the term";
    EXPECT_EQ(Localization::Lookup("Buy"), "Buy it");
    EXPECT_EQ(Localization::Lookup("Unknown term"), "Unknown term");
    EXPECT_EQ(Localization::Lookup("Unknown term"), "Unknown term");
    EXPECT_EQ(Localization::Lookup("Another"), "Another");
    EXPECT_EQ(Localization::Lookup("Play"), "Играть");
    // Buy was found in the English table and still counts as missing, because the language in use
    // lacks it. Two lookups leave one line.
    EXPECT_EQ(log.Count("'Buy'"), 1);
    EXPECT_EQ(log.Count("'Unknown term'"), 1);
    EXPECT_EQ(log.Count("'Another'"), 1);
    EXPECT_EQ(log.Count("'Play'"), 0);
    EXPECT_TRUE(log.Contains("localization/ru.json")) << "the table to fix is named";

    ASSERT_TRUE(Localization::Load());
    EXPECT_EQ(Localization::Lookup("Unknown term"), "Unknown term");
    // The capture is the same one, so this is the line from before plus one after Load, which
    // forgets the terms already reported.
    EXPECT_EQ(log.Count("'Unknown term'"), 2) << "a new load is a new run of the lookup";
}

TEST_F(LocalizationTest, ABrokenTableInUseFailsTheLoadNamingTheFile) {
    struct Case {
        const char* file;
        const char* text;  // nullptr: the file is removed
        const char* language;
        const char* fault;
    };
    // English is the fallback, so its loss fails the load under ru as well. Faults inside a table
    // are named by JSON pointer, where a slash in a key is written ~1: the key a/b appears as
    // /a~1b.
    const Case cases[] = {
        {"localization/en.json", nullptr, "en", "localization/en.json: missing"},
        {"localization/en.json", nullptr, "ru", "localization/en.json: missing"},
        {"localization/en.json", "{\"Play\": ", "en", "localization/en.json: not valid JSON"},
        {"localization/en.json", "[\"Play\"]", "en", "localization/en.json: expected an object"},
        {"localization/en.json", "", "en", "localization/en.json: not valid JSON"},
        {"localization/ru.json", "{\"Play\": 3}", "ru",
         "localization/ru.json: /Play: expected a text"},
        {"localization/ru.json", "{\"a/b\": {\"x\": \"y\"}}", "ru",
         "localization/ru.json: /a~1b: expected a text"},
        {"localization/ru.json", "{\"Play\": null}", "ru", "localization/ru.json: /Play"},
        {"localization/he.json", "{,}", "he", "localization/he.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Puts back the table that the case before overwrote or removed, so each case has one
        // fault only.
        WriteTables();
        if (c.text)
            Write(c.file, c.text);
        else
            std::filesystem::remove(Root() / c.file);
        Engine::LaunchOptions::Set("lang", c.language);
        std::string error;
        EXPECT_FALSE(Localization::Load(&error)) << c.file << " " << (c.text ? c.text : "-");
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        // After a failed load even a sound English table is not used: with ru.json broken the
        // answer is Play, not "Play now".
        EXPECT_EQ(Localization::Lookup("Play"), "Play") << "terms show as themselves";
    }
}

TEST_F(LocalizationTest, TablesNotInUseAreNotRead) {
    // This text would fail a load in Hebrew; with Russian in use it must go unnoticed.
    Write("localization/he.json", "not JSON");
    Engine::LaunchOptions::Set("lang", "ru");
    std::string error;
    EXPECT_TRUE(Localization::Load(&error)) << error;
    EXPECT_EQ(Localization::Lookup("Play"), "Играть");
}

TEST_F(LocalizationTest, LoadIsAStartUpInitialiserThatFailsTheStartUp) {
    auto names = Engine::Startup::Names(Engine::StartupPhase::BeforeFirstScene);
    EXPECT_NE(std::find(names.begin(), names.end(), "Localization.Load"), names.end());

    std::filesystem::remove(Root() / "localization/en.json");
    // Clears a failure left by something earlier, so the text checked below comes from this run.
    // The second call keeps the failure provoked here from reaching later tests.
    Engine::Startup::ClearFailure();
    Engine::Startup::Run(Engine::StartupPhase::BeforeFirstScene);
    EXPECT_NE(Engine::Startup::Failure().find("localization/en.json"), std::string::npos)
        << Engine::Startup::Failure();
    Engine::Startup::ClearFailure();
}

// The shipped tables: each loads, and carries every English term with the same placeholders.
TEST(LocalizationContent, EveryShippedTableIsCompleteAndKeepsThePlaceholders) {
    const std::filesystem::path folder =
        std::filesystem::path(NR_CONTENT_DIR) / Localization::Folder;
    // The folder is listed by its path, but the tables are read through Content. Both must mean
    // the same place, or the test would compare languages from one root with texts from another.
    ASSERT_EQ(Engine::Content::Root(), std::filesystem::path(NR_CONTENT_DIR));
    std::set<std::string> languages;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") languages.insert(entry.path().stem().string());
    ASSERT_TRUE(languages.contains("en"));
    ASSERT_TRUE(languages.contains("ru"));

    std::map<std::string, std::string> english;
    {
        Engine::Json json = Engine::Json::parse(*Engine::Content::ReadText("localization/en.json"));
        for (const auto& [term, text] : json.items()) english[term] = text.get<std::string>();
    }
    // With no English terms the loops below would check nothing and pass.
    ASSERT_FALSE(english.empty());
    auto placeholders = [](const std::string& text) {
        static const std::regex placeholder(R"(\{\d+\})");
        // A multiset ignores order but keeps count: "{0} of {1}" matches "{1}: {0}", while a text
        // that uses {0} twice does not match one that uses it once.
        std::multiset<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
            found.insert(it->str());
        return found;
    };
    for (const std::string& language : languages) {
        Localization::Reset();
        Engine::LaunchOptions::ClearValues();
        Engine::LaunchOptions::Set("lang", language);
        std::string error;
        ASSERT_TRUE(Localization::Load(&error)) << error;
        EXPECT_EQ(Localization::Language(), language);
        Engine::Log::Capture log;
        for (const auto& [term, text] : english) {
            std::string translated = Localization::Lookup(term);
            EXPECT_FALSE(translated.empty()) << language << ": " << term;
            EXPECT_EQ(placeholders(translated), placeholders(text)) << language << ": " << term;
        }
        // A term missing from a table comes back in English, with the right placeholders, and so
        // passes the checks above. Only the log line gives it away.
        EXPECT_EQ(log.Count("no text for the term"), 0) << language << " lacks terms";
    }
    // No fixture cleans up here, so the last language and its option are dropped by hand.
    Localization::Reset();
    Engine::LaunchOptions::ClearValues();
}

}  // namespace
}  // namespace Platform
