// An on/off control: a click flips it and calls the value-changed handlers with the new value;
// its "on" graphic is shown only while it is on.
#pragma once

#include "engine/ui/listeners.hpp"
#include "engine/ui/selectable.hpp"

namespace Engine {

class Toggle : public Selectable, public PointerClickHandler {
public:
    bool IsOn() const { return _isOn; }
    // Notifies the handlers when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Listeners<bool>& OnValueChanged() { return _onValueChanged; }

    Graphic* OnGraphic() const { return _graphic.Get(); }
    void SetOnGraphic(Graphic* graphic);

    void OnPointerClick(const PointerEventData& data) override;
    void Fields(FieldList& fields) override;

protected:
    void OnEnable() override;

private:
    void ShowGraphic();

    bool _isOn = false;
    Weak<Graphic> _graphic;  // shown while on
    Listeners<bool> _onValueChanged;
};

}  // namespace Engine
