/*
 * Settles, by switching on the reward's kind, how it looks, reads and pays and whether its data is
 * valid; coins use only amount and a skin only ball. ShowOn draws on ShowsAsPicture, Picture and
 * Text, so the picture and the label are never switched on together. Pay leaves the amount
 * unchecked: its bounds are held in CheckData.
 */
#include "market/Reward.h"

#include <utility>

#include "foundation/Payments.h"
#include "market/BallType.h"
#include "platform/FieldReader.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

Reward Reward::Coins(int32_t amount) {
  Reward r;
  r.kind = RewardType::Coin;
  r.amount = amount;
  return r;
}

Reward Reward::Ball(std::shared_ptr<const BallType> ball) {
  Reward r;
  r.kind = RewardType::Ball;
  r.ball = std::move(ball);
  return r;
}

bool Reward::ShowsAsPicture() const {
  switch (kind) {
    case RewardType::Coin:
      return false;
    case RewardType::Ball:
      return true;
  }
  // Reached only when kind holds a number outside the enumerators; such a reward counts as text,
  // and Text gives it an empty string.
  return false;
}

const engine::Sprite* Reward::Picture() const {
  switch (kind) {
    case RewardType::Coin:
      return nullptr;
    case RewardType::Ball:
      // The pointer reaches into the shared ball, so it is good only while something keeps that
      // ball alive.
      return ball ? &ball->MarketIcon : nullptr;
  }
  return nullptr;
}

std::string Reward::Text(Layout layout) const {
  switch (kind) {
    case RewardType::Coin: {
      const std::string n = std::to_string(amount);
      switch (layout) {
        case Layout::SignFirst:
          return "<sprite=0>" + n;
        case Layout::AmountFirst:
          return n + " <sprite=0>";
        case Layout::AmountThenWideGap:
          return n + "  <sprite=0>";
      }
      return n;
    }
    case RewardType::Ball:
      return "";
  }
  return "";
}

void Reward::ShowOn(engine::Image* picture, engine::Label* text, Layout layout) const {
  const bool asPicture = ShowsAsPicture();
  if (picture) {
    picture->gameObject().SetActive(asPicture);
    if (const engine::Sprite* sprite = asPicture ? Picture() : nullptr) picture->SetSprite(*sprite);
  }
  if (text) {
    text->gameObject().SetActive(!asPicture);
    if (!asPicture) text->SetText(Text(layout));
  }
}

std::string Reward::Words() const {
  switch (kind) {
    case RewardType::Coin:
      return std::to_string(amount) + " coins";
    case RewardType::Ball:
      return "ball " + std::to_string(ball ? ball->Id : -1);
  }
  return "";
}

void Reward::Pay(const char* reason) const {
  // Open until the function returns, so that everything the chosen branch stores falls within it.
  engine::PlayerPrefs::Transaction pay;
  switch (kind) {
    case RewardType::Coin:
      Payments::Coins(amount, reason);
      return;
    case RewardType::Ball:
      if (ball) ball->Grant(reason);
      return;
  }
}

void Reward::CheckData(engine::ReadContext& ctx, const char* owner, const char* amountField,
                       const char* ballField, int32_t mostCoins) const {
  auto fail = [&ctx](const char* field, const std::string& why) {
    // The scope has to be alive while Fail runs, so that the report names the field.
    engine::FieldScope scope(ctx, field);
    ctx.Fail(why);
  };
  switch (kind) {
    case RewardType::Coin:
      // Both ends count as valid: with mostCoins 500, 1 and 500 pass while 0 and 501 are refused.
      if (amount <= 0 || amount > mostCoins) {
        fail(amountField, std::string("expected the coins ") + owner +
                              " of reward type Coin grants (1 to " + std::to_string(mostCoins) +
                              "), found " + std::to_string(amount));
      }
      return;
    case RewardType::Ball:
      if (!ball) {
        fail(ballField, std::string("missing: ") + owner +
                            " of reward type Ball needs the ball type it grants");
      }
      return;
  }
}
