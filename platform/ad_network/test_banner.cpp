/*
 * Builds a banner strip from a template and puts it at the top or bottom edge of the screen. Make
 * leaves the strip switched off, so it can exist before its ad has loaded; showing and hiding then
 * switch the owning object on and off, and Remove destroys it.
 */
#include "platform/ad_network/test_banner.hpp"

#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Platform {

NR_COMPONENT(TestBanner);

void TestBanner::Fields(Engine::FieldList& f) {
    f("_strip", _strip)("_network", _network);
}

TestBanner* TestBanner::Make(const std::string& network, bool top) {
    Engine::World* world = Engine::World::Current();
    if (!world) return nullptr;
    std::string error;
    auto bannerTemplate = Engine::Template::Load(TemplatePath, &error);
    if (!bannerTemplate) {
        Engine::Log::Error("ADS! the test banner cannot be made: " + error);
        return nullptr;
    }
    Engine::Object* object = bannerTemplate->Instantiate(*world);
    world->KeepAcrossScenes(object);
    auto* banner = object->GetComponent<TestBanner>();
    if (!banner) {
        Engine::Log::Error(std::string("ADS! ") + TemplatePath + " has no TestBanner");
        world->Destroy(object);
        return nullptr;
    }
    if (auto* label = banner->_network.Get()) label->SetText(network);
    banner->SetTop(top);
    banner->SetVisible(false);
    return banner;
}

void TestBanner::SetTop(bool top) {
    // Kept even when the template gave no strip, so Top() still answers with the last choice.
    _top = top;
    auto* strip = _strip.Get();
    if (!strip) return;
    // For the top, y = 1: the anchors (0,1) and (1,1) span the full width at the upper edge, and
    // the pivot (0.5,1) lays the strip's own upper edge on it. With y = 0 the lower edges meet
    // instead.
    const float y = top ? 1.0f : 0.0f;
    strip->SetAnchors({0, y}, {1, y});
    strip->SetPivot({0.5f, y});
    strip->SetAnchoredPosition({0, 0});
}

void TestBanner::SetVisible(bool visible) {
    Owner().SetActive(visible);
}

void TestBanner::Remove() {
    GetWorld().Destroy(&Owner());
}

bool TestBanner::Visible() const {
    return Owner().ActiveSelf();
}

}  // namespace Platform
