#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshLibrary.h"
#include "platform/ui/Sprite.h"

// How the player gets a ball skin.
enum class UnlockType { Default, Coin, Video, Follow };

// A ball skin's place in the market, derived from the store on every read.
enum class MarketState { Selected, Unlocked, Buy, Watch, Follow };

template <>
struct engine::EnumNames<UnlockType> {
  static constexpr std::array names{"Default", "Coin", "Video", "Follow"};
};
template <>
struct engine::EnumNames<MarketState> {
  static constexpr std::array names{"Selected", "Unlocked", "Buy", "Watch", "Follow"};
};

// What the balls of one kind wear in a skin. It sits at namespace level (BallType::SkinData
// names it too) so that code which only passes skins around can declare it without the market.
struct SkinData {
  std::shared_ptr<engine::Mesh> mesh;
  std::shared_ptr<engine::Material> material;

  template <class F>
  static void Fields(F& f) {
    f.Field("mesh", &SkinData::mesh);
    f.Field("material", &SkinData::material);
  }
};

// One skin for every ball of the game: a mesh and material per ball kind, and how it is
// unlocked. A read-only data asset (data/skins/NAME.json); what the player has done with it
// lives in the settings store under keys made from its Id, so one shared copy serves everyone.
class BallType {
 public:
  using SkinData = ::SkinData;

  // The four ball kinds, "Ball0" to "Ball3", index the skin entries.
  static constexpr size_t kBallKinds = 4;
  static constexpr int kMaxPrice = 1000000;
  static constexpr int kMaxVideoWatchPrice = 1000;

  engine::Sprite MarketIcon;
  // Entry i dresses the balls of key "Ball<i>".
  std::vector<SkinData> SkinDatas;
  int Price = 0;
  int VideoWatchPrice = 0;
  int Id = 0;
  // What the player calls it, shown when it is won.
  std::string Name;
  ::UnlockType UnlockType = ::UnlockType::Default;
  // Whether the level palette tints this skin's materials.
  bool isColor = true;
  // Whether the ball's solid inner part shows.
  bool isSolid = false;

  template <class F>
  static void Fields(F& f) {
    f.Field("MarketIcon", &BallType::MarketIcon);
    f.Field("SkinDatas", &BallType::SkinDatas);
    f.Field("Price", &BallType::Price);
    f.Field("VideoWatchPrice", &BallType::VideoWatchPrice);
    f.Field("Id", &BallType::Id);
    f.Field("Name", &BallType::Name);
    f.Field("UnlockType", &BallType::UnlockType);
    f.Field("isColor", &BallType::isColor);
    f.Field("isSolid", &BallType::isSolid);
    // Reading data (not listing methods): refuse a skin that would leave balls undressed.
    if constexpr (requires { f.obj.CheckData(f.ctx); }) f.obj.CheckData(f.ctx);
  }
  // Fails the read, naming the field, when the skin cannot dress every ball kind or its Id
  // would read as "nothing chosen".
  void CheckData(engine::ReadContext& ctx) const;

  MarketState State() const;
  bool IsUnlocked() const;
  // The one test of the badge, the market row and the buy: the balance holds the whole price.
  // A fraction short is short, so a buy can never take the balance below zero, and the coin
  // counter, which shows the whole coins held, agrees.
  bool CanAfford() const;
  int WatchedVideos() const;
  // The count lives in the store, so the shared asset itself never changes.
  void SetWatchedVideos(int value) const;
  void UnlockBall() const;
  // Unlocks the skin as a grant to the player, logged as a payment for `reason` (a reason word
  // of Payments) once the unlock is committed.
  void Grant(const char* reason) const;

 private:
  std::string unlockedKey() const;
  std::string watchedVideoKey() const;
};

// A ball type named by data: "skins/NAME" for data/skins/NAME.json, shared by every reader
// within one run, or an object of ball-type fields for one of its own.
template <>
struct engine::Codec<std::shared_ptr<const BallType>> {
  static void Read(const Json& j, std::shared_ptr<const BallType>& v, ReadContext& ctx);
};
