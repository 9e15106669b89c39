// Something a canvas draws into a RectTransform's rectangle (an image, a text) and that the
// pointer can hit. Graphics are not Drawables: their canvas draws them, in hierarchy order.
#pragma once

#include "engine/draw/draw_types.hpp"
#include "engine/world/component.hpp"

namespace Engine {

class Canvas;
class Renderer;
class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Whether the pointer can hit it; a hit graphic hides everything drawn before it.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // The rectangle it fills: the RectTransform on its object (null when there is none, and
    // then it neither draws nor takes hits).
    RectTransform* GetRectTransform() const;

    // The look a control gives it (pressed, disabled): multiplied into the colour and turning
    // it grey; not part of the saved fields.
    void SetStateLook(Color tint, bool grey);

    // Called by its canvas at step 8, with the layout already written.
    virtual void DrawGraphic(Renderer& renderer, const Canvas& canvas) = 0;
    // Whether a screen point falls on it.
    virtual bool HitTest(Vec2 screen) const;

    void Fields(FieldList& fields) override;

protected:
    Color DrawColor() const;
    bool StateGrey() const { return _stateGrey; }

    Color _color;
    bool _raycastTarget = true;

private:
    mutable Weak<RectTransform> _rect;  // found on first use
    Color _stateTint;
    bool _stateGrey = false;
};

}  // namespace Engine
