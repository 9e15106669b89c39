/*
 * Rebuilds a record on top of a new one, member by member. Read parses the text once, then Salvage
 * recurses through three cases chosen at compile time: lists, types with a Fields method, and
 * single values. An object passes a Members visitor to its own Fields, which calls Salvage again
 * for each name the JSON holds, so the walk follows the record's own field declarations. Faults
 * gather in one Result handed down by reference, each with the path where it arose.
 */
#include "game/record_salvage.hpp"

#include <type_traits>

#include "engine/data/fields.hpp"
#include "engine/data/json_reader.hpp"

namespace RecordSalvage {
namespace {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
concept HasType = requires(T& t) {
    t.Type;
};

template <class T>
concept Salvageable = requires(T& t, Engine::FieldList& f) {
    t.Fields(f);
};

template <class T>
void Salvage(T& value, const Engine::Json& json, const std::string& place, Result& result);

// Visits a record's members by name, salvaging each one that the stored object holds.
struct Members {
    const Engine::Json& json;
    const std::string& place;
    Result& result;

    template <class T>
    Members& operator()(const char* name, T& field) {
        // A name absent from the stored object is no fault: the field keeps the value it already
        // had from the new record.
        auto found = json.find(name);
        if (found != json.end()) Salvage(field, *found, place + "/" + name, result);
        return *this;
    }
};

// The reason a leaf value does not read, or empty when it does (then it is in `value`).
template <class T>
std::string ReadLeaf(T& value, const Engine::Json& json) {
    // Read into a scratch value, so that a failed read cannot leave the caller's value half
    // changed.
    T scratch{};
    Engine::FieldReader reader;
    if (!Engine::FieldCodec<T>::Read(scratch, json, reader)) {
        // The reader names its own place, which is the root of this one value.
        const std::string& error = reader.Error();
        // Cuts the reader's own path, since Fault adds the full one: "/: bad value" becomes "bad
        // value", while a message without a leading slash stays whole.
        auto colon = error.find(": ");
        return error.starts_with("/") && colon != std::string::npos ? error.substr(colon + 2)
                                                                    : error;
    }
    value = std::move(scratch);
    return {};
}

void Fault(Result& result, const std::string& place, const std::string& why,
           const std::string& fallback) {
    result.faults.push_back((place.empty() ? std::string("the record") : place) +
                            " could not be read (" + why + "); " + fallback);
}

template <class T>
void Salvage(T& value, const Engine::Json& json, const std::string& place, Result& result) {
    if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        if (!json.is_array())
            return Fault(result, place, "not a list", "it starts as in a new record");
        T out;
        for (std::size_t i = 0; i < json.size(); ++i) {
            const std::string at = place + "/" + std::to_string(i);
            // Untyped entries start from the new record's entry at the same position; beyond its
            // end they start from the type's defaults.
            E entry = i < value.size() ? value[i] : E{};
            if constexpr (Salvageable<E>) {
                if (!json[i].is_object()) {
                    Fault(result, at, "not an object", "the entry starts as in a new record");
                    // A level is matched by position, so its entry stays to keep later levels from
                    // shifting; an entry with a Type can be left out.
                    if constexpr (HasType<E>) continue;
                    out.push_back(std::move(entry));
                    continue;
                }
                if constexpr (HasType<E>) {
                    // Which car or block kind it is decides everything else about the entry:
                    // its new-record values are those of the new record's entry of that type.
                    auto type = json[i].find("Type");
                    E typed{};
                    std::string why =
                        type == json[i].end() ? "no Type" : ReadLeaf(typed.Type, *type);
                    if (!why.empty()) {
                        Fault(result, at + "/Type", why, "the entry is dropped");
                        continue;
                    }
                    // A type the new record lacks keeps the defaults plus the Type just read.
                    entry = typed;
                    for (const E& made : value)
                        if (made.Type == typed.Type) entry = made;
                }
                Salvage(entry, json[i], at, result);
                out.push_back(std::move(entry));
            } else {
                std::string why = ReadLeaf(entry, json[i]);
                if (!why.empty()) {
                    Fault(result, at, why, "it is dropped");
                    continue;
                }
                out.push_back(std::move(entry));
            }
        }
        // The list takes the stored length, not the new record's: 3 stored levels against 5 new
        // ones leave 3 here, and GameData::Reconcile adds the missing entries.
        value = std::move(out);
    } else if constexpr (Salvageable<T>) {
        if (!json.is_object())
            return Fault(result, place, "not an object", "it starts as in a new record");
        Members members{json, place, result};
        value.Fields(members);
    } else {
        std::string why = ReadLeaf(value, json);
        if (!why.empty()) Fault(result, place, why, "it starts as in a new record");
    }
}

}  // namespace

Result Read(std::string_view text, const GameData& fresh, GameData& record) {
    Result result;
    // Filled first, so the caller has a usable record even when the text does not parse.
    record = fresh;
    std::optional<Engine::Json> parsed = Engine::ParseJson(text);
    if (!parsed) return result;
    const Engine::Json& json = *parsed;
    // Says only that the text parsed: a list at the root still sets it, and gives one fault and an
    // unchanged new record.
    result.isJson = true;
    Salvage(record, json, "", result);
    return result;
}

}  // namespace RecordSalvage
