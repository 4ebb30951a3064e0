#include "levelplay/BallFeedback.h"

#include <algorithm>
#include <cmath>

#include "levelplay/Ball.h"
#include "levelplay/ImpactPuff.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "sound/SoundManager.h"

namespace {

// The sphere's radius in the ball's own units: every ball template scales a unit sphere.
constexpr float kLocalRadius = 0.5f;

}  // namespace

float BallFeedback::Strength(float normalSpeed) {
  return std::clamp((normalSpeed - kClickSpeed) / 10.0f, 0.0f, 1.0f);
}

float BallFeedback::SquashAmount(float normalSpeed) {
  if (normalSpeed < kSquashSpeed) return 0;
  return 0.1f + 0.22f * std::clamp((normalSpeed - kSquashSpeed) / 10.0f, 0.0f, 1.0f);
}

float BallFeedback::AlongScale(float amount, float seconds) {
  if (seconds >= kSquashSeconds || amount <= 0) return 1;
  // A damped spring: flat at the blow, a stretch past round, settled by the end; the last
  // stretch of time eases the wobble out to exactly round.
  const float spring =
      std::exp(-seconds / 0.09f) * std::cos(2 * glm::pi<float>() * seconds / 0.26f);
  const float fade = 1 - seconds / kSquashSeconds;
  return 1 - amount * spring * fade;
}

void BallFeedback::Awake() {
  if (look) {
    lookRotation_ = look->transform().localRotation();
    lookPosition_ = look->transform().localPosition();
  }
}

void BallFeedback::OnCollisionEnter(engine::Collision& collision) {
  if (collision.contacts.empty()) return;
  // The floor takes the ball out of play with a burst of its own.
  if (collision.collider && collision.collider->CompareTag("Floor")) return;
  const engine::ContactPoint& contact = collision.contacts.front();
  const auto* other =
      collision.gameObject ? collision.gameObject->GetComponent<BallFeedback>() : nullptr;
  // A fast ball's contact may first be reported a step after it bounced, when the velocities
  // at the step's start are already the rebound's: the last two frames show how hard it came in.
  float speed = std::abs(glm::dot(collision.relativeVelocity, contact.normal));
  for (size_t i = 0; i < lastVelocities_.size(); ++i) {
    const engine::Vector3 theirs = other ? other->lastVelocities_[i] : engine::Vector3(0);
    speed = std::max(speed, std::abs(glm::dot(theirs - lastVelocities_[i], contact.normal)));
  }
  if (speed < kClickSpeed) return;

  const float squashBy = SquashAmount(speed);
  if (squashBy > 0) {
    // A new blow wins over what is left of the last one.
    const float left = amount_ > 0 ? 1 - AlongScale(amount_, age_) : 0;
    if (squashBy > left) {
      amount_ = squashBy;
      age_ = 0;
      fresh_ = true;
      const float length = glm::length(contact.normal);
      normal_ = length > 1e-4f ? contact.normal / length : engine::Vector3(0, 1, 0);
      ApplySquash();
    }
  }

  // Two balls meeting both squash, but only one of them clicks and puffs.
  if (other && other < this) return;
  const float strength = Strength(speed);
  if (SoundManager* sound = SoundManager::Instance()) sound->Impact(strength);
  if (speed >= kPuffSpeed) ImpactPuff::PlayAt(contact.point, contact.normal, strength, Tint());
}

engine::Color BallFeedback::Tint() {
  Ball* ball = GetComponent<Ball>();
  engine::MeshRenderer* renderer = ball ? ball->MeshRendererBallObject() : nullptr;
  const auto& material = renderer ? renderer->sharedMaterial() : nullptr;
  return material ? material->color() : engine::Color(1);
}

void BallFeedback::Update() {
  if (engine::Rigidbody* body = physicsBody()) {
    lastVelocities_[1] = lastVelocities_[0];
    lastVelocities_[0] = body->velocity();
  }
  if (amount_ <= 0) return;
  // The frame of the blow shows it at its flattest.
  if (fresh_) {
    fresh_ = false;
    return;
  }
  age_ += engine::Time::deltaTime();
  if (age_ >= kSquashSeconds) {
    Rest();
    return;
  }
  ApplySquash();
}

void BallFeedback::ApplySquash() {
  if (!squash) return;
  const float along = AlongScale(amount_, age_);
  // Roughly the same volume: what flattens along the blow bulges out around it.
  const float around = 1 / std::sqrt(std::max(along, 0.2f));
  // The blow's direction in the ball's own frame, which turns as the ball rolls.
  const engine::Quaternion ballTurn = transform().rotation();
  const engine::Vector3 local = glm::inverse(ballTurn) * normal_;
  const engine::Quaternion turn = engine::FromToRotation(engine::Vector3(0, 1, 0), local);
  engine::Transform& holder = squash->transform();
  holder.SetLocalRotation(turn);
  holder.SetLocalScale(engine::Vector3(around, along, around));
  // The side that hit stays where it touched: the centre moves in by what the flattening took.
  holder.SetLocalPosition(-local * (1 - along) * kLocalRadius);
  if (look) {
    look->transform().SetLocalRotation(glm::inverse(turn) * lookRotation_);
    look->transform().SetLocalPosition(lookPosition_);
  }
}

void BallFeedback::Rest() {
  fresh_ = false;
  amount_ = 0;
  age_ = 0;
  if (squash) {
    engine::Transform& holder = squash->transform();
    holder.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    holder.SetLocalScale(engine::Vector3(1));
    holder.SetLocalPosition(engine::Vector3(0));
  }
  if (look) {
    look->transform().SetLocalRotation(lookRotation_);
    look->transform().SetLocalPosition(lookPosition_);
  }
}

void BallFeedback::OnDisable() {
  // A ball handed back to the pool mid-squash comes out round next time.
  Rest();
  lastVelocities_.fill(engine::Vector3(0));
}
