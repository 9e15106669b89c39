/*
 * Turns anchors in a text into coloured spans and opens the right address on a click. ChangeStyle
 * rewrites the text and records each link's range in _links. A click then runs from
 * ClickableText::OnPointerClick through Click and the ClickText callback, which OnStart installs,
 * to OnClickText, which looks the index up in those ranges. Until ChangeStyle has run there are no
 * ranges, so clicks open nothing.
 */
#include "ads/text_link.hpp"

#include <cmath>

#include "engine/device/address_opener.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"

namespace Pelluca::Ads {
namespace {

constexpr std::string_view kOpen = "<b><color=#8AD402>";
constexpr std::string_view kClose = "</color></b>";

// Every occurrence of `from` in `text` replaced by `to`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, since an empty string is found at every position.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

NR_COMPONENT(TextLink);
NR_COMPONENT(ClickableText);

void TextLink::Fields(Engine::FieldList& f) {
    f("_clicable", _clicable);
}

std::string TextLink::ChangeStyle(std::string text) {
    int shift = 0;
    // Each pass styles at least the first anchor; a link text that itself holds "<a" must not
    // keep the loop going for ever, so there are never more passes than anchors to begin with.
    std::size_t passes = 0;
    for (std::size_t at = text.find("<a"); at != std::string::npos; at = text.find("<a", at + 2))
        ++passes;
    while (passes-- > 0) {
        const std::size_t anchor = text.find("<a");
        if (anchor == std::string::npos) break;
        std::string closing = "</a>";
        std::size_t close = text.find(closing, anchor);
        // The spaced form is tried only when no "</a>" follows the anchor; `closing` keeps the
        // form found because its length decides how much text is cut out below.
        if (close == std::string::npos) {
            closing = "< / a>";
            close = text.find(closing, anchor);
        }
        if (close == std::string::npos) break;
        const std::size_t href = text.find("href='", anchor);
        if (href == std::string::npos) break;
        const std::size_t urlStart = href + 6;
        const std::size_t urlEnd = text.find('\'', urlStart);
        const std::size_t tagEnd = text.find('>', anchor);
        // An address or an opening tag that runs past the closing tag is no anchor.
        if (urlEnd == std::string::npos || tagEnd == std::string::npos || tagEnd >= close ||
            urlEnd >= close)
            break;
        const std::string linkText = text.substr(tagEnd + 1, close - tagEnd - 1);
        // Positions found in the partly styled text are moved back by the tags inserted so far, 18
        // + 12 = 30 characters a pass. In "See <a href='u'>Go</a>" the first link gets start 4 and
        // finish 6; a second anchor found at 50 would start at 20.
        const int start = static_cast<int>(anchor) - shift;
        _links.emplace_back(start, start + static_cast<int>(linkText.size()),
                            text.substr(urlStart, urlEnd - urlStart));
        ReplaceAll(text, text.substr(anchor, close + closing.size() - anchor),
                   std::string(kOpen) + linkText + std::string(kClose));
        shift += static_cast<int>(kOpen.size() + kClose.size());
    }
    return text;
}

std::string TextLink::Displayed(std::string styled) {
    ReplaceAll(styled, std::string(kOpen), "");
    ReplaceAll(styled, std::string(kClose), "");
    return styled;
}

void TextLink::OnStart() {
    // Without a clickable component the text is still styled, but its links do not react.
    if (auto* clickable = _clicable.Get())
        clickable->ClickText = [this](int index) { OnClickText(index); };
}

void TextLink::OnClickText(int clickIndex) {
    for (const Link& link : _links)
        if (link.start <= clickIndex && clickIndex <= link.finish) Engine::OpenAddress(link.url);
}

void ClickableText::OnPointerClick(const Engine::PointerEventData& data) {
    auto* rect = GetComponent<Engine::RectTransform>();
    auto* label = GetComponent<Engine::Text>();
    if (!rect || !label || label->GetText().empty()) return;
    const Engine::Rect box = rect->ScreenRect();
    if (box.w <= 0) return;
    const float fraction = (data.Position.x - box.x) / box.w;
    // A box at x 100, 200 wide, with 20 characters and the pointer at 150 gives 0.25 × 20 = 5.
    // Rounding down, not towards zero, keeps a pointer just left of the box at -1 instead of the
    // first character.
    Click(static_cast<int>(std::floor(fraction * static_cast<float>(label->GetText().size()))));
}

}  // namespace Pelluca::Ads
