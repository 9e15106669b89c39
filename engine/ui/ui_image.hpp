// A picture in a rectangle: a sprite tinted by the colour, or the rectangle filled with the
// colour when there is no sprite. The greyed flag stands for the greyed material of a locked or
// disabled control. Templates name it "Image"; in code it is UiImage, apart from the decoded
// pictures of engine/image.
#pragma once

#include <memory>

#include "engine/ui/graphic.hpp"

namespace Engine {

class Sprite;

class UiImage : public Graphic {
public:
    const std::shared_ptr<const Sprite>& GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { _sprite = std::move(sprite); }
    // Drawn instead of the sprite while set (a pressed or disabled look); null clears it.
    const std::shared_ptr<const Sprite>& OverrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(std::shared_ptr<const Sprite> sprite) {
        _overrideSprite = std::move(sprite);
    }
    // The sprite that is drawn: the override when set, else the sprite.
    const std::shared_ptr<const Sprite>& ActiveSprite() const;

    bool Grey() const { return _grey; }
    void SetGrey(bool grey) { _grey = grey; }
    // Keeps the sprite's proportions: drawn as large as fits, centred in the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }
    // Sizes the rectangle to the active sprite's native size (one reference unit per pixel).
    void SetNativeSize();

    void DrawGraphic(Renderer& renderer, const Canvas& canvas) override;
    void Fields(FieldList& fields) override;

private:
    std::shared_ptr<const Sprite> _sprite;
    std::shared_ptr<const Sprite> _overrideSprite;
    bool _grey = false;
    bool _preserveAspect = false;
};

}  // namespace Engine
