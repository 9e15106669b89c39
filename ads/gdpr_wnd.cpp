/*
 * Runs the consent window from creation to its single answer, and holds the view for the tracking
 * request. OnCreate connects the buttons and fills in the policy; either button leads to Close,
 * which reports the answer and removes the window. ConfigAds::GDPRWnd makes the window from its
 * template.
 */
#include "ads/gdpr_wnd.hpp"

#include "ads/ads_controller.hpp"
#include "ads/text_link.hpp"
#include "core/utils/log_event.hpp"
#include "core/utils/string_ext.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Pelluca::Ads {

NR_COMPONENT(GDPRWnd);

void GDPRWnd::Fields(Engine::FieldList& f) {
    f("_yesBtn", _yesBtn)("_noBtn", _noBtn)("_textLink", _textLink)("_Policy", _Policy);
}

void GDPRWnd::OnCreate() {
    if (auto* yes = _yesBtn.Get()) yes->OnClick().AddListener(this, [this] { OnClickYes(); });
    if (auto* no = _noBtn.Get()) no->OnClick().AddListener(this, [this] { OnClickNo(); });
    if (auto* policy = _Policy.Get()) {
        std::string text = Core::StringExt::Localize("Others/GDPRPolicy");
        // Without a link component the localized text is shown as it is.
        if (auto* links = _textLink.Get()) text = TextLink::Displayed(links->ChangeStyle(text));
        // The label draws plain text: it shows the policy without the colour markup, and the
        // links' positions count exactly these characters.
        policy->SetText(text);
    }
    Analytics::LogEvent::Create("GDPRWnd").Param("GDPRWnd", "OpenWnd").Send();
}

void GDPRWnd::OnClickYes() {
    Close(true, "ClickYes");
}

void GDPRWnd::OnClickNo() {
    Close(false, "ClickNo");
}

// Subscribers are called first, while the window still exists, so the pointer they receive is
// valid during the call. Destroy takes the whole owning object, not just this component.
void GDPRWnd::Close(bool answer, const char* click) {
    OnCloseWnd.Invoke(this, answer);
    Analytics::LogEvent::Create("GDPRWnd").Param("GDPRWnd", click).Send();
    GetWorld().Destroy(&Owner());
}

GDPRWnd* ConfigAds::GDPRWnd() const {
    Engine::World* world = Engine::World::Current();
    if (!world || !_gdprWnd) return nullptr;
    Engine::Object* copy = _gdprWnd.Instantiate(*world);
    // Inside ConfigAds the plain name GDPRWnd means this method, so the class needs its full path.
    return copy ? copy->GetComponent<::Pelluca::Ads::GDPRWnd>() : nullptr;
}

}  // namespace Pelluca::Ads

namespace Ads::ATTRequest {

NR_COMPONENT(ATTWndView);

void ATTWndView::OnCreate() {
    // Hides the banners once, at creation.
    Pelluca::Ads::AdsController::HideBanner();
}

void ATTWndView::RequestAuthorizationTracking() {
    Engine::Log::Warning("The tracking authorisation dialog exists on iOS only");
}

void ATTWndView::OnDestroy() {
    // The handler is optional; calling an empty std::function would throw.
    if (OnDestroyHandle) OnDestroyHandle();
}

}  // namespace Ads::ATTRequest
