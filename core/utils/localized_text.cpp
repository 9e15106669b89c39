/*
 * A component with a single term field, looked up once at creation and not again.
 */
#include "core/utils/localized_text.hpp"

#include "core/utils/string_ext.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(LocalizedText);

void LocalizedText::Fields(Engine::FieldList& f) {
    f("_term", _term);
}

void LocalizedText::OnCreate() {
    // Without a Text, nothing is looked up.
    if (auto* text = GetComponent<Engine::Text>()) text->SetText(Core::StringExt::Locale(_term));
}
