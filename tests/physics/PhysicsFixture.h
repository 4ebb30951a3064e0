/*
 * Gives physics tests a running engine with a physics world, builders for boxes, balls and a
 * walled container, and a component that logs contacts. A test builds its scene, adds a Recorder
 * where it wants to watch callbacks, calls Steps, then reads the log or the bodies. The builders
 * return the object by reference, so a test can go on to change its layer, trigger flag or body.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

// Writes down every contact and trigger callback its object receives.
class Recorder : public engine::Component {
 public:
  struct Entry {
    bool trigger;
    std::string otherName;
    std::string otherTag;
    bool otherHasBody;
    engine::Vector3 relativeVelocity;
    engine::Vector3 firstNormal;
    int contactCount;
  };
  bool WantsFrameUpdates() const override { return false; }
  void OnCollisionEnter(engine::Collision& c) override {
    // Names, tags and vectors are copied during the callback, so an entry can be read after the
    // other object is destroyed. Without contact points the normal is logged as zero.
    entries.push_back(
        {false, c.gameObject ? c.gameObject->name : "<gone>",
         c.collider ? c.collider->tag() : "<gone>", c.rigidbody != nullptr, c.relativeVelocity,
         c.contactCount() > 0 ? c.GetContact(0).normal : engine::Vector3(0), c.contactCount()});
  }
  void OnTriggerEnter(engine::Collider& other) override {
    entries.push_back({true, other.name(), other.tag(), other.attachedRigidbody() != nullptr,
                       engine::Vector3(0), engine::Vector3(0), 0});
  }
  int Count(const std::string& otherName, bool trigger) const {
    int n = 0;
    // Each comparison adds 0 or 1, so name and kind must both match.
    for (const Entry& e : entries) n += e.otherName == otherName && e.trigger == trigger;
    return n;
  }
  std::vector<Entry> entries;
};

// A running engine with its physics world; frames are one fixed step long.
class PhysicsTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    engine::InstallPhysics(*engine);
    engine::RegisterPhysicsTypes();
  }

  void Steps(int count) { Step(count, engine::Time::fixedDeltaTime()); }
  engine::PhysicsWorld& world() { return *engine::PhysicsWorld::Current(); }

  engine::GameObject& Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                          engine::Transform* parent = nullptr) {
    engine::GameObject& o = Make(name, parent);
    // This is a world position even under a parent.
    o.transform().SetPosition(position);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
  }

  engine::GameObject& Ball(const std::string& name, engine::Vector3 position, float radius = 0.5f,
                           engine::Transform* parent = nullptr) {
    engine::GameObject& o = Make(name, parent);
    o.transform().SetPosition(position);
    o.AddComponent<engine::SphereCollider>().SetRadius(radius);
    // Unlike Box, this adds a body, so a ball falls unless made kinematic.
    o.AddComponent<engine::Rigidbody>();
    return o;
  }

  // A closed box of walls around the origin: floor top at y = 0, inner width `w`, depth `d`.
  void Container(float w, float d, float h = 4, float t = 0.2f) {
    // With w = d = 2 and t = 0.2 the floor is 2.4 wide, and the left wall, centred at x = -1.1,
    // has its inner face at -1. The side walls cover the corners and the back and front fit
    // between them, so walls do not overlap.
    Box("Floor", {0, -t / 2, 0}, {w + 2 * t, t, d + 2 * t});
    Box("Left", {-(w + t) / 2, h / 2, 0}, {t, h, d + 2 * t});
    Box("Right", {(w + t) / 2, h / 2, 0}, {t, h, d + 2 * t});
    Box("Back", {0, h / 2, (d + t) / 2}, {w, h, t});
    Box("Front", {0, h / 2, -(d + t) / 2}, {w, h, t});
  }

  static engine::Rigidbody& Body(engine::GameObject& o) {
    // The object must carry a Rigidbody, since the lookup result is dereferenced unchecked.
    return *o.GetComponent<engine::Rigidbody>();
  }
};

}  // namespace physics_test
