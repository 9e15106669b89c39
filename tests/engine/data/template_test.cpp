// Templates: building, copying, references inside a copy, and refusing broken files.
#include "engine/data/template.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/content_fixture.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// The file stores the number 1, which gives Jolly; a field that was skipped would stay at Calm.
enum class Mood { Calm = 0, Jolly = 1 };

// The default radius of 0.5 differs from the 0.25 in the wheel file, so a value that was never
// read cannot pass for one that was.
struct TestWheel : Component {
    float _radius = 0.5f;
    void Fields(FieldList& f) override { f("_radius", _radius); }
};

// Gathers the kinds of field a template can fill in these tests: a number, an enum, a list, a
// vector, weak references to an object and to a component, and a reference to another template.
struct TestCar : Component {
    int _speed = 0;
    Mood _mood = Mood::Calm;
    std::vector<std::string> _names;
    Vec2 _offset;
    Weak<Object> _body;
    Weak<TestWheel> _wheel;
    TemplateRef _prefabSelf;
    // What OnCreate saw: fields and references are filled before any hook runs.
    int seenSpeed = -1;
    bool sawWheel = false;
    void Fields(FieldList& f) override {
        f("_speed", _speed)("_mood", _mood)("_names", _names)("_offset", _offset)("_body", _body)(
            "_wheel", _wheel)("_prefabSelf", _prefabSelf);
    }
    // Keeps what the hook sees at that moment. A seenSpeed of -1 means the hook never ran, and 0
    // would mean it ran before the fields were filled.
    void OnCreate() override {
        seenSpeed = _speed;
        sawWheel = static_cast<bool>(_wheel);
    }
};

// Makes the two types known by name, which the "type" entries in the files below depend on; a name
// that is not registered is refused as an unknown component.
NR_COMPONENT(TestWheel);
NR_COMPONENT(TestCar);

// Both references use ids, but they resolve by the type of the field: "body" gives the object
// itself, while "front" gives the TestWheel on that object. That component comes from the nested
// wheel.json, whose own name "Wheel" gives way to "Front". Naming car.json in _prefabSelf is
// allowed because a field only refers to the template, whereas a child that copies its own file is
// refused.
const char* kCar = R"({
  "name": "Car", "tag": "Player",
  "components": [{"type": "TestCar", "fields": {
      "_speed": 7, "_mood": 1, "_names": ["a", "b"], "_offset": [1.5, -2],
      "_body": {"ref": "body"}, "_wheel": {"ref": "front"}, "_prefabSelf": "car.json"}}],
  "children": [
    {"name": "Body", "id": "body", "position": [0, 1]},
    {"template": "wheel.json", "name": "Front", "id": "front", "position": [1, 0]},
    {"name": "Hidden", "active": false, "components": [{"type": "TestWheel", "enabled": false}]}
  ]
})";

const char* kWheel =
    R"({"name": "Wheel", "components": [{"type": "TestWheel", "fields": {"_radius": 0.25}}]})";

class TemplateTest : public ContentFixture {};

TEST_F(TemplateTest, CopiesAreIndependentAndTheirReferencesPointIntoTheirOwnCopy) {
    // Both files must exist before the load, since car.json pulls in wheel.json.
    Write("car.json", kCar);
    Write("wheel.json", kWheel);
    std::string error;
    auto t = Template::Load("car.json", &error);
    ASSERT_TRUE(t) << error;

    World world;
    std::vector<Object*> copies;
    // The copies stand at x = 0, 10 and 20, so a position taken from the wrong copy would show.
    for (int i = 0; i < 3; ++i)
        copies.push_back(t->Instantiate(world, nullptr, {float(i) * 10, 0}));
    for (int i = 0; i < 3; ++i) {
        Object* car = copies[i];
        auto* c = car->GetComponent<TestCar>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(car->Tag(), "Player");
        EXPECT_EQ(c->_speed, 7);
        EXPECT_EQ(c->seenSpeed, 7);
        EXPECT_TRUE(c->sawWheel);
        EXPECT_EQ(c->_mood, Mood::Jolly);
        EXPECT_EQ(c->_names, (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(c->_offset, Vec2(1.5f, -2));
        EXPECT_EQ(c->_body.Get(), car->Find("Body"));
        // Looks the wheel up again through this car's own children, which proves that the
        // reference does not lead into another copy or into the template.
        EXPECT_EQ(c->_wheel.Get(), car->Find("Front")->GetComponent<TestWheel>());
        EXPECT_FLOAT_EQ(c->_wheel->_radius, 0.25f);
        // The child's own x of 1 is added to that of its copy: the third car stands at 20, so its
        // front wheel is at 21.
        EXPECT_EQ(car->Find("Front")->Position(), Vec2(float(i) * 10 + 1, 0));
        ASSERT_TRUE(c->_prefabSelf.Get());
        // The file's reference to itself gives the template already loaded, not a second one.
        EXPECT_EQ(c->_prefabSelf.Get(), t);
        EXPECT_FALSE(car->Find("Hidden")->ActiveSelf());
        EXPECT_FALSE(car->Find("Hidden")->GetComponent<TestWheel>()->Enabled());
    }
    // Changing one wheel shows whether the copies share a component; the next copy must still have
    // 0.25.
    copies[0]->GetComponent<TestCar>()->_wheel->_radius = 3;
    EXPECT_FLOAT_EQ(copies[1]->GetComponent<TestCar>()->_wheel->_radius, 0.25f);

    // Destroying the wheel of one copy leaves its reference null and the others untouched.
    world.Destroy(copies[1]->Find("Front"));
    // The weak references are checked only after the flush, which carries out the destruction
    // requested above.
    world.FlushDestruction();
    EXPECT_FALSE(copies[1]->GetComponent<TestCar>()->_wheel);
    EXPECT_TRUE(copies[2]->GetComponent<TestCar>()->_wheel);
}

struct BrokenCase {
    const char* what;
    const char* text;
    const char* expected;  // part of the message, besides the file name
};

TEST_F(TemplateTest, BrokenFilesAreRefusedWithTheFileThePlaceAndTheFault) {
    // Places are written as paths into the JSON, with array elements counted from 0. Text that
    // does not parse has no such path and gets a line and column instead: the nine characters of
    // the "not JSON" case end too early, so the fault is at column 10. In the case of the wrong
    // kind, the id "me" does exist, but its object carries no TestWheel.
    const BrokenCase cases[] = {
        {"unknown component", R"({"components": [{"type": "Nope"}]})",
         "/components/0/type: unknown component 'Nope'"},
        {"unknown field", R"({"components": [{"type": "TestCar", "fields": {"_sped": 1}}]})",
         "/components/0/fields/_sped: unknown field"},
        {"wrong type", R"({"components": [{"type": "TestCar", "fields": {"_speed": "fast"}}]})",
         "/components/0/fields/_speed: expected a whole number"},
        {"dangling reference",
         R"({"components": [{"type": "TestCar", "fields": {"_body": {"ref": "x"}}}]})",
         "dangling reference to 'x'"},
        {"reference of the wrong kind",
         R"({"id": "me", "components": [{"type": "TestCar", "fields": {"_wheel": {"ref": "me"}}}]})",
         "has no component of the referenced type"},
        {"not JSON", R"({"name": )", "line 1, column 10: syntax error"},
        {"unknown member", R"({"nmae": "x"})", "/nmae: unknown member of an object"},
        {"child not an object", R"({"children": [3]})", "/children/0: expected an object"},
        {"copy of itself", R"({"children": [{"template": "broken.json"}]})",
         "contains a copy of itself"},
        {"missing nested file", R"({"children": [{"template": "none.json"}]})",
         "none.json: cannot be read"},
        {"missing template field",
         R"({"components": [{"type": "TestCar", "fields": {"_prefabSelf": "none.json"}}]})",
         "none.json: cannot be read"},
        {"duplicate id", R"({"id": "a", "children": [{"id": "a"}]})", "the id 'a' is used twice"},
        {"escaping path", R"({"children": [{"template": "../x.json"}]})", "cannot be read"},
    };
    for (const auto& c : cases) {
        // Every case reuses the name broken.json, so the cache is emptied to have each new text
        // read from disk.
        Template::ClearCache();
        Write("broken.json", c.text);
        std::string error;
        EXPECT_FALSE(Template::Load("broken.json", &error)) << c.what;
        // The outer file must be named even when the fault lies in a nested one, as with
        // none.json.
        EXPECT_NE(error.find("broken.json"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    }
}

// The count is static and is not reset here, so the 0 and 1 expected below rely on no other test
// creating a Loud earlier in the same process.
struct Loud : Component {
    static inline int created = 0;
    void OnCreate() override { ++created; }
};
NR_COMPONENT(Loud);

TEST_F(TemplateTest, CheckingATemplateRunsNoHooks) {
    Write("loud.json", R"({"components": [{"type": "Loud"}]})");
    // Loading checks the component entry, and the count must still be 0 afterwards.
    ASSERT_TRUE(Template::Load("loud.json"));
    EXPECT_EQ(Loud::created, 0);
    World world;
    // Only this copy, placed in a world, may run the hook, and exactly once.
    Template::Load("loud.json")->Instantiate(world);
    EXPECT_EQ(Loud::created, 1);
}

}  // namespace
}  // namespace Engine
