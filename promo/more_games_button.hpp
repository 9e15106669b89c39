// The more-games button: it shows the promoted app's icon once this run's feed has brought one,
// and opens its address (or the default one until then) when pressed. With no address to open
// (no default set and no feed yet) it is not shown.
#pragma once

#include <memory>
#include <string>

#include "engine/world/component.hpp"
#include "engine/world/routine.hpp"
#include "engine/world/weak.hpp"

namespace Engine {
class Sprite;
class UiImage;
}  // namespace Engine

namespace MoreGames {

class MoreGamesButton : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

    const std::string& DefaultUrl() const { return defaltAndroid; }
    const std::string& Url() const { return _url; }
    void onClick();

protected:
    void OnStart() override;

private:
    void Apply(std::shared_ptr<const Engine::Sprite> sprite, const std::string& url);
    Engine::Routine Waiting();

    Engine::Weak<Engine::UiImage> _ico;  // empty: the image on the button's own object
    std::string defaltAndroid;
    std::string defaultIOS;  // kept with the scene; not used on this platform
    std::string _url;
};

}  // namespace MoreGames
