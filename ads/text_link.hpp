// Links in the consent window's policy text: anchors (<a href='ADDRESS'>TEXT</a>, also closed
// by "< / a>") become coloured bold text, and a click on a character of a link's text opens its
// address. Positions count characters of the text as displayed without the inserted tags.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/pointer_events.hpp"
#include "engine/world/component.hpp"

namespace Pelluca::Ads {

class ClickableText;

class TextLink : public Engine::Component {
public:
    struct Link {
        int start;
        int finish;
        std::string url;
        Link(int start, int finihs, std::string url)
            : start(start), finish(finihs), url(std::move(url)) {}
    };

    // The text with every anchor styled; adds one Link per anchor found (never cleared).
    std::string ChangeStyle(std::string text);
    const std::vector<Link>& Links() const { return _links; }
    // The styled text without the tags ChangeStyle inserted: what a label without rich text
    // shows, and what the links' positions count.
    static std::string Displayed(std::string styled);

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void OnClickText(int clickIndex);

    std::vector<Link> _links;
    Engine::Weak<ClickableText> _clicable;
};

// Turns a click on a one-line label into the index of the character under the pointer
// (counted on the label's text, evenly spread over its width) and reports it.
class ClickableText : public Engine::Component, public Engine::PointerClickHandler {
public:
    std::function<void(int)> ClickText;
    // As a click on that character does.
    void Click(int index) {
        if (ClickText) ClickText(index);
    }
    void OnPointerClick(const Engine::PointerEventData& data) override;
};

}  // namespace Pelluca::Ads
