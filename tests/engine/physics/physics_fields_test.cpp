// Physics values out of their declared ranges are refused when a template is read, with the
// file, the place and the fault, like every other content error; the bounds themselves load.
#include <gtest/gtest.h>

#include <string>

#include "engine/content_fixture.hpp"
#include "engine/data/template.hpp"

namespace Engine {
namespace {

// `value` is pasted into the JSON unquoted and later searched for in the error, so it must be a
// JSON literal spelled the way the loader prints it. `fault` is the wording that
// FieldRange::Describe gives.
struct RangeCase {
    const char* component;
    const char* field;
    const char* value;
    const char* fault;  // empty: the value loads
};

class PhysicsFields : public ContentFixture, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PhysicsFields, AreCheckedWhereTheTemplateIsRead) {
    const RangeCase& c = GetParam();
    // The first row writes {"components": [{"type": "Rigidbody", "fields": {"_mass": -1}}]}.
    Write("body.json", std::string(R"({"components": [{"type": ")") + c.component +
                           R"(", "fields": {")" + c.field + R"(": )" + c.value + "}}]}");
    std::string error;
    const bool loaded = Template::Load("body.json", &error) != nullptr;
    // A refused bound fails here with the loader's own error as the message.
    if (*c.fault == '\0') {
        EXPECT_TRUE(loaded) << error;
        return;
    }
    EXPECT_FALSE(loaded);
    // For the first row: "/components/0/fields/_mass: -1 is out of range: it must be at least 0".
    const std::string expected = std::string("/components/0/fields/") + c.field + ": " + c.value +
                                 " is out of range: it must be " + c.fault;
    // File name and place are searched for separately, so the test does not fix what stands
    // between them.
    EXPECT_NE(error.find("body.json"), std::string::npos) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
}

// The rows with an empty fault hold the closed bounds (mass 0, body type 2) and the fields where a
// negative value has a meaning, gravity scale and motor speed.
INSTANTIATE_TEST_SUITE_P(
    Ranges, PhysicsFields,
    ::testing::Values(RangeCase{"Rigidbody", "_mass", "-1", "at least 0"},
                      RangeCase{"Rigidbody", "_mass", "0", ""},
                      RangeCase{"Rigidbody", "_linearDamping", "-0.5", "at least 0"},
                      RangeCase{"Rigidbody", "_angularDamping", "-2", "at least 0"},
                      RangeCase{"Rigidbody", "_bodyType", "3", "between 0 and 2"},
                      RangeCase{"Rigidbody", "_bodyType", "-1", "between 0 and 2"},
                      RangeCase{"Rigidbody", "_bodyType", "2", ""},
                      RangeCase{"Rigidbody", "_gravityScale", "-3", ""},
                      RangeCase{"BoxCollider", "_friction", "-0.1", "at least 0"},
                      RangeCase{"CircleCollider", "_bounciness", "-1", "at least 0"},
                      RangeCase{"PolygonCollider", "_density", "-4", "at least 0"},
                      RangeCase{"WheelJoint", "_frequency", "-1", "at least 0"},
                      RangeCase{"WheelJoint", "_dampingRatio", "-0.7", "at least 0"},
                      RangeCase{"WheelJoint", "_maxMotorTorque", "-10", "at least 0"},
                      RangeCase{"WheelJoint", "_motorSpeed", "-360", ""}),
    [](const auto& info) {
        // GoogleTest needs unique names without spaces or punctuation. The index tells apart rows
        // that would otherwise match: body types 3 and -1 become Rigidbody_bodyTypeRefused4 and
        // Rigidbody_bodyTypeRefused5.
        return std::string(info.param.component) + info.param.field +
               (*info.param.fault ? "Refused" : "Loads") + std::to_string(info.index);
    });

// Describe supplies the end of the loader's message, so a change of wording here also breaks the
// table above.
TEST(FieldRangeText, NamesBothBoundsAndWhetherTheyCount) {
    EXPECT_EQ(FieldRange::AtLeast(0).Describe(), "at least 0");
    EXPECT_EQ(FieldRange::Above(0.5).Describe(), "above 0.5");
    EXPECT_EQ(FieldRange::AtMost(10).Describe(), "at most 10");
    EXPECT_EQ(FieldRange::Between(0, 2).Describe(), "between 0 and 2");
    // The two flags open the lower and the upper bound: true leaves 0 out, false lets 1 count.
    EXPECT_EQ((FieldRange{0, 1, true, false}).Describe(), "above 0 and at most 1");
    EXPECT_FALSE(FieldRange::Above(0).Contains(0));
    EXPECT_TRUE(FieldRange::Between(0, 2).Contains(2));
}

}  // namespace
}  // namespace Engine
