#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Matrix4;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::Vector4;

// The world values worked out from the local ones all the way up, as if nothing were kept.
Matrix4 FreshWorld(const Transform& t) {
  const Matrix4 m = glm::translate(Matrix4(1.0f), t.localPosition()) *
                    glm::mat4_cast(t.localRotation()) * glm::scale(Matrix4(1.0f), t.localScale());
  return t.parent() ? FreshWorld(*t.parent()) * m : m;
}
Quaternion FreshRotation(const Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
Vector3 FreshScale(const Transform& t) {
  return t.parent() ? FreshScale(*t.parent()) * t.localScale() : t.localScale();
}
Vector3 FreshPosition(const Transform& t) {
  return t.parent() ? Vector3(FreshWorld(*t.parent()) * Vector4(t.localPosition(), 1.0f))
                    : t.localPosition();
}

// Reads every world value, so each is kept when the next change comes, and checks it is the
// one worked out afresh, to the bit.
void ExpectFresh(const std::vector<Transform*>& all) {
  for (const Transform* t : all) {
    SCOPED_TRACE(t->Path());
    EXPECT_EQ(t->localToWorldMatrix(), FreshWorld(*t));
    EXPECT_EQ(t->worldToLocalMatrix(), glm::inverse(FreshWorld(*t)));
    EXPECT_EQ(t->position(), FreshPosition(*t));
    EXPECT_EQ(t->rotation(), FreshRotation(*t));
    EXPECT_EQ(t->lossyScale(), FreshScale(*t));
  }
}

using TransformTest = testing_support::TestWorld;

// World values are kept between asks; every way a local value or a parent changes must reach
// the object and its whole branch, whether the branch's values were asked for or not.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeAboveThem) {
  Transform& root = Make("Root").transform();
  Transform& mid = Make("Mid", &root).transform();
  Transform& leaf = Make("Leaf", &mid).transform();
  Transform& other = Make("Other").transform();
  Transform& deep = Make("Deep", &leaf).transform();
  mid.SetLocalPosition({1, 2, 3});
  leaf.SetLocalScale({2, 2, 2});
  other.SetLocalPosition({-4, 0, 1});
  const std::vector<Transform*> all = {&root, &mid, &leaf, &other, &deep};

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"as built", [] {}},
      {"root moved",
       [&] {
         root.SetLocalPosition({0.5f, -1, 2});
       }},
      {"root turned",
       [&] {
         root.SetLocalRotation(engine::EulerToQuat({10, 20, 30}));
       }},
      {"root scaled",
       [&] {
         root.SetLocalScale({1, 3, 0.5f});
       }},
      {"middle turned by angles",
       [&] {
         mid.SetLocalEulerAngles({0, 45, 0});
       }},
      {"middle translated",
       [&] {
         mid.Translate({0, 0.25f, 0});
       }},
      {"middle rotated",
       [&] {
         mid.Rotate({5, 0, 15});
       }},
      {"leaf placed in the world",
       [&] {
         leaf.SetPosition({3, 3, 3});
       }},
      {"leaf turned in the world",
       [&] {
         leaf.SetRotation(engine::EulerToQuat({0, 0, 90}));
       }},
      {"leaf taken to another parent, keeping its pose", [&] { leaf.SetParent(&other, true); }},
      {"and back, taking the parent's space", [&] { leaf.SetParent(&mid, false); }},
      {"middle made a root", [&] { mid.SetParent(nullptr, true); }},
      {"root moved under the old middle", [&] { root.SetParent(&deep, false); }},
      {"the new top moved",
       [&] {
         mid.SetLocalPosition({9, 8, 7});
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    ExpectFresh(all);
  }
}

// A branch whose values were never asked for still follows a parent whose values were kept.
TEST_F(TransformTest, AChildAskedFirstAfterItsParentMovedSeesTheMove) {
  Transform& root = Make("Root").transform();
  Transform& child = Make("Child", &root).transform();
  child.SetLocalPosition({0, 1, 0});
  EXPECT_EQ(root.rotation(), Quaternion(1, 0, 0, 0));
  EXPECT_EQ(child.rotation(), Quaternion(1, 0, 0, 0));
  root.SetLocalRotation(engine::EulerToQuat({0, 0, 90}));
  EXPECT_EQ(child.rotation(), FreshRotation(child));
  EXPECT_EQ(child.position(), FreshPosition(child));
  EXPECT_NEAR(child.position().x, -1, 1e-6f);
}

}  // namespace
