/*
 * Moves a content rectangle sideways, first directly under a drag and then over time by spring,
 * glide or clamp. Measure puts both rectangles in viewport space and Offset turns them into the
 * distance back within bounds; dragging, springing and clamping all build on that pair. The
 * pointer handlers record where a drag began and place the content, while OnLateUpdate runs the
 * motion, derives the release speed from how far the content really moved, and notifies listeners
 * by comparing with the previous frame. Setters that move the content therefore do not notify by
 * themselves.
 */
#include "engine/ui/scroll_view.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {

NR_COMPONENT(ScrollView);

namespace {

// How far a drag past the end shows: less and less of the overshoot, never more than the view.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    // Pulled 200 past the end of a view 400 wide, 200 * 0.55 / 400 = 0.275, so (1 - 1 / 1.275) *
    // 400, about 86, shows.
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target` that arrives in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) and stays below 1 for positive x, so a long frame does not blow up.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

// Closer than this (reference units) counts as at the bound; slower than 1 unit a second,
// closer than the second.
constexpr float kSettle = 0.01f;
constexpr float kSettleSlow = 1.0f;

}  // namespace

void ScrollView::Fields(FieldList& f) {
    f("_content", _content)("_viewport", _viewport)("_horizontal", _horizontal);
    f("_movementType", _movementType)("_elasticity", _elasticity)("_inertia", _inertia);
    f("_decelerationRate", _decelerationRate);
}

RectTransform* ScrollView::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return Owner().GetComponent<RectTransform>();
}

void ScrollView::SetHorizontal(bool horizontal) {
    _horizontal = horizontal;
    if (!horizontal) _velocity = 0;
}

void ScrollView::OnEnable() {
    // The current place becomes the baseline, so that enabling by itself is not reported as a
    // move.
    _prevContentX = ContentX();
    _prevNormalized = HorizontalNormalizedPosition();
}

void ScrollView::OnDisable() {
    _dragging = false;
    _velocity = 0;
}

ScrollView::Bounds ScrollView::Measure() const {
    Bounds b;
    const RectTransform* view = Viewport();
    const RectTransform* content = _content.Get();
    if (!view || !content) return b;
    b.viewMin = view->LocalMin().x;
    b.viewMax = b.viewMin + view->Size().x;
    Vec2 min = content->LocalMin(), size = content->Size();
    float lo = 1e30f, hi = -1e30f;
    const Object& c = content->Owner();
    if (c.Parent() == &view->Owner() && c.LocalRotation() == 0) {
        // The usual case, kept free of rounding so that the ends read exactly 0 and 1.
        content->Sync();
        float scale = c.LocalScale().x;
        float a = c.LocalPosition().x + min.x * scale, b = a + size.x * scale;
        lo = std::min(a, b);
        hi = std::max(a, b);
    } else {
        for (Vec2 corner :
             {min, min + size, Vec2{min.x, min.y + size.y}, Vec2{min.x + size.x, min.y}}) {
            float x = view->FromCanvas(content->ToCanvas(corner)).x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    // A content narrower than the view behaves as if it were the view's width, grown about
    // its pivot, so it rests where its pivot puts it.
    float excess = (b.viewMax - b.viewMin) - (hi - lo);
    // In a view of 0..400, content at 100..300 with pivot 0.5 is widened by 200 to 0..400 and is
    // at rest; with pivot 0 it becomes 100..500, and Offset pulls it left by 100.
    if (excess > 0) {
        float pivot = content->Pivot().x;
        lo -= excess * pivot;
        hi += excess * (1 - pivot);
    }
    b.contentMin = lo;
    b.contentMax = hi;
    b.valid = true;
    return b;
}

float ScrollView::Offset(const Bounds& b, float delta) const {
    if (!b.valid || _movementType == MovementType::Unrestricted) return 0;
    float min = b.contentMin + delta, max = b.contentMax + delta;
    // Measure makes the content at least as wide as the view, so a gap opens on one side only.
    // View 0..400, content 0..1000 and a delta of 50 give -50.
    if (min > b.viewMin) return b.viewMin - min;
    if (max < b.viewMax) return b.viewMax - max;
    return 0;
}

float ScrollView::ContentX() const {
    const RectTransform* content = _content.Get();
    return content ? content->AnchoredPosition().x : 0;
}

void ScrollView::SetContentX(float x) {
    RectTransform* content = _content.Get();
    if (!content) return;
    Vec2 p = content->AnchoredPosition();
    if (p.x != x) content->SetAnchoredPosition({x, p.y});
}

// Measured in the viewport and not in the content, which itself moves during a drag.
float ScrollView::PointerX(Vec2 screen) const {
    const RectTransform* view = Viewport();
    return view ? view->ScreenToLocal(screen).x : 0;
}

float ScrollView::HorizontalNormalizedPosition() const {
    Bounds b = Measure();
    if (!b.valid) return 0;
    float hidden = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
    if (hidden <= 0) return b.viewMin > b.contentMin ? 1.0f : 0.0f;
    // Content at -300..700 in a view of 0..400 hides 600 and reads 300 / 600 = 0.5. Stretched past
    // an end, it reads below 0 or above 1.
    return (b.viewMin - b.contentMin) / hidden;
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    Bounds b = Measure();
    if (!b.valid) return;
    float hidden = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
    if (hidden <= 0) return;
    float wantMin = b.viewMin - value * hidden;
    // Applied as a difference, because the anchored x and the viewport-space edge need not share
    // an origin.
    SetContentX(ContentX() + wantMin - b.contentMin);
}

void ScrollView::OnInitializePotentialDrag(const PointerEventData&) {
    _velocity = 0;
}

void ScrollView::OnBeginDrag(const PointerEventData& data) {
    if (!_content) return;
    _dragging = true;
    // OnDrag works from these two starting values and not step by step, so the rubber damping does
    // not build up.
    _pointerStart = PointerX(data.Position);
    _contentStart = ContentX();
}

void ScrollView::OnDrag(const PointerEventData& data) {
    if (!_dragging) return;
    float pointer = PointerX(data.Position);
    if (!_horizontal) {
        // Held still; should scrolling come back during this drag, it goes on from here.
        _pointerStart = pointer;
        _contentStart = ContentX();
        return;
    }
    float x = _contentStart + (pointer - _pointerStart);
    Bounds b = Measure();
    float offset = Offset(b, x - ContentX());
    x += offset;
    // x now sits at the bound. The offset points back inside, so subtracting its damped size
    // leaves the content a little past the end.
    if (_movementType == MovementType::Elastic && offset != 0)
        x -= RubberDelta(offset, b.viewMax - b.viewMin);
    SetContentX(x);
}

void ScrollView::OnEndDrag(const PointerEventData&) {
    _dragging = false;
}

void ScrollView::OnLateUpdate() {
    if (!_content) return;
    float dt = static_cast<float>(GetWorld().GetTime().UnscaledDeltaTime);
    if (dt > 0 && _horizontal) {
        Bounds b = Measure();
        float offset = Offset(b, 0);
        if (std::fabs(offset) < kSettle) offset = 0;
        float x = ContentX();
        if (!_dragging && (offset != 0 || _velocity != 0)) {
            float to = x;
            if (_movementType == MovementType::Elastic && offset != 0) {
                float speed = _velocity;
                to = SmoothDamp(x, x + offset, speed, _elasticity, dt);
                // Slow and within a unit (about a pixel) counts as arrived: a spring that
                // starts again from rest every frame would only creep closer.
                bool slow = std::fabs(speed) < 1;
                if (slow) speed = 0;
                float left = std::fabs(x + offset - to);
                if (left < kSettle || (slow && left < kSettleSlow)) {
                    to = x + offset;
                    speed = 0;
                }
                _velocity = speed;
            } else if (_inertia) {
                // The power of dt makes the slowing independent of frame rate: at 0.135, a speed
                // of 1000 is down to 135 after one second.
                _velocity *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity) < 1) _velocity = 0;
                to += _velocity * dt;
            } else {
                _velocity = 0;
            }
            // Tested on the new place, so a glide that would cross an end stops exactly on it.
            if (_movementType == MovementType::Clamped) {
                float back = Offset(b, to - x);
                if (back != 0) _velocity = 0;
                to += back;
            }
            SetContentX(to);
        }
        if (_dragging && _inertia) {
            // Needs last frame's position, so it must run before _prevContentX is updated below.
            // The blend evens out jerky pointer steps: a dt of 0.02 takes a fifth of the
            // difference, 0.1 or more takes all of it.
            float measured = (ContentX() - _prevContentX) / dt;
            _velocity += (measured - _velocity) * std::min(1.0f, dt * 10);
        }
    } else if (!_horizontal) {
        // Fields binds _horizontal directly, past SetHorizontal, so the speed is dropped here too.
        _velocity = 0;
    }
    float x = ContentX();
    float normalized = HorizontalNormalizedPosition();
    // Both are compared, since resizing can change the normalised position while x stays. They are
    // stored before the call, so a move made by a listener is noticed next frame.
    if (x != _prevContentX || normalized != _prevNormalized) {
        _prevContentX = x;
        _prevNormalized = normalized;
        _onValueChanged.Invoke(normalized);
    }
}

}  // namespace Engine
