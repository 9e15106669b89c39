// A headless Level scene for the palette and block tests: a real world with input, pointer
// routing, physics, a camera, sound without a device and the event pump; the game configured
// with every block kind (some not owned) and simple block templates; the shipped palette
// templates; and recorders of the level's events.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio_controller.hpp"
#include "core/events/notifier_events.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/content_fixture.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/button_block.hpp"
#include "level/level.hpp"
#include "level/level_block.hpp"
#include "tests/engine/audio/sound_files.hpp"

namespace PaletteTest {

using Engine::Vec2;

constexpr double kFrame = 1.0 / 60;
// The camera at the origin shows 10 units of height on the 1920 x 1080 screen: 108 pixels a
// unit, the world origin at the screen centre, so whole pixels map to exact heights.
constexpr float kPixelsPerUnit = 108;

inline Vec2 ScreenOf(Vec2 world) {
    return {960 + world.x * kPixelsPerUnit, 540 - world.y * kPixelsPerUnit};
}

// The band every test block is kept in, in its parent's space.
constexpr float kZoneRemove = -2;
constexpr float kZoneRemoveTop = 3;

// Template file of a kind: "blocks/Box1.json".
inline std::string BlockPath(Block kind) {
    return "blocks/" + std::string(BlockName(kind)) + ".json";
}

class PaletteScene : public Engine::ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Engine::Sprite::ClearCache();
        Engine::AudioClip::ClearCache();
        WriteContent();
        Engine::Prefs::DeleteAll();
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;

        world = std::make_unique<Engine::World>();
        input = &static_cast<Engine::InputSystem*>(
                     world->AddSystem(std::make_unique<Engine::InputSystem>()))
                     ->State();
        input->SetScreenSize({1920, 1080});
        world->AddSystem(std::make_unique<Engine::EventSystem>());
        physics =
            static_cast<Engine::Physics*>(world->AddSystem(std::make_unique<Engine::Physics>()));
        world->AddSystem(std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None));
        Core::NotifierEvents::Init();
        AudioController::Init();
        world->CreateObject("Camera")->AddComponent<Engine::Camera>()->SetOrthographicSize(5);
        items = world->CreateObject("Items");

        ButtonBlock::EventAddBlock.Subscribe(onAddBlock);
        LevelBlock::EventMoveItem.Subscribe(onMoveItem);
        LevelBlock::EventAddBonus.Subscribe(onAddBonus);
    }

    void TearDown() override {
        world.reset();
        ButtonBlock::EventAddBlock.Unsubscribe(onAddBlock);
        LevelBlock::EventMoveItem.Unsubscribe(onMoveItem);
        LevelBlock::EventAddBonus.Unsubscribe(onAddBonus);
        Core::NotifierEvents::DeliverPass();  // nothing of this test reaches the next one
        Engine::Prefs::DeleteAll();
        Engine::Sprite::ClearCache();
        Engine::AudioClip::ClearCache();
        ContentFixture::TearDown();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->RunFrame(kFrame);
    }
    // One pointer event, then its frame.
    void Send(Engine::InputEvent::Type type, Vec2 screen, int touchId = 0) {
        Engine::InputEvent e;
        e.type = type;
        e.position = screen;
        e.touchId = touchId;
        input->Queue(e);
        Frames(1);
    }
    void Press(Vec2 screen) { Send(Engine::InputEvent::Type::PointerDown, screen); }
    void MoveTo(Vec2 screen) { Send(Engine::InputEvent::Type::PointerMove, screen); }
    void Release(Vec2 screen) { Send(Engine::InputEvent::Type::PointerUp, screen); }
    void SwitchMode(Level::State mode) {
        Level::EventSwitchMode.Register(mode);
        Frames(1);
    }

    // The shipped palette, built and laid out.
    Engine::Object* Palette() {
        std::string error;
        auto palette = Engine::Template::Load("ui/palette.json", &error);
        EXPECT_TRUE(palette) << error;
        Engine::Object* o = palette ? palette->Instantiate(*world) : nullptr;
        Frames(1);
        return o;
    }
    static std::vector<ButtonBlock*> Buttons(const Engine::Object* palette) {
        return palette->GetComponentsInChildren<ButtonBlock>();
    }
    ButtonBlock* ButtonOf(const Engine::Object* palette, Block kind) {
        for (ButtonBlock* b : Buttons(palette))
            if (b->Type() == kind) return b;
        ADD_FAILURE() << "no button for " << BlockName(kind);
        return nullptr;
    }

    // A block of the layout: a copy of the kind's template at a world point, under `parent`
    // (the items container unless given), started.
    LevelBlock* Place(Block kind, Vec2 worldPoint, Engine::Object* parent = nullptr) {
        std::string error;
        auto t = Engine::Template::Load(BlockPath(kind), &error);
        EXPECT_TRUE(t) << error;
        if (!t) return nullptr;
        Engine::Object* o = t->Instantiate(*world, parent ? parent : items);
        o->SetPosition(worldPoint);
        return o->GetComponent<LevelBlock>();
    }
    // The same before it has started, with fields changed first.
    template <class Change>
    LevelBlock* PlaceWith(Block kind, Vec2 worldPoint, Change change) {
        auto t = Engine::Template::Load(BlockPath(kind));
        Engine::Json root = t->Root();
        change(root["components"][0]["fields"]);
        auto edited = Engine::Template::FromJson("blocks/edited.json", root);
        Engine::Object* o = edited->Instantiate(*world, items);
        o->SetPosition(worldPoint);
        return o->GetComponent<LevelBlock>();
    }

    static Engine::SpriteRenderer* Glow(const LevelBlock* block) {
        return block->Owner().GetComponent<Engine::SpriteRenderer>();
    }

    // One-shot sounds that are still playing, oldest first: clip path and volume.
    std::vector<std::pair<std::string, float>> Sounds() const {
        std::vector<std::pair<std::string, float>> out;
        for (auto* channel : AudioController::Object()->GetComponents<Engine::AudioChannel>())
            if (channel->Clip() && !channel->IsDestroying())
                out.emplace_back(channel->Clip()->Path(), channel->Volume());
        return out;
    }
    void ForgetSounds() {
        for (auto* channel : AudioController::Object()->GetComponents<Engine::AudioChannel>())
            if (channel->Clip()) world->Destroy(channel);
        world->FlushDestruction();
    }
    void ForgetEvents() {
        Frames(1);  // what is queued arrives first
        addBlocks.clear();
        moves.clear();
        bonuses.clear();
    }

    std::unique_ptr<Engine::World> world;
    Engine::Input* input = nullptr;
    Engine::Physics* physics = nullptr;
    Engine::Object* items = nullptr;

    std::vector<std::string> addBlocks;  // template paths, as delivered
    std::vector<bool> moves;
    std::vector<int> bonuses;
    // Stands in for the level layout, which creates the requested block under the pointer.
    bool createRequestedBlocks = false;
    std::vector<Engine::Weak<LevelBlock>> created;

private:
    void OnAddBlock(const Engine::TemplateRef& block) {
        addBlocks.push_back(block.Path());
        if (!createRequestedBlocks) return;
        Vec2 at = Engine::Camera::Main(*world)->ScreenToWorld(input->PointerPosition());
        Engine::Object* o = block.Instantiate(*world, items);
        o->SetPosition(at);
        created.push_back(o->GetComponent<LevelBlock>());
    }

    Core::Handler<Engine::TemplateRef> onAddBlock =
        Core::BindLambda(this, [this](const Engine::TemplateRef& t) { OnAddBlock(t); });
    Core::Handler<bool> onMoveItem =
        Core::BindLambda(this, [this](bool begins) { moves.push_back(begins); });
    Core::Handler<int> onAddBonus =
        Core::BindLambda(this, [this](int value) { bonuses.push_back(value); });

    // Every kind is configured; boards cost nuts and are not owned at the start. Box1 pays a
    // bonus of 3.
    void WriteContent() {
        Engine::Json blocks = Engine::Json::array(), res = Engine::Json::array();
        for (int i = 0; i < BlockCount; ++i) {
            auto kind = static_cast<Block>(i);
            bool board = kind == Block::Board0 || kind == Block::Board1 || kind == Block::Board2;
            blocks.push_back(
                {{"_type", i}, {"_cost", board ? 25 : 0}, {"_bonus", kind == Block::Box1 ? 3 : 0}});
            std::string name(BlockName(kind));
            res.push_back({{"Type", i},
                           {"Sprite", "art/blocks/" + name + ".svg"},
                           {"Prefab", BlockPath(kind)},
                           {"Desc", name}});
            // Boards are eight times as wide as high, everything else square.
            Write("art/blocks/" + name + ".svg",
                  std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" )") +
                      (board ? R"(width="400" height="50">)" : R"(width="100" height="100">)") +
                      R"(<rect width="100%" height="100%" fill="tan"/></svg>)");
            Write(BlockPath(kind), BlockTemplate(name, i));
        }
        Write("config/Game.json", Engine::Json{{"_factorNutsForStar", 5},
                                               {"_levels", Engine::Json::array()},
                                               {"_cars", Engine::Json::array()},
                                               {"_blocks", blocks}}
                                      .dump());
        Write("config/BlocksRes.json", Engine::Json{{"_data", res}}.dump());
        Write("fx/bonus.json", R"({"name": "Bonus", "components": [{"type": "AnimBonus"}],
            "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
        for (const char* sound :
             {"sounds/begin.wav", "sounds/end.wav", "sounds/bonus.wav", "sounds/remove.wav"}) {
            auto bytes = Engine::TestSounds::Wav(1000, 1, 16, 5000);  // five seconds
            Write(sound, std::string(bytes.begin(), bytes.end()));
        }
        // The shipped palette, and the shop window its shop button opens.
        for (const char* shipped :
             {"ui/palette.json", "ui/button_block.json", "ui/window_blocks.json",
              "ui/panel_purchase_block.json", "ui/anim_buy_block.json"}) {
            std::ifstream in(std::filesystem::path(NR_CONTENT_DIR) / shipped);
            Write(shipped, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }

    // A static one-unit box with the glow on its root and the picture on a child.
    static std::string BlockTemplate(const std::string& name, int type) {
        return R"({"name": ")" + name + R"(", "components": [
            {"type": "LevelBlock", "fields": {"_zoneRemove": )" +
               std::to_string(kZoneRemove) + R"(, "_zoneRemoveTop": )" +
               std::to_string(kZoneRemoveTop) + R"(, "_type": )" + std::to_string(type) +
               R"(, "_animBonus": "fx/bonus.json",
                "_soundBonus": "sounds/bonus.wav", "_soundBeginDrag": "sounds/begin.wav",
                "_soundEndDrag": "sounds/end.wav", "_soundRemove": "sounds/remove.wav"}},
            {"type": "Rigidbody", "fields": {"_bodyType": 0}},
            {"type": "BoxCollider", "fields": {"_size": [1, 1]}},
            {"type": "SpriteRenderer", "fields": {"_size": [1.2, 1.2]}}],
          "children": [{"name": "Art", "components": [{"type": "SpriteRenderer",
            "fields": {"_sprite": "art/blocks/)" +
               name + R"(.svg", "_size": [1, 1]}}]}]})";
    }
};

}  // namespace PaletteTest
