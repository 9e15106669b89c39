// Field declarations: a component or record lists its fields once,
//     void Fields(Engine::FieldList& f) { f("_speed", _speed)("_wheel", _wheel); }
// and that one list serves template loading, JSON records and any later inspector.
// A type takes part through FieldCodec<T>; records (types with a Fields member) nest.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/data/field_range.hpp"
#include "engine/data/json_reader.hpp"
#include "engine/world/object.hpp"
#include "engine/world/vec2.hpp"
#include "engine/world/weak.hpp"

namespace Engine {

using Json = nlohmann::ordered_json;

class Object;
class FieldReader;

template <class T, class Enable = void>
struct FieldCodec;  // static Json Write(const T&); static bool Read(T&, const Json&, FieldReader&)

struct FieldEntry {
    const char* name;
    void* field;
    Json (*write)(const void* field);
    bool (*read)(void* field, const Json& json, FieldReader& reader);
    FieldRange range;                     // unbounded unless declared
    double (*number)(const void* field);  // the value as a number, for the range; null if none
};

class FieldList {
public:
    template <class T>
    FieldList& operator()(const char* name, T& field) {
        _entries.push_back(
            {name,
             &field,
             [](const void* p) { return FieldCodec<T>::Write(*static_cast<const T*>(p)); },
             [](void* p, const Json& j, FieldReader& r) {
                 return FieldCodec<T>::Read(*static_cast<T*>(p), j, r);
             },
             {},
             nullptr});
        return *this;
    }
    // A number (or enumeration) field whose read values must lie in `range`.
    template <class T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T> FieldList& operator()(const char* name,
                                                                                T& field,
                                                                                FieldRange range) {
        (*this)(name, field);
        _entries.back().range = range;
        _entries.back().number = [](const void* p) {
            return static_cast<double>(*static_cast<const T*>(p));
        };
        return *this;
    }
    const std::vector<FieldEntry>& Entries() const { return _entries; }

private:
    std::vector<FieldEntry> _entries;
};

template <class T>
concept Record = requires(T& t, FieldList& f) {
    t.Fields(f);
}
&&!std::is_polymorphic_v<T>;

// Reads JSON into fields and collects the first error with its place. Lenient readers (records)
// ignore unknown members; strict ones (templates) refuse them. Template loading extends it to
// resolve references to objects and templates.
class FieldReader {
public:
    enum class Mode { Lenient, Strict };
    explicit FieldReader(Mode mode = Mode::Lenient) : _mode(mode) {}
    virtual ~FieldReader() = default;

    Mode GetMode() const { return _mode; }
    // Records the first failure at the current place; always returns false for `return Fail(..)`.
    bool Fail(const std::string& message);
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    // The place being read, as a JSON pointer ("/components/0/fields/_speed").
    std::string Place() const;
    void Enter(std::string segment) { _place.push_back(std::move(segment)); }
    void Leave() { _place.pop_back(); }

    // A reference to an object of the same tree by its "id"; `assign` runs once the whole tree
    // exists, with the object or null. Plain readers have no tree and refuse references.
    virtual bool DeferObjectRef(const std::string& id, std::function<bool(Object*)> assign);

private:
    Mode _mode;
    std::string _error;
    std::vector<std::string> _place;
};

// Writes every field of the list as one JSON object, members in declaration order.
Json WriteFields(const FieldList& fields);
// Fills the fields named in `json` (an object); false with reader.Error() on the first fault.
bool ReadFields(const FieldList& fields, const Json& json, FieldReader& reader);

template <class T>
requires Record<T> Json ToJsonValue(const T& record) {
    FieldList list;
    const_cast<T&>(record).Fields(list);
    return WriteFields(list);
}

// Records as compact JSON text (one object, no white space) and back.
template <class T>
requires Record<T> std::string ToJson(const T& record) {
    return ToJsonValue(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Fills `record` from `text`; members absent keep their values, unknown ones are ignored.
// False (with a reason in *error when given) if the text is not JSON or a member has the
// wrong type; the record may then be partly filled, so callers read into a scratch copy.
template <class T>
requires Record<T>
bool FromJson(std::string_view text, T& record, std::string* error = nullptr) {
    std::optional<Json> json = ParseJson(text, error);
    if (!json) return false;
    FieldReader reader;
    FieldList list;
    record.Fields(list);
    bool ok = ReadFields(list, *json, reader);
    if (!ok && error) *error = reader.Error();
    return ok;
}

// ---- codecs ----

template <>
struct FieldCodec<bool> {
    static Json Write(bool v) { return v; }
    static bool Read(bool& v, const Json& j, FieldReader& r) {
        if (!j.is_boolean()) return r.Fail("expected true or false");
        v = j.get<bool>();
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json Write(T v) { return v; }
    static bool Read(T& v, const Json& j, FieldReader& r) {
        if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return r.Fail("number out of range");
            v = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            auto s = j.get<std::int64_t>();
            if (s < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 && static_cast<std::uint64_t>(s) >
                              static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                return r.Fail("number out of range");
            v = static_cast<T>(s);
            return true;
        }
        return r.Fail("expected a whole number");
    }
};

// Written as the shortest text that reads back as the same value (0.1f as 0.1, not as the
// double nearest to it); NaN and infinity, which JSON cannot hold, are written as 0.
Json WriteFloat(float v);

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json Write(T v) {
        if constexpr (std::is_same_v<T, float>)
            return WriteFloat(v);
        else
            return std::isfinite(v) ? Json(v) : Json(0.0);
    }
    static bool Read(T& v, const Json& j, FieldReader& r) {
        if (!j.is_number()) return r.Fail("expected a number");
        const double d = j.get<double>();
        // 1e39 is a double but no float: read as one it would be infinite.
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<T>::max())))
            return r.Fail(j.dump() + " is beyond the range of numbers");
        v = static_cast<T>(d);
        return true;
    }
};

// Enumerations are stored as their integer values.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Under = std::underlying_type_t<T>;
    static Json Write(T v) { return static_cast<Under>(v); }
    static bool Read(T& v, const Json& j, FieldReader& r) {
        Under u{};
        if (!FieldCodec<Under>::Read(u, j, r)) return false;
        v = static_cast<T>(u);
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static Json Write(const std::string& v) { return v; }
    static bool Read(std::string& v, const Json& j, FieldReader& r) {
        if (!j.is_string()) return r.Fail("expected a text");
        v = j.get<std::string>();
        return true;
    }
};

// Written as {"x":..,"y":..}; read from that or from [x, y].
template <>
struct FieldCodec<Vec2> {
    static Json Write(Vec2 v);
    static bool Read(Vec2& v, const Json& j, FieldReader& r);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static Json Write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const T& item : v) a.push_back(FieldCodec<T>::Write(item));
        return a;
    }
    static bool Read(std::vector<T>& v, const Json& j, FieldReader& r) {
        if (!j.is_array()) return r.Fail("expected a list");
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            r.Enter(std::to_string(i));
            bool ok = FieldCodec<T>::Read(out[i], j[i], r);
            r.Leave();
            if (!ok) return false;
        }
        v = std::move(out);
        return true;
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<Record<T>>> {
    static Json Write(const T& v) { return ToJsonValue(v); }
    static bool Read(T& v, const Json& j, FieldReader& r) {
        FieldList list;
        v.Fields(list);
        return ReadFields(list, j, r);
    }
};

bool ReadRefId(const Json& j, FieldReader& r, std::string& id, bool& isNull);

// A reference to an object of the same template tree, or to a component of type T on it:
// {"ref": "id"}, or null for none.
template <class T>
struct FieldCodec<Weak<T>> {
    static Json Write(const Weak<T>&) { return nullptr; }
    static bool Read(Weak<T>& v, const Json& j, FieldReader& r) {
        std::string id;
        bool isNull = false;
        if (!ReadRefId(j, r, id, isNull)) return false;
        if (isNull) {
            v = nullptr;
            return true;
        }
        return r.DeferObjectRef(id, [&v](Object* o) {
            T* t = nullptr;
            if constexpr (std::is_same_v<T, Object>)
                t = o;
            else
                t = o ? o->template GetComponent<T>() : nullptr;
            v = t;
            return t != nullptr;
        });
    }
};

}  // namespace Engine
