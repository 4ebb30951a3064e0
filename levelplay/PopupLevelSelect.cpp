/*
 * Offers the won levels and the next one as numbered buttons, one page at a time. Init counts the
 * levels from the stored progress and makes the buttons once; ShowPage then refills those same
 * buttons for whichever page is asked for. A press ends in Choose, which closes the popup before
 * telling LevelManager what to play.
 */
#include "levelplay/PopupLevelSelect.h"

#include <algorithm>
#include <string>

#include "foundation/UserDataManager.h"
#include "levelplay/LevelManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

void PopupLevelSelect::Init() {
  const UserDataManager* user = UserDataManager::Instance();
  // Levels count from 0: a stored level of 20 gives 21 on offer, and missing user data still gives
  // one.
  levels_ = std::max(0, user ? user->CurrentLevel() : 0) + 1;
  if (grid && levelButtonTemplate && buttons_.empty()) {
    for (int i = 0; i < kPerPage; ++i) {
      engine::GameObject& made = engine::Instantiate(*levelButtonTemplate, grid.Get());
      auto* button = made.GetComponent<engine::Button>();
      if (!button) {
        engine::Log::Error("PopupLevelSelect: the level button template '" +
                           levelButtonTemplate.name() + "' has no Button");
        engine::DestroyImmediate(made);
        break;
      }
      buttons_.emplace_back(button);
    }
  }
  ShowPage((levels_ - 1) / kPerPage);
}

int PopupLevelSelect::Pages() const {
  // Rounds up: 20 levels fill one page, 21 need two.
  return (levels_ + kPerPage - 1) / kPerPage;
}

void PopupLevelSelect::ShowPage(int page) {
  // levels_ is at least 1 once Init has run, so the upper bound never drops below 0.
  page_ = std::clamp(page, 0, Pages() - 1);
  const int next = levels_ - 1;
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    engine::Button* button = buttons_[static_cast<size_t>(i)].Get();
    if (!button) continue;
    const int level = page_ * kPerPage + i;
    engine::GameObject& o = button->gameObject();
    // Buttons are reused between pages, so a listener left here would also choose the earlier
    // page's level.
    button->onClick.RemoveAllListeners();
    o.SetActive(level < levels_);
    if (level >= levels_) continue;
    if (auto* label = o.GetComponentInChildren<engine::Label>(true)) {
      label->SetText(std::to_string(level + 1));
    }
    if (auto* face = o.GetComponent<engine::Image>())
      face->SetColor(level == next ? nextColor : wonColor);
    // The won levels carry a tick; the next one is still to win.
    if (o.transform().childCount() > 1) {
      o.transform().GetChild(1).gameObject().SetActive(level != next);
    }
    button->onClick.AddListener(this, [this, level] { Choose(level); });
  }
  if (pageText) {
    pageText->SetText(std::to_string(page_ + 1) + " / " + std::to_string(Pages()));
    pageText->gameObject().SetActive(Pages() > 1);
  }
  if (previousButton) previousButton->gameObject().SetActive(page_ > 0);
  if (nextButton) nextButton->gameObject().SetActive(page_ + 1 < Pages());
}

void PopupLevelSelect::OnPreviousClick() {
  ShowPage(page_ - 1);
}

void PopupLevelSelect::OnNextClick() {
  ShowPage(page_ + 1);
}

void PopupLevelSelect::OnCloseClick() {
  Close(0);
}

void PopupLevelSelect::Choose(int level) {
  LevelManager* manager = LevelManager::Instance();
  // The popup is gone after this; the level is built once nothing covers it.
  Close(0);
  if (!manager) return;
  const UserDataManager* user = UserDataManager::Instance();
  // The stored level is reached by ending any replay, not by replaying it; without user data the
  // choice is a replay.
  if (user && level >= user->CurrentLevel()) {
    manager->EndReplay();
  } else {
    manager->ReplayLevel(level);
  }
}
