#include "engine/draw/svg_budget.hpp"

#include <glib.h>

#include <cstring>
#include <map>
#include <vector>

namespace Engine {
namespace {

// Elements inside one another, and <use> copies of copies: beyond this the rasteriser's own
// recursion would go deeper than we let content take us.
constexpr int kMaxDepth = 200;

struct Element {
    std::size_t parent = 0;  // index + 1; 0 for a root
    std::string id;
    std::string use;  // the id a <use> copies, without '#'
    int line = 0;
    std::vector<std::size_t> children;
};

struct Tree {
    std::vector<Element> elements;
    std::vector<std::size_t> open;  // indexes of the elements not yet closed
    GMarkupParseContext* context = nullptr;
};

void Start(GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values,
           gpointer data, GError** error) {
    Tree& t = *static_cast<Tree*>(data);
    if (t.open.size() >= kMaxDepth) {
        g_set_error(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT,
                    "elements nested deeper than %d", kMaxDepth);
        return;
    }
    Element e;
    e.parent = t.open.empty() ? 0 : t.open.back() + 1;
    gint line = 0;
    g_markup_parse_context_get_position(t.context, &line, nullptr);
    e.line = line;
    const bool isUse = std::strcmp(name, "use") == 0 || std::strcmp(name, "svg:use") == 0;
    for (int i = 0; names[i]; ++i) {
        if (std::strcmp(names[i], "id") == 0) e.id = values[i];
        if (isUse &&
            (std::strcmp(names[i], "href") == 0 || std::strcmp(names[i], "xlink:href") == 0) &&
            values[i][0] == '#')
            e.use = values[i] + 1;
    }
    const std::size_t index = t.elements.size();
    if (e.parent) t.elements[e.parent - 1].children.push_back(index);
    t.elements.push_back(std::move(e));
    t.open.push_back(index);
}

void End(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
    static_cast<Tree*>(data)->open.pop_back();
}

// Elements drawn for `index` with its children and what its <use> copies, up to `budget`.
class Counter {
public:
    Counter(const Tree& tree, std::size_t budget) : _tree(tree), _budget(budget) {
        for (std::size_t i = 0; i < tree.elements.size(); ++i)
            if (!tree.elements[i].id.empty()) _ids.emplace(tree.elements[i].id, i);
        _state.assign(tree.elements.size(), 0);
        _count.assign(tree.elements.size(), 0);
    }

    // The count, or budget + 1 for more; sets fault for a copy of itself.
    std::size_t Count(std::size_t index, std::string& fault, int depth = 0) {
        if (_state[index] == 2) return _count[index];
        if (depth > kMaxDepth) {
            fault = "<use> copies of copies nested deeper than " + std::to_string(kMaxDepth);
            return _budget + 1;
        }
        if (_state[index] == 1) {
            fault = "<use> at line " + std::to_string(_tree.elements[index].line) +
                    " copies an element that contains it";
            return _budget + 1;
        }
        _state[index] = 1;
        const Element& e = _tree.elements[index];
        std::size_t n = 1;
        for (std::size_t child : e.children) {
            n += Count(child, fault, depth + 1);
            if (n > _budget || !fault.empty()) return _budget + 1;
        }
        if (!e.use.empty()) {
            if (auto it = _ids.find(e.use); it != _ids.end())
                n += Count(it->second, fault, depth + 1);
            if (n > _budget || !fault.empty()) return _budget + 1;
        }
        _state[index] = 2;
        return _count[index] = n;
    }

private:
    const Tree& _tree;
    std::size_t _budget;
    std::map<std::string, std::size_t, std::less<>> _ids;
    std::vector<char> _state;  // 0 not seen, 1 being counted, 2 counted
    std::vector<std::size_t> _count;
};

}  // namespace

std::string SvgBudgetFault(std::string_view document, std::size_t budget) {
    Tree tree;
    const GMarkupParser parser{Start, End, nullptr, nullptr, nullptr};
    tree.context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &tree, nullptr);
    GError* error = nullptr;
    const bool parsed =
        g_markup_parse_context_parse(tree.context, document.data(),
                                     static_cast<gssize>(document.size()), &error) &&
        g_markup_parse_context_end_parse(tree.context, &error);
    g_markup_parse_context_free(tree.context);
    if (!parsed) {
        std::string why = error ? error->message : "not XML";
        if (error) g_error_free(error);
        return "not XML that can be checked: " + why;
    }
    if (tree.elements.size() > budget) return "more than " + std::to_string(budget) + " elements";
    // Counted from the last element back, so children (which come after their parents) are
    // counted before them and only <use> chains nest the counting.
    Counter counter(tree, budget);
    std::string fault;
    std::size_t total = 0;
    for (std::size_t i = tree.elements.size(); i-- > 0;) {
        const std::size_t n = counter.Count(i, fault);
        if (!fault.empty()) return fault;
        if (tree.elements[i].parent == 0) total += n;
        if (n > budget || total > budget)
            return "<use> copies expand to more than " + std::to_string(budget) + " elements";
    }
    return {};
}

}  // namespace Engine
