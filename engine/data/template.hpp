// Templates: object trees described in JSON files under content/, copied into a scene any number
// of times. A file is checked whole when it is loaded (unknown component, unknown field, wrong
// type, dangling reference), so copying a loaded template cannot fail. Format: content/README.md.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/data/fields.hpp"

namespace Engine {

class World;

class Template {
public:
    // Loads and checks a content file, cached by path. Null, with *error naming the file, the
    // place in it and the fault, when it cannot be used.
    static std::shared_ptr<const Template> Load(std::string_view contentPath,
                                                std::string* error = nullptr);
    // The same for a tree already parsed (the scene loader parses in the background).
    static std::shared_ptr<const Template> FromJson(std::string contentPath, Json root,
                                                    std::string* error = nullptr);
    static void ClearCache();

    const std::string& Path() const { return _path; }
    const Json& Root() const { return _root; }

    // A new copy as the last child of `parent` (a root when null), at its own local position or
    // at `position` (local to the parent). Every component is created and enabled after the
    // whole tree exists with its fields and references filled in.
    Object* Instantiate(World& world, Object* parent = nullptr) const;
    Object* Instantiate(World& world, Object* parent, Vec2 position) const;

    // Builds the tree into `world` inside an open batch; null with *error on a fault.
    Object* Build(World& world, Object* parent, std::string* error) const;

    Template(std::string path, Json root) : _path(std::move(path)), _root(std::move(root)) {}

private:
    std::string _path;
    Json _root;
};

// A field holding a template to copy, written in a file as its content path (or null).
// A template may name itself (a piece that spawns more of its own kind).
class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::string path) : _path(std::move(path)) {}
    const std::string& Path() const { return _path; }
    explicit operator bool() const { return !_path.empty(); }
    // The loaded template, or null when there is none.
    std::shared_ptr<const Template> Get() const;
    Object* Instantiate(World& world, Object* parent = nullptr) const;
    Object* Instantiate(World& world, Object* parent, Vec2 position) const;

private:
    std::string _path;
    mutable std::shared_ptr<const Template> _loaded;
};

// A template field checked only when it is first used: a fault is logged then and reads as no
// template, where a TemplateRef refuses the whole file that names it. For content that may be
// broken on its own without stopping the game (a level opened from the map).
class DeferredTemplateRef : public TemplateRef {
public:
    using TemplateRef::TemplateRef;
};

template <>
struct FieldCodec<DeferredTemplateRef> {
    static Json Write(const DeferredTemplateRef& v);
    static bool Read(DeferredTemplateRef& v, const Json& j, FieldReader& r);
};

template <>
struct FieldCodec<TemplateRef> {
    static Json Write(const TemplateRef& v);
    static bool Read(TemplateRef& v, const Json& j, FieldReader& r);
};

}  // namespace Engine
