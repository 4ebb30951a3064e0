/*
 * Takes one chest from its closed look through a single opening to the display of what it held. A
 * tap needs a key counted by the popup; it switches the look and raises OnChessOpen, whose handler
 * in the popup takes the key, picks the content, calls back into ShowReward and pays. Init has to
 * run before each reuse, as nothing else here clears isOpen.
 */
#include "rewards/ChessItem.h"

#include <string>

#include "foundation/EffectPooler.h"
#include "foundation/HapticManager.h"
#include "platform/Transform.h"
#include "rewards/PopupChess.h"
#include "sound/SoundManager.h"

using ZintGames::Haptic::HapticManager;
using ZintGames::Haptic::HapticTypes;

void ChessItem::Init() {
  isOpen = false;
  if (chessLock) chessLock->SetActive(true);
  if (chessUnlock) chessUnlock->SetActive(false);
  if (coinGroup) coinGroup->SetActive(false);
  if (ballIcon) ballIcon->gameObject().SetActive(false);
}

void ChessItem::OnSetParent() {
  if (EffectPooler* pool = EffectPooler::Instance())
    transform().SetParent(&pool->transform(), true);
}

void ChessItem::OnOpenClick() {
  // An opened chest has paid already. Its opened look also covers its button, so a tap there
  // never arrives; this keeps every other way of pressing it from paying twice.
  if (isOpen) return;
  // The count drops inside OnChessOpen below, so with one key left this tap sees 1 and passes, and
  // the next sees 0 and is refused.
  if (!PopupChess || PopupChess->KeyNumber() <= 0) {
    HapticManager::Haptic(HapticTypes::Failure);
    PlayNotUnlockableAnimation();
    return;
  }
  if (effectOpen) {
    effectOpen->Stop();
    effectOpen->Play();
  }
  // Set before the event, so a press arriving while its handler runs returns at the top.
  isOpen = true;
  Play(chestAnimation, kUnlock);
  if (chessUnlock) chessUnlock->SetActive(true);
  OnChessOpen.Invoke(*this);
  StartCoroutine(OpenChestAudio());
}

engine::Routine ChessItem::OpenChestAudio() {
  // The success buzz comes 0.2 s after the opening, the sound at 0.5 s (0.2 + 0.3).
  co_await engine::WaitForSeconds{0.2f};
  HapticManager::Haptic(HapticTypes::Success);
  co_await engine::WaitForSeconds{0.3f};
  if (SoundManager* sound = SoundManager::Instance()) sound->OpenChest();
}

void ChessItem::Play(const engine::Ref<engine::Animation>& player, const char* clip) {
  if (!player) return;
  // A clip asked for again starts over, as a tap on a refusing chest should.
  player->Stop();
  player->Play(clip);
}

void ChessItem::PlayAppearAnimation() {
  Play(chestAnimation, kAppear);
}

void ChessItem::PlayIdleAnimation() {
  Play(chestAnimation, kIdle);
}

void ChessItem::PlayNotUnlockableAnimation() {
  Play(chestAnimation, kNotUnlockable);
}

void ChessItem::ShowReward(const Reward& reward) {
  if (reward.ShowsAsPicture()) {
    // With no picture to give, nothing is shown; the coin text is not a fallback.
    if (const engine::Sprite* picture = reward.Picture()) SetBallIcon(*picture);
    return;
  }
  if (coinAmountText) coinAmountText->SetText(reward.Text(Reward::Layout::AmountThenWideGap));
  if (coinGroup) coinGroup->SetActive(true);
  if (coinGroupAnimation) coinGroupAnimation->Play();
}

void ChessItem::SetCoin(int coin) {
  ShowReward(Reward::Coins(coin));
}

void ChessItem::SetBallIcon(const engine::Sprite& icon) {
  if (!ballIcon) return;
  ballIcon->SetSprite(icon);
  ballIcon->gameObject().SetActive(true);
  if (ballAnimation) ballAnimation->Play();
}
