// Draws a sprite at its object's world position, rotation and scale through the camera. Its
// size is in world units before the object's scale; left at zero it is the sprite's native
// size at 100 pixels per unit. A negative scale mirrors it.
#pragma once

#include <memory>

#include "engine/draw/drawable.hpp"
#include "engine/draw/world_box.hpp"

namespace Engine {

class Sprite;

class SpriteRenderer : public Drawable {
public:
    static constexpr float kPixelsPerUnit = 100;  // native pixels per world unit

    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    // World units before the object's scale (the native size / 100 while unset).
    Vec2 Size() const;
    void SetSize(Vec2 size) { _size = size; }
    // Tint, multiplied with the picture's colours; its alpha fades the whole picture.
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    bool FlipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    // Drawn desaturated (a locked level's look).
    bool Grey() const { return _grey; }
    void SetGrey(bool grey) { _grey = grey; }

    // The world box the picture covers, turned with its object.
    WorldBox WorldBounds() const;
    // Ground that must not end inside the screen: the picture is drawn on to the camera view's
    // edge on the chosen sides (stretched; for unturned pictures).
    struct Reach {
        bool left = false, right = false, down = false;
    };
    void SetReach(Reach reach) { _reach = reach; }
    Reach GetReach() const { return _reach; }

    void Draw(Renderer& renderer, const Camera* camera) override;
    void Fields(FieldList& f) override;

private:
    std::shared_ptr<const Sprite> _sprite;
    Vec2 _size;  // world units; zero: native
    Color _color;
    bool _flipX = false;
    bool _grey = false;
    Reach _reach;
};

}  // namespace Engine
