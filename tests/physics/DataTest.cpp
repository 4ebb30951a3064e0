/*
 * JSON text becomes live physics objects here, which are then checked by their getters, by letting
 * them fall onto a floor, or by the error that building them raises. Tests that build an object
 * hand their text to one fixture helper, which parses it, wraps it in a template and instantiates
 * that in the fixture's engine. The two parameterised suites splice a small fragment into a fixed
 * object around it, so a new spelling or fault needs only a new table row.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Template.h"
#include "platform/TypeRegistry.h"
#include "tests/physics/PhysicsFixture.h"
#include "tests/support/CaseName.h"

namespace physics_test {
namespace {

using engine::RigidbodyConstraints;
using engine::Vector3;

class PhysicsData : public PhysicsTest {
 protected:
  // Malformed JSON already throws at the parse, before a template exists. The template receives
  // both the shared document and a pointer to its root, and it is gone once this returns, while
  // callers go on using the object. The path given here is the one BadFields looks for in its
  // messages.
  engine::GameObject& Build(const std::string& text) {
    auto json = std::make_shared<const engine::Json>(engine::Json::parse(text));
    const engine::Template tmpl("Ball", "templates/Ball.json", json, json.get(), "Ball");
    return engine->Instantiate(tmpl);
  }
};

// A ball template as the game's data spells it: one template, scaled per kind.
TEST_F(PhysicsData, TemplatesSetEveryField) {
  engine::RegisterPhysicsTypes();  // a second call changes nothing
  ASSERT_NE(engine::TypeRegistry::Global().Find("Rigidbody"), nullptr);
  engine::GameObject& ball = Build(R"({
    "name": "Ball", "tag": "Ball", "scale": 0.5, "position": [0, 2, 0],
    "components": [
      {"type": "Rigidbody", "mass": 2, "drag": 0.5, "angularDrag": 0.1, "useGravity": true,
       "isKinematic": false, "maxAngularVelocity": 20,
       "constraints": "FreezePositionZ|FreezeRotationX|FreezeRotationY"},
      {"type": "SphereCollider", "radius": 0.5, "center": [0, 0, 0], "isTrigger": false,
       "material": {"dynamicFriction": 0.4, "bounciness": 0}},
      {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "enabled": false},
      {"type": "MeshCollider", "convex": true, "enabled": false}
    ]})");
  auto* body = ball.GetComponent<engine::Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mass(), 2);
  EXPECT_EQ(body->drag(), 0.5f);
  // 0.1 has no exact binary form, so this equality holds only if reading the field ends at the
  // same float as the literal.
  EXPECT_EQ(body->angularDrag(), 0.1f);
  EXPECT_EQ(body->maxAngularVelocity(), 20);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionZ |
                                     RigidbodyConstraints::FreezeRotationX |
                                     RigidbodyConstraints::FreezeRotationY);
  auto* sphere = ball.GetComponent<engine::SphereCollider>();
  EXPECT_EQ(sphere->radius(), 0.5f);
  EXPECT_EQ(sphere->material().dynamicFriction, 0.4f);
  auto* box = ball.GetComponent<engine::BoxCollider>();
  EXPECT_EQ(box->size(), Vector3(1, 2, 3));
  EXPECT_FALSE(box->enabled());
  EXPECT_EQ(sphere->attachedRigidbody(), body);

  // The floor's top is at y = -0.1 + 0.2 / 2 = 0. Radius 0.5 at scale 0.5 is 0.25 in the world, so
  // the ball comes to rest with its centre at 0.25.
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.01f);
  // The two are the ball and the floor, which counts although it has no Rigidbody; the disabled
  // box and mesh colliders add none.
  EXPECT_EQ(world().bodyCount(), 2u);
}

struct ConstraintText {
  // Pasted in as a raw JSON value, so a string brings its own quotes and an array or number goes
  // in as it is.
  const char* json;
  RigidbodyConstraints expected;
};

class ConstraintSpellings : public PhysicsData,
                            public ::testing::WithParamInterface<ConstraintText> {};

TEST_P(ConstraintSpellings, Read) {
  engine::GameObject& o = Build(std::string(R"({"name": "Ball", "components": [
      {"type": "Rigidbody", "constraints": )") +
                                GetParam().json + "}]}");
  EXPECT_EQ(o.GetComponent<engine::Rigidbody>()->constraints(), GetParam().expected);
}

// The last row gives the flags as a number: 56 = 32 + 16 + 8, three bits for the three flags
// expected.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConstraintSpellings,
    ::testing::Values(ConstraintText{R"("None")", RigidbodyConstraints::None},
                      ConstraintText{R"("FreezeAll")", RigidbodyConstraints::FreezeAll},
                      ConstraintText{R"("FreezePositionZ | FreezeRotation")",
                                     RigidbodyConstraints::FreezePositionZ |
                                         RigidbodyConstraints::FreezeRotation},
                      ConstraintText{R"(["FreezePositionX", "FreezeRotationZ"])",
                                     RigidbodyConstraints::FreezePositionX |
                                         RigidbodyConstraints::FreezeRotationZ},
                      ConstraintText{"56", RigidbodyConstraints::FreezePositionZ |
                                               RigidbodyConstraints::FreezeRotationX |
                                               RigidbodyConstraints::FreezeRotationY}),
    [](const auto& info) {
      const std::string name = testing_support::CaseName(info.param.json);
      // A name made of digits alone would look like the plain index that GoogleTest gives unnamed
      // cases, so 56 becomes Bits56.
      return name.find_first_not_of("0123456789") == std::string::npos ? "Bits" + name : name;
    });

struct BadField {
  const char* component;
  // The closing quote is part of the text, so "Rigidbody.constraints'" can't match a message about
  // "Rigidbody.constraints[1]'".
  const char* where;  // expected in the message
  const char* what;
};

class BadFields : public PhysicsData, public ::testing::WithParamInterface<BadField> {};

// A bad value names the file, the object, the field and what is wrong.
TEST_P(BadFields, AreReportedWithTheirPlace) {
  const std::string text =
      std::string(R"({"name": "Ball", "components": [)") + GetParam().component + "]}";
  try {
    Build(text);
    // FAIL records the failure and returns from the test, so the catch below sees only what Build
    // throws. An exception of another type isn't caught here and fails the test too.
    FAIL() << "no error for " << text;
  } catch (const engine::DataError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("templates/Ball.json"), std::string::npos) << message;
    EXPECT_NE(message.find("object 'Ball'"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().where), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().what), std::string::npos) << message;
  }
}

// The array row has a valid name first, so the message must point at the second entry, index 1.
// The number 1 is refused as a combination, whereas ConstraintSpellings reads 56.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadFields,
    ::testing::Values(BadField{R"({"type": "Rigidbody", "constraints": "FreezeSideways"})",
                               "Rigidbody.constraints'", "unknown constraint 'FreezeSideways'"},
                      BadField{R"({"type": "Rigidbody", "constraints": ["FreezePositionX", 3]})",
                               "Rigidbody.constraints[1]'", "expected a constraint name"},
                      BadField{R"({"type": "Rigidbody", "constraints": 1})",
                               "Rigidbody.constraints'", "combination"},
                      BadField{R"({"type": "Rigidbody", "mass": "heavy"})", "Rigidbody.mass'",
                               "expected a number"},
                      BadField{R"({"type": "SphereCollider", "radius": [1]})",
                               "SphereCollider.radius'", "expected a number"},
                      BadField{R"({"type": "BoxCollider", "size": [1, 2]})", "BoxCollider.size'",
                               "expected an array of 3 numbers"},
                      BadField{R"({"type": "SphereCollider", "material": {"friction": 1}})",
                               "SphereCollider.material.friction'", "unknown field"}),
    [](const auto& info) {
      // Case names must be unique, and neither part is so alone: "Rigidbody.constraints'" and
      // "expected a number" both occur twice.
      return testing_support::CaseName(std::string(info.param.where) + " " + info.param.what);
    });

// Odd values that files may hold still make a sane body, with a warning where it matters.
TEST_F(PhysicsData, OddValuesStaySafe) {
  engine::GameObject& o = Build(R"({"name": "Ball", "position": [0, 1, 0], "components": [
      {"type": "Rigidbody", "mass": -3},
      {"type": "SphereCollider", "radius": -0.5}]})");
  Box("Floor", {0, -0.1f, 0}, {4, 0.2f, 4});
  Steps(100);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "Rigidbody on 'Ball': mass"));
  // The radius of -0.5 acts by its size: the ball falls from 1 and rests with its centre 0.5 above
  // the floor.
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace physics_test
