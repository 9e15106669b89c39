// A promotion feed taken in one step at a time, so that no frame carries all of it: the parse,
// then the decoding of each picture, then the publishing and caching of each. Every picture is
// decoded before any is published, so a broken one leaves the run as it was.
#pragma once

#include <optional>
#include <string>

#include "engine/data/property_list.hpp"
#include "promo/more_game_save.hpp"

namespace MoreGames {

class FeedIntake {
public:
    explicit FeedIntake(std::string body) : _body(std::move(body)) {}

    // Does the next step; false once nothing is left to do, because everything is done or a
    // step failed (logged).
    bool Step();

private:
    enum class Stage {
        Parse,
        DecodeImage,
        DecodeSmall,
        DecodeInterstitial,
        PublishImage,
        PublishSmall,
        PublishInterstitial,
        Done
    };
    struct Picture {
        std::string bytes;
        PromoPicture picture;
    };

    bool Parse();
    bool Decode(const char* key, Picture& into);
    bool PublishImage();
    void PublishSmall();
    void PublishInterstitial();

    std::string _body;
    Stage _stage = Stage::Parse;
    std::optional<Engine::PropertyList> _list;
    std::string _name;
    Picture _image, _small, _interstitial;
};

}  // namespace MoreGames
