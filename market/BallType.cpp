/*
 * Keeps what the player has done with a ball skin and reads skins from data. The skin object stays
 * as it was read: ownership and watched videos live in PlayerPrefs under keys built from its Id,
 * and State and IsUnlocked look them up again on each call. State also weighs the selection held
 * by UserDataManager. CheckData refuses values the other methods rely on not meeting, such as a
 * negative Id.
 */
#include "market/BallType.h"

#include "foundation/Payments.h"
#include "foundation/UserDataManager.h"
#include "foundation/ZintUserDataManager.h"
#include "platform/AssetDatabase.h"
#include "platform/Log.h"
#include "platform/Store.h"

void BallType::CheckData(engine::ReadContext& ctx) const {
  // Only too few entries are refused; a fifth would pass here and still be checked by the loop
  // below.
  if (SkinDatas.size() < kBallKinds) {
    engine::FieldScope field(ctx, "SkinDatas");
    ctx.Fail("needs an entry for each of the four ball kinds (Ball0 to Ball3), found " +
             std::to_string(SkinDatas.size()));
  }
  for (size_t i = 0; i < SkinDatas.size(); ++i) {
    const SkinData& skin = SkinDatas[i];
    if (skin.mesh && skin.material) continue;
    engine::FieldScope field(ctx, "SkinDatas");
    engine::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
    // With both parts missing the mesh is named; an entry 2 that has a mesh but no material is
    // reported under SkinDatas, [2], material.
    engine::FieldScope part(ctx, skin.mesh ? "material" : "mesh");
    ctx.Fail("missing: every skin entry needs a mesh and a material");
  }
  if (Id < 0) {
    engine::FieldScope field(ctx, "Id");
    // The stored selection uses -1 for "nothing chosen yet", so a negative Id could never be
    // the ball in use.
    ctx.Fail("expected 0 or more, found " + std::to_string(Id));
  }
  // A negative price would pay the buyer; prices past these are no price a player meets.
  if (Price < 0 || Price > kMaxPrice) {
    engine::FieldScope field(ctx, "Price");
    ctx.Fail("expected 0 to " + std::to_string(kMaxPrice) + " coins, found " +
             std::to_string(Price));
  }
  if (VideoWatchPrice < 0 || VideoWatchPrice > kMaxVideoWatchPrice) {
    engine::FieldScope field(ctx, "VideoWatchPrice");
    ctx.Fail("expected 0 to " + std::to_string(kMaxVideoWatchPrice) + " videos, found " +
             std::to_string(VideoWatchPrice));
  }
}

MarketState BallType::State() const {
  UserDataManager* data = UserDataManager::Instance();
  const int selected = data ? data->SelectedBall() : -1;
  // With nothing chosen yet (-1) a Default skin counts as the one in use. This test comes before
  // IsUnlocked because the skin in use would otherwise show as merely Unlocked.
  if (selected == Id || (selected == -1 && UnlockType == ::UnlockType::Default)) {
    return MarketState::Selected;
  }
  if (IsUnlocked()) return MarketState::Unlocked;
  // Only locked skins get here; Default ones have returned above, since IsUnlocked is true for
  // them.
  switch (UnlockType) {
    case ::UnlockType::Coin:
      return MarketState::Buy;
    case ::UnlockType::Video:
      return MarketState::Watch;
    case ::UnlockType::Follow:
      return MarketState::Follow;
    default:
      engine::Log::Error("Unknown state in BallType.State, assuming it is unlocked...");
      return MarketState::Unlocked;
  }
}

bool BallType::IsUnlocked() const {
  // A key never written reads as 0, so a skin starts out locked; Default skins need no entry.
  return UnlockType == ::UnlockType::Default || engine::PlayerPrefs::GetInt(unlockedKey(), 0) == 1;
}

bool BallType::CanAfford() const {
  auto* data = ZintGames::Obsolete::ZintUserDataManager::Instance();
  // With no data manager the balance is 0, so only a skin priced 0 passes.
  const double balance = data ? data->Currency() : 0.0;
  return balance >= Price;
}

int BallType::WatchedVideos() const {
  return engine::PlayerPrefs::GetInt(watchedVideoKey(), 0);
}

void BallType::SetWatchedVideos(int value) const {
  engine::PlayerPrefs::SetInt(watchedVideoKey(), value);
}

void BallType::UnlockBall() const {
  engine::PlayerPrefs::SetInt(unlockedKey(), 1);
}

void BallType::Grant(const char* reason) const {
  // A skin already owned (a challenge's prize ball bought before it was won) gains nothing, and
  // the ledger lists only what reached the player.
  if (IsUnlocked()) return;
  engine::PlayerPrefs::Transaction grant;
  UnlockBall();
  Payments::BallGranted(Id, reason);
}

std::string BallType::unlockedKey() const {
  // Id 7 gives UnlockedBall7. The player's store holds these keys, so changing the prefix or a
  // skin's Id loses the ownership saved under the old one.
  return "UnlockedBall" + std::to_string(Id);
}

std::string BallType::watchedVideoKey() const {
  return "WatchedBall" + std::to_string(Id);
}

void engine::Codec<std::shared_ptr<const BallType>>::Read(const Json& j,
                                                          std::shared_ptr<const BallType>& v,
                                                          ReadContext& ctx) {
  if (j.is_object()) {
    auto ball = std::make_shared<BallType>();
    ReadFields(j, *ball, ctx);
    v = std::move(ball);
    return;
  }
  if (!j.is_string() || j.get<std::string>().empty()) {
    ctx.Fail("expected a ball type (\"skins/NAME\") or an object of ball-type fields");
  }
  const std::string path = j.get<std::string>();
  // Checked before the load; two dots are refused anywhere, even inside a name such as skins/a..b.
  if (path.find("..") != std::string::npos) ctx.Fail("a ball type may not leave the data folder");
  try {
    v = CurrentAssets().LoadAsset<BallType>(path);
  } catch (const DataError& e) {
    ctx.Fail("cannot use ball type '" + path + "': " + e.what());
  }
}
