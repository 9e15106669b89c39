// The consent window: the policy text with its links, a yes and a no button. It stores nothing
// itself; whoever opens it (from the "Ads" asset's template) listens to OnCloseWnd.
#pragma once

#include "ads/ads_event.hpp"
#include "engine/world/component.hpp"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Pelluca::Ads {

class TextLink;

class GDPRWnd : public Engine::Component {
public:
    // The window and the answer: true for yes.
    AdsEvent<GDPRWnd*, bool> OnCloseWnd;

    void OnClickYes();
    void OnClickNo();

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void Close(bool answer, const char* click);

    Engine::Weak<Engine::Button> _yesBtn, _noBtn;
    Engine::Weak<TextLink> _textLink;
    Engine::Weak<Engine::Text> _Policy;
};

}  // namespace Pelluca::Ads

namespace Ads::ATTRequest {

// The view that asks for tracking authorisation. The request exists on one mobile platform
// only; elsewhere it writes a warning. Hides the ad banners while it exists.
class ATTWndView : public Engine::Component {
public:
    std::function<void()> OnDestroyHandle;

    void RequestAuthorizationTracking();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Ads::ATTRequest
