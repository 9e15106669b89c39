// UI choices in JSON, and every UI component built by its registered name from its declared
// fields, the way templates build them.
#include <gtest/gtest.h>

#include <map>

#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/horizontal_layout_group.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "ui_test_world.hpp"

namespace Engine::Testing {
namespace {

// Checks that UI settings survive the trip between JSON and live components. The first test reads
// and writes one enumeration directly through its codec. The second builds a canvas, button and
// label tree row by row from a table: each component is created by its registered name, attached
// to its object, filled from JSON, then written out and read in again. TreeReader supplies the
// objects that references name, so the whole tree has to exist before the first row is read.
TEST(UiFields, EnumerationsByNameOrNumber) {
    ChildAlignment a = ChildAlignment::UpperLeft;
    FieldReader reader;
    EXPECT_TRUE(FieldCodec<ChildAlignment>::Read(a, "LowerRight", reader));
    EXPECT_EQ(a, ChildAlignment::LowerRight);
    EXPECT_TRUE(FieldCodec<ChildAlignment>::Read(a, 4, reader));
    EXPECT_EQ(a, ChildAlignment::MiddleCenter);
    EXPECT_EQ(FieldCodec<ChildAlignment>::Write(a), "MiddleCenter");
    // No alignment has the number 9, so the read fails instead of storing an invalid value.
    EXPECT_FALSE(FieldCodec<ChildAlignment>::Read(a, 9, reader));
    // A fresh reader, since the other one has already failed; the message checked below can then
    // only come from this name.
    FieldReader named;
    EXPECT_FALSE(FieldCodec<ChildAlignment>::Read(a, "Middle", named));
    EXPECT_NE(named.Error().find("expected one of UpperLeft, UpperCenter"), std::string::npos)
        << named.Error();
    // Neither failed read touched the value set by the number 4.
    EXPECT_EQ(a, ChildAlignment::MiddleCenter);
}

// Resolves {"ref": "id"} among objects named in a map, as the template loader does in its tree.
class TreeReader : public FieldReader {
public:
    explicit TreeReader(std::map<std::string, Object*> objects)
        : FieldReader(Mode::Strict), _objects(std::move(objects)) {}
    // Resolves at once instead of waiting for the tree to be complete, so the id must already be
    // in the map. An unknown id and an object that the assign callback turns down give the same
    // error; the callback runs only when the id was found.
    bool DeferObjectRef(const std::string& id, std::function<bool(Object*)> assign) override {
        auto it = _objects.find(id);
        if (it == _objects.end() || !assign(it->second)) return Fail("no object '" + id + "'");
        return true;
    }

private:
    // Borrowed pointers: the reader must not be used after the objects are gone.
    std::map<std::string, Object*> _objects;
};

// One row of the table: the object that gets the component, the component's registered name, and
// the fields to read into it.
struct Built {
    const char* object;
    const char* component;
    Json fields;
};

TEST(UiFields, EveryComponentBuildsFromItsRegisteredNameAndFields) {
    UiWorld ui;
    // Order matters: references are resolved while a row is read, when the components of later
    // rows do not exist yet. The button's Image therefore stands before the Button that targets
    // it, and the label's Text before the Toggle. The values also mix accepted spellings, such as
    // colours as hex text or as arrays, and enumerations as names or numbers.
    const Built parts[] = {
        {"Canvas", "RectTransform", Json::object()},
        {"Canvas", "Canvas", {{"_referenceResolution", {1920, 1080}}, {"_layer", "Effects"}}},
        {"Button",
         "RectTransform",
         {{"_anchorMin", {0.5, 0}},
          {"_anchorMax", {0.5, 0}},
          {"_pivot", {0.5, 0}},
          {"_anchoredPosition", {0, 40}},
          {"_sizeDelta", {300, 120}}}},
        {"Button",
         "Image",
         {{"_sprite", "art/test/crate.png"},
          {"_color", "#ffffff"},
          {"_grey", false},
          {"_preserveAspect", true},
          {"_raycastTarget", true}}},
        {"Button",
         "Button",
         {{"_interactable", true},
          {"_targetGraphic", {{"ref", "button"}}},
          {"_transition", "ColorTint"},
          {"_pressedColor", {0.8, 0.8, 0.8, 1}},
          {"_disabledColor", "#c8c8c880"},
          {"_greyWhenDisabled", true}}},
        {"Button", "Animator", {{"_controller", "anim/button.json"}, {"_unscaledTime", true}}},
        {"Label", "RectTransform", {{"_anchorMin", {0, 0}}, {"_anchorMax", {1, 1}}}},
        {"Label",
         "Text",
         {{"_text", "Play"},
          {"_fontSize", 48},
          {"_alignment", 1},
          {"_vertical", "Middle"},
          {"_color", {0, 0, 0, 1}},
          {"_raycastTarget", false}}},
        {"Label", "Toggle", {{"_isOn", true}, {"_graphic", {{"ref", "label"}}}}},
        {"Label",
         "ScrollView",
         {{"_content", {{"ref", "button"}}},
          {"_viewport", nullptr},
          {"_horizontal", true},
          {"_movementType", "Elastic"},
          {"_elasticity", 0.1},
          {"_inertia", true},
          {"_decelerationRate", 0.135}}},
        {"Label", "AspectRatioFitter", {{"_aspectMode", "FitInParent"}, {"_aspectRatio", 1.5}}},
        {"Label",
         "HorizontalLayoutGroup",
         {{"_padding", {{"Left", 10}, {"Top", 5}}},
          {"_spacing", 20},
          {"_childAlignment", "MiddleLeft"},
          {"_controlChildHeight", true},
          {"_fitWidthToChildren", true}}},
        {"Label", "RectMask", Json::object()},
        {"Label",
         "ParticleBurst",
         {{"_duration", 1},
          {"_count", 10},
          {"_colorA", "#ffff00"},
          {"_sprite", nullptr},
          {"_seed", 3}}},
    };
    Object* canvas = ui.Scene.CreateObject("built");
    Object* button = ui.Scene.CreateObject("Button", canvas);
    Object* label = ui.Scene.CreateObject("Label", button);
    // Keys are the lower-case ids used in the references, not the capitalised names in the table's
    // object column.
    std::map<std::string, Object*> objects{
        {"canvas", canvas}, {"button", button}, {"label", label}};
    // Like a template copy: built in a batch, so every OnCreate sees the whole tree filled.
    Log::Capture log;
    ui.Scene.BeginBatch();
    for (const Built& part : parts) {
        SCOPED_TRACE(part.component);
        auto component = ComponentRegistry::Create(part.component);
        // ASSERT stops the test here, before a null component could be used below.
        ASSERT_NE(component, nullptr) << "registered by name";
        FieldList fields;
        component->Fields(fields);
        TreeReader reader(objects);
        std::string name = part.object;
        // Any name other than Canvas or Button means the label.
        Object* owner = name == "Canvas" ? canvas : name == "Button" ? button : label;
        // Ownership passes to the object, so from here on the component is reached through the
        // returned pointer.
        Component* added = owner->AddComponent(std::move(component));
        FieldList live;
        // The list is tied to the attached component, so reading through it sets that component's
        // fields and writing through it reports their current values.
        added->Fields(live);
        EXPECT_TRUE(ReadFields(live, part.fields, reader)) << reader.Error();
        // What was read is written back the same way.
        Json written = WriteFields(live);
        // Only the keys the row supplied are tried, each with its own reader so that one failure
        // cannot affect the next. This proves that the written form is accepted again, not that it
        // is spelled like the input. References are left out because a plain FieldReader has no
        // object map.
        for (auto it = part.fields.begin(); it != part.fields.end(); ++it) {
            if (it.value().is_object() && it.value().contains("ref")) continue;
            Json again = written[it.key()];
            FieldReader check;
            EXPECT_TRUE(ReadFields(live, Json{{it.key(), again}}, check)) << it.key();
        }
    }
    ui.Scene.EndBatch();
    // The controller path names no existing file; the Animator reports that in the log and the
    // rest of the tree is still built.
    EXPECT_TRUE(log.Contains("animation asset anim/button.json is missing"));
    EXPECT_EQ(button->GetComponent<Button>()->TargetGraphic(), button->GetComponent<UiImage>());
    EXPECT_EQ(label->GetComponent<Text>()->GetText(), "Play");
    // The row gave only Left and Top of the padding, so a partial object is accepted.
    EXPECT_EQ(label->GetComponent<HorizontalLayoutGroup>()->GetPadding().Top, 5);
    EXPECT_EQ(button->GetComponent<RectTransform>()->AnchoredPosition(), (Vec2{0, 40}));
    // Anchored at the bottom centre: x is 960 - 300 / 2 = 810. The bottom edge lies 40 above the
    // screen's, at 1040, so the top is 1040 - 120 = 920.
    EXPECT_RECT_NEAR(button->GetComponent<RectTransform>()->ScreenRect(),
                     (Rect{810, 920, 300, 120}));

    // An unknown field is refused with its name, as templates are read strictly.
    FieldList fields;
    button->GetComponent<Button>()->Fields(fields);
    TreeReader reader(objects);
    EXPECT_FALSE(ReadFields(fields, Json{{"_onClick", 1}}, reader));
    // The message gives the path of the field, with a leading slash, before the reason.
    EXPECT_NE(reader.Error().find("/_onClick: unknown field"), std::string::npos);
}

}  // namespace
}  // namespace Engine::Testing
