// The game's static facades and the events queue, reset before every test of the programs that
// link the game.
#include "ads/ads_controller.hpp"
#include "audio/audio_controller.hpp"
#include "core/events/notifier_events.hpp"
#include "core/scenes/type_scene.hpp"
#include "core/utils/first_run_data.hpp"
#include "game/game.hpp"
#include "social/share_controller.hpp"
#include "support/isolation.hpp"

namespace {

const Tests::ResetBeforeEachTest resetGame([] {
    Core::NotifierEvents::DiscardPending();
    Game::ResetForTests();
    AudioController::ResetForTests();
    Pelluca::Ads::AdsController::ResetForTests();
    Share::ShareController::Reset();
    Core::FirstRunData::Reset();
    TypeSwitchingExt::ResetForTests();
});

}  // namespace
