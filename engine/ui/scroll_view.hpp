// A horizontal scroll view: a content rectangle wider than its viewport that the pointer drags
// sideways. After release it glides on (inertia, slowing by the deceleration rate), and past
// an end it stretches while dragged and springs back when let go (elastic movement). Listeners
// hear the normalised position (0 = content's left edge at the viewport's, 1 = right edges
// together) once per frame in which the content moved. The content is a child of the viewport.
// Time is real (unscaled) time, so the UI scrolls while the game is paused.
#pragma once

#include "engine/ui/listeners.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_fields.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
NR_NAMED_ENUM_CODEC(MovementType, "Unrestricted", "Elastic", "Clamped");

class ScrollView : public Component, public DragHandler {
public:
    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The viewport's rectangle, or the scroll view's own when no viewport is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = viewport; }

    // Off: drags, inertia and springs leave the content where it is.
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal);
    MovementType Movement() const { return _movementType; }
    void SetMovement(MovementType type) { _movementType = type; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }

    // Reference units per second, positive to the right.
    float Velocity() const { return _velocity; }
    void StopMovement() { _velocity = 0; }
    bool IsDragging() const { return _dragging; }

    float HorizontalNormalizedPosition() const;
    // Moves the content so that the position reads `value` (0..1; outside springs back).
    void SetHorizontalNormalizedPosition(float value);
    Listeners<float>& OnValueChanged() { return _onValueChanged; }

    void OnInitializePotentialDrag(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    void Fields(FieldList& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Springs, inertia and the value-changed notification, after the frame's updates.
    void OnLateUpdate() override;

private:
    struct Bounds {
        float viewMin = 0, viewMax = 0;        // viewport space
        float contentMin = 0, contentMax = 0;  // viewport space, at least as wide as the view
        bool valid = false;
    };
    Bounds Measure() const;
    // How far the content must move to come back within bounds after moving by `delta`.
    float Offset(const Bounds& b, float delta) const;
    float ContentX() const;
    void SetContentX(float x);
    float PointerX(Vec2 screen) const;

    Weak<RectTransform> _content;
    Weak<RectTransform> _viewport;
    bool _horizontal = true;
    MovementType _movementType = MovementType::Elastic;
    float _elasticity = 0.1f;  // seconds the spring takes to come back, about
    bool _inertia = true;
    float _decelerationRate = 0.135f;  // share of the speed left after one second

    Listeners<float> _onValueChanged;
    float _velocity = 0;  // reference units per second
    bool _dragging = false;
    float _pointerStart = 0;  // viewport space
    float _contentStart = 0;  // content anchored x
    float _prevContentX = 0;
    float _prevNormalized = 0;
};

}  // namespace Engine
