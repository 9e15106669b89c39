/*
 * Turns a list of declared fields into a JSON object and fills the fields again from one.
 * ReadFields looks up each declared name, hands the JSON value to that entry's codec and then
 * checks the stored result against the declared range. Nested records come back through ReadFields
 * with the same reader, so its stack of places and its first error are shared by the whole read. A
 * fault must be reported between Enter and Leave, because Fail takes the place at the moment it is
 * called.
 */
#include "engine/data/fields.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Engine {

bool FieldReader::Fail(const std::string& message) {
    if (_error.empty()) _error = (_place.empty() ? std::string("/") : Place()) + ": " + message;
    return false;
}

std::string FieldReader::Place() const {
    std::string out;
    for (const auto& s : _place) out += "/" + s;
    return out;
}

bool FieldReader::DeferObjectRef(const std::string&, std::function<bool(Object*)>) {
    return Fail("references to objects are only allowed in templates");
}

Json WriteFields(const FieldList& fields) {
    Json out = Json::object();
    for (const FieldEntry& e : fields.Entries()) out[e.name] = e.write(e.field);
    return out;
}

bool ReadFields(const FieldList& fields, const Json& json, FieldReader& reader) {
    if (!json.is_object()) return reader.Fail("expected an object");
    for (const FieldEntry& e : fields.Entries()) {
        auto it = json.find(e.name);
        // An absent member is no fault: the field keeps the value it had.
        if (it == json.end()) continue;
        reader.Enter(e.name);
        bool ok = e.read(e.field, *it, reader);
        // The range is tested on the stored value, so a refused one stays in the field. With
        // AtLeast(0), reading -1 stores it, then fails with "-1 is out of range: it must be at
        // least 0".
        if (ok && e.number && !e.range.Contains(e.number(e.field)))
            ok = reader.Fail(it->dump() + " is out of range: it must be " + e.range.Describe());
        reader.Leave();
        if (!ok) return false;
    }
    // Runs after the declared fields, so a wrong type in one of them is reported before an unknown
    // name.
    if (reader.GetMode() == FieldReader::Mode::Strict) {
        std::set<std::string_view> known;
        for (const FieldEntry& e : fields.Entries()) known.insert(e.name);
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!known.count(it.key())) {
                reader.Enter(it.key());
                reader.Fail("unknown field");
                reader.Leave();
                return false;
            }
        }
    }
    return true;
}

std::string FieldRange::Describe() const {
    auto number = [](double v) {
        // The bound on the size keeps the cast to long long defined; infinity fails it and takes
        // the other path. That happens for open ranges, since both texts are built before the open
        // ends are tested below.
        if (v == std::floor(v) && std::abs(v) < 1e15)
            return std::to_string(static_cast<long long>(v));
        return Json(v).dump();
    };
    auto low = (MinExcluded ? "above " : "at least ") + number(Min);
    auto high = (MaxExcluded ? "below " : "at most ") + number(Max);
    if (Min == -Unbounded) return Max == Unbounded ? "any number" : high;
    if (Max == Unbounded) return low;
    if (!MinExcluded && !MaxExcluded) return "between " + number(Min) + " and " + number(Max);
    return low + " and " + high;
}

Json WriteFloat(float v) {
    if (!std::isfinite(v)) return 0.0;
    char text[32];
    // to_chars writes no terminating zero, so the text is copied into a string before strtod reads
    // it.
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}

Json FieldCodec<Vec2>::Write(Vec2 v) {
    return Json{{"x", v.x}, {"y", v.y}};
}

bool FieldCodec<Vec2>::Read(Vec2& v, const Json& j, FieldReader& r) {
    // One coordinate, entered as its own place so a refusal points at it.
    auto coordinate = [&r](const Json& c, const char* name, float& out) {
        r.Enter(name);
        const bool ok = c.is_number() ? FieldCodec<float>::Read(out, c, r)
                                      : r.Fail(std::string("expected a number for ") + name);
        r.Leave();
        return ok;
    };
    // An array of another length or with a non-number falls through to the last message. The point
    // is assigned after both coordinates are read, so a failure leaves it unchanged.
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        Vec2 out;
        if (!coordinate(j[0], "0", out.x) || !coordinate(j[1], "1", out.y)) return false;
        v = out;
        return true;
    }
    if (j.is_object()) {
        // Starting from the current value lets one coordinate be given alone: {"x": 3} read into
        // (1, 2) gives (3, 2).
        Vec2 out = v;
        auto x = j.find("x"), y = j.find("y");
        if (x != j.end() && !coordinate(*x, "x", out.x)) return false;
        if (y != j.end() && !coordinate(*y, "y", out.y)) return false;
        v = out;
        return true;
    }
    return r.Fail("expected a point [x, y]");
}

bool ReadRefId(const Json& j, FieldReader& r, std::string& id, bool& isNull) {
    isNull = j.is_null();
    if (isNull) return true;
    // The order matters: on a const object, operator[] needs the member to exist, so contains
    // comes first.
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
        return r.Fail("expected a reference {\"ref\": \"id\"} or null");
    id = j["ref"].get<std::string>();
    return true;
}

}  // namespace Engine
