#include <gtest/gtest.h>

#include <memory>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

class Shape : public Component {};
class Ball final : public Shape {};
class Crate final : public Shape {};
struct Tappable {
  virtual ~Tappable() = default;
  virtual int Tap() = 0;
};
class Lever final : public Component, public Tappable {
 public:
  int Tap() override { return 7; }
};

using ComponentLookupTest = testing_support::TestWorld;

// Lookups by type remember, per class, what each class is; the answers must be those of
// dynamic_cast whichever order the questions come in and on every object.
TEST_F(ComponentLookupTest, FindsAComponentByItsClassABaseOrAnInterface) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    GameObject& o = Make("Thing");
    Lever& lever = o.AddComponent<Lever>();
    Ball& ball = o.AddComponent<Ball>();
    EXPECT_EQ(o.GetComponent<Ball>(), &ball);
    EXPECT_EQ(o.GetComponent<Shape>(), &ball);
    EXPECT_EQ(o.GetComponent<Crate>(), nullptr);
    EXPECT_EQ(o.GetComponent<Component>(), &o.transform());
    EXPECT_EQ(o.GetComponent<Lever>(), &lever);
    Tappable* tappable = o.GetComponent<Tappable>();
    ASSERT_EQ(tappable, dynamic_cast<Tappable*>(&lever));
    EXPECT_EQ(tappable->Tap(), 7);
    EXPECT_EQ(o.GetComponents<Shape>().size(), 1u);
    EXPECT_EQ(o.GetComponents<Component>().size(), 3u);
    GameObject& child = Make("Crate", &o.transform());
    Crate& crate = child.AddComponent<Crate>();
    EXPECT_EQ(o.GetComponentsInChildren<Shape>(), (std::vector<Shape*>{&ball, &crate}));
    EXPECT_EQ(child.GetComponentInParent<Tappable>(), tappable);
    engine->DestroyImmediate(lever);
    EXPECT_EQ(o.GetComponent<Tappable>(), nullptr);
  }
}

TEST_F(ComponentLookupTest, ExtensionsOfDifferentTypesAreKeptApart) {
  struct Left {
    int value = 1;
  };
  struct Right {
    int value = 2;
  };
  EXPECT_EQ(engine->FindExtension<Left>(), nullptr);
  engine->SetExtension(std::make_unique<Right>());
  engine->SetExtension(std::make_unique<Left>());
  EXPECT_EQ(engine->FindExtension<Left>()->value, 1);
  EXPECT_EQ(engine->FindExtension<Right>()->value, 2);
  engine->SetExtension(std::make_unique<Left>(Left{3}));
  EXPECT_EQ(engine->FindExtension<Left>()->value, 3);
}

}  // namespace
