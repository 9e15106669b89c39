#include "social/button_share.hpp"

#include "core/utils/string_ext.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "social/mail.hpp"
#include "social/share_controller.hpp"
#include "social/toast_message.hpp"

NR_COMPONENT(ButtonShare);
NR_COMPONENT(ButtonMail);

namespace {

// Where nothing opens (no mail program on this desktop), the player is told rather than left
// pressing a button that does nothing.
void SayNothingOpened() {
    ToastMessage().showToastOnUiThread(Core::StringExt::Locale("messageNothingOpened"));
}

}  // namespace

void ButtonShare::OnCreate() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonShare::OnClick() {
    if (!Share::ShareController::Share(Core::StringExt::Locale("TextShare"))) SayNothingOpened();
}

void ButtonMail::OnCreate() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonMail::OnClick() {
    if (!Mail::Mail::Send()) SayNothingOpened();
}
