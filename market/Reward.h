#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Fields.h"
#include "platform/ui/Sprite.h"

class BallType;

namespace engine {
class Image;
class Label;
class ReadContext;
}  // namespace engine

// The kinds of reward the game pays; a challenge's data names one by these words. Each kind
// has its look and its payment in Reward, and nowhere else: the switches there have no
// default, so a kind added here is a compile error until it says how it shows and pays.
enum class RewardType : int32_t { Coin = 0, Ball = 1 };

template <>
struct engine::EnumNames<RewardType> {
  static constexpr std::array names{"Coin", "Ball"};
};

// One reward: coins or a ball skin. The challenges, the chests, the win popup, the skin offer
// and the bot all show it, pay it and name it through this type.
class Reward {
 public:
  RewardType kind = RewardType::Coin;
  int32_t amount = 0;                    // coins
  std::shared_ptr<const BallType> ball;  // the skin granted

  static Reward Coins(int32_t amount);
  static Reward Ball(std::shared_ptr<const BallType> ball);

  // Where a label puts the coin sign: "<sprite=0>150" on the challenge list's rows,
  // "150 <sprite=0>" on the popups, "50  <sprite=0>" on an opened chest.
  enum class Layout { SignFirst, AmountFirst, AmountThenWideGap };

  // Whether the reward shows as a picture (a skin's icon) rather than as text.
  bool ShowsAsPicture() const;
  // The picture, when it shows as one and has it; null otherwise.
  const engine::Sprite* Picture() const;
  // The rich text of a reward shown as text; empty for one shown as a picture.
  std::string Text(Layout layout) const;
  // A place with a picture and a label for a reward: the one that fits is shown and filled in,
  // the other hidden. Either may be missing from its template.
  void ShowOn(engine::Image* picture, engine::Label* text, Layout layout) const;
  // Plain words for the bot's lines: "150 coins", "ball 7" (-1 for a skin that is not there).
  std::string Words() const;

  // Pays the reward in one store commit, logged as a payment for `reason` (a reason word of
  // Payments). A skin already owned is not granted again. Inside a caller's transaction it
  // joins that commit, with whatever the caller stores beside it.
  void Pay(const char* reason) const;

  // Refuses a reward that could not be paid, naming the data field at fault: `amountField` and
  // `ballField` are the fields that hold it in `owner`'s data ("a challenge"), which pays at
  // most `mostCoins` coins.
  void CheckData(engine::ReadContext& ctx, const char* owner, const char* amountField,
                 const char* ballField, int32_t mostCoins) const;
};
