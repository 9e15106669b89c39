/*
 * Draws the translated test label with the application's version through the overlay, in the style
 * that OnCreate fills in.
 */
#include "core/utils/test_version.hpp"

#include "core/utils/string_ext.hpp"
#include "engine/app/app_info.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

namespace Core {

NR_COMPONENT(TestVersion);

std::string TestVersion::Label() {
    return StringExt::Locale("Test version:") + std::string(Engine::AppVersion());
}

void TestVersion::OnOverlay(Engine::Overlay& overlay) {
    overlay.Label(Area(), Label(), _style.pixelSize, _style.color);
}

void TestVersion::Fields(Engine::FieldList& fields) {
    fields("pos", pos);
}

void TestVersion::OnCreate() {
    // Before this runs the font height is the struct's default of 0, so the style has to be set
    // before OnOverlay uses it.
    _style = {{1, 0, 0, 1}, 20};
}

}  // namespace Core

NR_STARTUP(AfterFirstScene, "TestVersion.Ini", [] { Core::TestVersion::Ini(); });
