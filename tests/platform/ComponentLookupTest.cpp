#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Objects.h"
#include "platform/Transform.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

class Shape : public Component {};
class Ball final : public Shape {};
class Crate final : public Shape {};
class Latecomer final : public Shape {};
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

// What the walk over every object in hierarchy order finds, the answer searches by type must give.
template <class T>
std::vector<T*> Walked(const Engine& e, bool includeInactive) {
  std::vector<T*> out;
  e.VisitObjects(
      [&](GameObject& o) {
        for (T* c : o.GetComponents<T>()) out.push_back(c);
        return true;
      },
      includeInactive);
  return out;
}

template <class T>
void ExpectFoundAsWalked(const Engine& e) {
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(inactive ? "inactive included" : "active only");
    const std::vector<T*> walked = Walked<T>(e, inactive);
    EXPECT_EQ(e.FindObjectsOfType<T>(inactive), walked);
    T* first = walked.empty() ? nullptr : walked.front();
    EXPECT_EQ(e.FindObjectOfType<T>(inactive), first);
    EXPECT_EQ(engine::FindObjectOfType<T>(inactive), first);
  }
}

// Searches by type look only at the components of the classes asked for, and must still answer
// in the walk's order through every change of the hierarchy: scenes (objects kept across loads
// come last), roots, pre-order children, the components of one object, inactive branches,
// components added, destroyed or waiting for destruction, objects moved or freed.
TEST_F(ComponentLookupTest, SearchesByTypeAnswerAsTheWalkOverEveryObject) {
  GameObject& kept = Make("Kept");
  kept.AddComponent<Ball>();
  GameObject::DontDestroyOnLoad(kept);
  GameObject& a = Make("A");
  Ball& aBall = a.AddComponent<Ball>();
  GameObject& a1 = Make("A1", &a.transform());
  a1.AddComponent<Crate>();
  a1.AddComponent<Ball>();
  GameObject& a2 = Make("A2", &a.transform());
  a2.AddComponent<Lever>();
  GameObject& deep = Make("Deep", &a1.transform());
  deep.AddComponent<Ball>();
  GameObject& b = Make("B");
  b.AddComponent<Crate>();
  Ball& bBall = b.AddComponent<Ball>();
  b.AddComponent<Lever>();

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"as built", [] {}},
      {"a branch switched off", [&] { a1.SetActive(false); }},
      {"switched on again, roots and children reordered",
       [&] {
         a1.SetActive(true);
         b.transform().SetAsFirstSibling();
         a2.transform().SetSiblingIndex(0);
       }},
      {"a root moved under a child", [&] { b.transform().SetParent(&a1.transform()); }},
      {"a component waiting for destruction", [&] { engine->Destroy(aBall); }},
      {"destroyed at the frame's end", [&] { Step(); }},
      {"destroyed at once", [&] { engine->DestroyImmediate(bBall); }},
      {"a component added to a live object", [&] { a2.AddComponent<Ball>(); }},
      {"an object moved to the kept scene", [&] { GameObject::DontDestroyOnLoad(a); }},
      {"a branch freed", [&] { engine->DestroyImmediate(a1); }},
      {"a fresh object", [&] { Make("C").AddComponent<Crate>(); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    ExpectFoundAsWalked<Ball>(*engine);
    ExpectFoundAsWalked<Shape>(*engine);
    ExpectFoundAsWalked<Crate>(*engine);
    ExpectFoundAsWalked<Lever>(*engine);
    ExpectFoundAsWalked<Tappable>(*engine);
    ExpectFoundAsWalked<Transform>(*engine);
  }
  EXPECT_EQ(engine->FindObjectsOfType<Ball>().size(), 2u);  // the first kept one and the added one
}

// A class whose every component was gone before any search asked about it is asked again once
// a component of it comes back.
TEST_F(ComponentLookupTest, AClassFirstSeenEmptyIsFoundWhenItsComponentsComeBack) {
  GameObject& o = Make("Thing");
  engine->DestroyImmediate(o.AddComponent<Latecomer>());
  EXPECT_EQ(engine->FindObjectOfType<Shape>(), nullptr);
  Latecomer& back = o.AddComponent<Latecomer>();
  EXPECT_EQ(engine->FindObjectOfType<Shape>(), &back);
  ExpectFoundAsWalked<Shape>(*engine);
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
