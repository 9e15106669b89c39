/*
 * Turns JSON trees into objects of a World and keeps the checked trees in a cache shared by path.
 * Load looks in the cache, else reads the file and hands it to FromJson, which builds the tree
 * once in a scratch world and caches it only if that worked. Checking and copying go through the
 * same Build: BuildNode walks the tree recursively while a TreeReader gathers ids and references,
 * which are resolved at the end. A nested node or a TemplateRef field leads back into Load, and
 * the loading stack stops that recursion on a cycle.
 */
#include "engine/data/template.hpp"

#include <initializer_list>
#include <map>
#include <mutex>
#include <set>

#include "engine/data/content.hpp"
#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// The mutex guards the map alone. The templates are const and shared, so a caller may go on using
// one after its entry has been replaced or cleared.
struct Cache {
    std::mutex mutex;
    // std::less<> lets find take Load's string_view without making a string first.
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Files being checked right now, innermost last: a template may name itself as a field value,
// but may not contain a copy of itself.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// The two callers use the answer in opposite ways: BuildNested refuses a path that is being
// loaded, since the copies would never end, while the TemplateRef codec accepts it, since a field
// holds only the name.
bool IsLoading(std::string_view path) {
    for (const auto& p : LoadingStack())
        if (p == path) return true;
    return false;
}

// Reads one file's tree: objects by id for references, which are resolved once all exist.
class TreeReader : public FieldReader {
public:
    TreeReader() : FieldReader(Mode::Strict) {}

    // A field may name an object that comes later in the file, so the reference is queued with its
    // place. True means accepted, not found: ResolveAll gives the verdict.
    bool DeferObjectRef(const std::string& id, std::function<bool(Object*)> assign) override {
        _deferred.push_back({id, std::move(assign), Place()});
        return true;
    }

    // emplace leaves an existing entry alone, so a repeated id is reported and never redirects
    // references to the second object.
    bool AddId(const std::string& id, Object* o) {
        if (!_ids.emplace(id, o).second) return Fail("the id '" + id + "' is used twice");
        return true;
    }

    // Must run after the whole tree is read, when all ids are known. Stops at the first reference
    // whose id is missing or whose object is turned down by assign.
    bool ResolveAll() {
        for (auto& d : _deferred) {
            auto it = _ids.find(d.id);
            if (it == _ids.end()) return FailAt(d.place, "dangling reference to '" + d.id + "'");
            if (!d.assign(it->second))
                return FailAt(d.place,
                              "the object '" + d.id + "' has no component of the referenced type");
        }
        return true;
    }

private:
    bool FailAt(const std::string& place, const std::string& message) {
        // Report at the place of the reference, not where reading ended.
        return Fail("(at " + place + ") " + message);
    }

    struct Deferred {
        std::string id;
        std::function<bool(Object*)> assign;
        std::string place;
    };
    // Build makes a new reader for each tree, so a nested template may use the same ids as the
    // file around it. The outer file can refer to the copy's root only, through an id on its own
    // node.
    std::map<std::string, Object*> _ids;
    std::vector<Deferred> _deferred;
};

const std::set<std::string_view> kNodeKeys = {"name",     "tag",      "active", "id",
                                              "position", "rotation", "scale",  "components",
                                              "children", "template"};
const std::set<std::string_view> kComponentKeys = {"type", "enabled", "fields"};

// An absent member is no fault and leaves `out` as it was, so the caller's starting value serves
// as the default.
template <class T>
bool ReadMember(const Json& node, const char* key, T& out, TreeReader& r) {
    auto it = node.find(key);
    if (it == node.end()) return true;
    r.Enter(key);
    bool ok = FieldCodec<T>::Read(out, *it, r);
    r.Leave();
    return ok;
}

// The transform an object may have: beyond these a picture or a body is lost anyway, and the
// drawing and physics would meet numbers they cannot handle.
constexpr FieldRange kPositionRange = FieldRange::Between(-1e6, 1e6);  // units of the parent
constexpr FieldRange kRotationRange = FieldRange::Between(-1e5, 1e5);  // degrees
constexpr FieldRange kScaleRange = FieldRange::Between(-1e4, 1e4);

// Runs on values already read. The message quotes the member as written, so `node` must hold `key`
// whenever a value is out of range: a position of [2000000, 0] fails on its first number, being
// above 1e6.
bool InRange(const Json& node, const char* key, std::initializer_list<float> values,
             FieldRange range, TreeReader& r) {
    for (float v : values)
        if (!range.Contains(v)) {
            r.Enter(key);
            r.Fail(node[key].dump() + " is out of range: it must be " + range.Describe());
            return false;
        }
    return true;
}

Object* BuildNode(const Json& node, World& world, Object* parent, TreeReader& r);

// A fault returns at once without leaving the places entered so far; that does no harm because
// Build gives up the whole tree after it.
bool BuildComponents(const Json& list, Object* o, TreeReader& r) {
    if (!list.is_array()) return r.Fail("expected a list of components");
    for (std::size_t i = 0; i < list.size(); ++i) {
        r.Enter(std::to_string(i));
        const Json& entry = list[i];
        if (!entry.is_object()) return r.Fail("expected a component object");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!kComponentKeys.count(it.key())) {
                r.Enter(it.key());
                return r.Fail("unknown member of a component");
            }
        std::string type;
        if (!entry.contains("type")) return r.Fail("a component needs a \"type\"");
        if (!ReadMember(entry, "type", type, r)) return false;
        auto component = ComponentRegistry::Create(type);
        if (!component) {
            r.Enter("type");
            return r.Fail("unknown component '" + type + "'");
        }
        bool enabled = true;
        if (!ReadMember(entry, "enabled", enabled, r)) return false;
        if (auto fields = entry.find("fields"); fields != entry.end()) {
            // The fields are filled while the component is still on its own, before the object
            // takes it over.
            FieldList list;
            component->Fields(list);
            r.Enter("fields");
            if (!ReadFields(list, *fields, r)) return false;
            r.Leave();
        }
        // Ownership moves to the object here; the raw pointer is kept just to switch the component
        // off.
        Component* c = o->AddComponent(std::move(component));
        if (!enabled) c->SetEnabled(false);
        r.Leave();
    }
    return true;
}

// The transform and identity members a node and a nested copy share.
bool ApplyCommon(const Json& node, Object* o, TreeReader& r) {
    // Shared by name, tag and id, hence the contains checks around them: with "tag" absent,
    // ReadMember would leave the name in here and it would be set as the tag.
    std::string text;
    if (node.contains("name")) {
        if (!ReadMember(node, "name", text, r)) return false;
        o->SetName(text);
    }
    if (node.contains("tag")) {
        if (!ReadMember(node, "tag", text, r)) return false;
        o->SetTag(text);
    }
    // Each value starts from what the object has now. A nested copy thus keeps the position,
    // rotation or scale of its own template unless the node gives another.
    Vec2 v = o->LocalPosition();
    if (!ReadMember(node, "position", v, r) ||
        !InRange(node, "position", {v.x, v.y}, kPositionRange, r))
        return false;
    o->SetLocalPosition(v);
    float rotation = o->LocalRotation();
    if (!ReadMember(node, "rotation", rotation, r) ||
        !InRange(node, "rotation", {rotation}, kRotationRange, r))
        return false;
    o->SetLocalRotation(rotation);
    v = o->LocalScale();
    if (!ReadMember(node, "scale", v, r) || !InRange(node, "scale", {v.x, v.y}, kScaleRange, r))
        return false;
    o->SetLocalScale(v);
    if (node.contains("id")) {
        if (!ReadMember(node, "id", text, r)) return false;
        r.Enter("id");
        bool ok = r.AddId(text, o);
        r.Leave();
        if (!ok) return false;
    }
    bool active = o->ActiveSelf();
    if (!ReadMember(node, "active", active, r)) return false;
    o->SetActive(active);
    return true;
}

// Builds the copy through the other template's own Build and then lays this node's members over
// its root, so name, tag, transform and active state given here win over those in the nested file.
Object* BuildNested(const Json& node, World& world, Object* parent, TreeReader& r) {
    std::string path;
    if (!ReadMember(node, "template", path, r)) return nullptr;
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() == "components" || it.key() == "children") {
            r.Enter(it.key());
            r.Fail("a copy of another template cannot add components or children");
            return nullptr;
        }
    r.Enter("template");
    // Has to come before Load: a path enters the cache only after its check ends, so loading it
    // again from within that check would recurse without end. With a containing b and b containing
    // a, the fault is found while b is read.
    if (IsLoading(path)) {
        r.Fail("'" + path + "' contains a copy of itself");
        return nullptr;
    }
    std::string error;
    auto nested = Template::Load(path, &error);
    if (!nested) {
        r.Fail(error);
        return nullptr;
    }
    Object* o = nested->Build(world, parent, &error);
    if (!o) {
        r.Fail(error);
        return nullptr;
    }
    r.Leave();
    return ApplyCommon(node, o, r) ? o : nullptr;
}

// The returned pointer does not tell success. After many faults it is the unfinished object,
// handed back so that Build can destroy it; callers must ask the reader's Failed().
Object* BuildNode(const Json& node, World& world, Object* parent, TreeReader& r) {
    if (!node.is_object()) {
        r.Fail("expected an object");
        return nullptr;
    }
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!kNodeKeys.count(it.key())) {
            r.Enter(it.key());
            r.Fail("unknown member of an object");
            return nullptr;
        }
    if (node.contains("template")) return BuildNested(node, world, parent, r);

    Object* o = world.CreateObject("Object", parent);
    if (!ApplyCommon(node, o, r)) return o;
    if (auto list = node.find("components"); list != node.end()) {
        r.Enter("components");
        if (!BuildComponents(*list, o, r)) return o;
        r.Leave();
    }
    if (auto children = node.find("children"); children != node.end()) {
        r.Enter("children");
        if (!children->is_array()) {
            r.Fail("expected a list of objects");
            return o;
        }
        for (std::size_t i = 0; i < children->size(); ++i) {
            r.Enter(std::to_string(i));
            BuildNode((*children)[i], world, o, r);
            // The child's return value is ignored on purpose, as it may be non-null after a fault.
            if (r.Failed()) return o;
            r.Leave();
        }
        r.Leave();
    }
    return o;
}

}  // namespace

// References are resolved only if the tree was read without a fault, so the first message is the
// one reported. The path is put in front at each level: a fault in a nested file names the outer
// file first, then the inner one.
Object* Template::Build(World& world, Object* parent, std::string* error) const {
    TreeReader reader;
    Object* root = BuildNode(_root, world, parent, reader);
    if (!reader.Failed()) reader.ResolveAll();
    if (reader.Failed()) {
        if (error) *error = _path + ": " + reader.Error();
        if (root) world.DestroyImmediately(root);
        return nullptr;
    }
    return root;
}

std::shared_ptr<const Template> Template::FromJson(std::string contentPath, Json root,
                                                   std::string* error) {
    auto t = std::make_shared<const Template>(contentPath, std::move(root));
    // Check by building a scratch copy that is never woken: constructors only, no hooks run.
    LoadingStack().push_back(contentPath);
    std::string fault;
    {
        // The batch is opened and never ended, and the scratch world goes away with this block,
        // while the path is still on the loading stack.
        World scratch{World::Detached{}};
        scratch.BeginBatch();
        if (!t->Build(scratch, nullptr, &fault)) t = nullptr;
    }
    // Popped before the result is looked at, so success and failure both leave the stack as it
    // was.
    LoadingStack().pop_back();
    if (!t) {
        if (error) *error = fault;
        return nullptr;
    }
    // Locked only now: building may call Load for other templates, which takes this same
    // non-recursive mutex.
    std::lock_guard lock(TheCache().mutex);
    TheCache().templates[contentPath] = t;
    return t;
}

// A hit returns without touching *error. The lock is released before the file is read, because
// FromJson locks again. A failed load is not cached, so the next call reads the file anew.
std::shared_ptr<const Template> Template::Load(std::string_view contentPath, std::string* error) {
    {
        std::lock_guard lock(TheCache().mutex);
        auto it = TheCache().templates.find(contentPath);
        if (it != TheCache().templates.end()) return it->second;
    }
    std::string path(contentPath);
    std::optional<Json> root = ReadContentJson(path, error);
    if (!root) return nullptr;
    return FromJson(path, std::move(*root), error);
}

// Templates still held elsewhere live on, including those a TemplateRef has already fetched; a ref
// keeps its old one.
void Template::ClearCache() {
    std::lock_guard lock(TheCache().mutex);
    TheCache().templates.clear();
}

// The batch is ended on failure too, so BeginBatch and EndBatch stay paired.
Object* Template::Instantiate(World& world, Object* parent) const {
    world.BeginBatch();
    std::string error;
    Object* o = Build(world, parent, &error);
    if (!o) Log::Error(error);  // only when the files changed since they were checked
    world.EndBatch();
    return o;
}

// The given position replaces the one in the file, and is set before the batch ends so that it is
// in place when the batch's work is done.
Object* Template::Instantiate(World& world, Object* parent, Vec2 position) const {
    world.BeginBatch();
    std::string error;
    Object* o = Build(world, parent, &error);
    if (o)
        o->SetLocalPosition(position);
    else
        Log::Error(error);
    world.EndBatch();
    return o;
}

// Loads on first use and remembers the result. A failure is not remembered: each later call tries
// again and logs again.
std::shared_ptr<const Template> TemplateRef::Get() const {
    if (!_loaded && !_path.empty()) {
        std::string error;
        _loaded = Template::Load(_path, &error);
        if (!_loaded) Log::Error(error);
    }
    return _loaded;
}

Object* TemplateRef::Instantiate(World& world, Object* parent) const {
    auto t = Get();
    return t ? t->Instantiate(world, parent) : nullptr;
}

Object* TemplateRef::Instantiate(World& world, Object* parent, Vec2 position) const {
    auto t = Get();
    return t ? t->Instantiate(world, parent, position) : nullptr;
}

// The test is on the path, not on whether the template is loaded, so an empty ref is written as
// null and reads back as one.
Json FieldCodec<TemplateRef>::Write(const TemplateRef& v) {
    return v ? Json(v.Path()) : Json(nullptr);
}

bool FieldCodec<TemplateRef>::Read(TemplateRef& v, const Json& j, FieldReader& r) {
    if (j.is_null()) {
        v = TemplateRef();
        return true;
    }
    if (!j.is_string()) return r.Fail("expected the path of a template");
    std::string path = j.get<std::string>();
    // Loading here makes a broken template fail the file that names it. The result is dropped, as
    // Get finds it in the cache later. A path already being loaded is let through, which is what
    // allows a template to name itself.
    if (!IsLoading(path)) {
        std::string error;
        if (!Template::Load(path, &error)) return r.Fail(error);
    }
    v = TemplateRef(path);
    return true;
}

Json FieldCodec<DeferredTemplateRef>::Write(const DeferredTemplateRef& v) {
    return FieldCodec<TemplateRef>::Write(v);
}

// Takes the path without looking at the file, so a missing or broken template shows up only when
// Get is called.
bool FieldCodec<DeferredTemplateRef>::Read(DeferredTemplateRef& v, const Json& j, FieldReader& r) {
    if (j.is_null()) {
        v = DeferredTemplateRef();
        return true;
    }
    if (!j.is_string()) return r.Fail("expected the path of a template");
    v = DeferredTemplateRef(j.get<std::string>());
    return true;
}

}  // namespace Engine
