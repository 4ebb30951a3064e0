#pragma once
#include <vector>

#include "foundation/PopupBase.h"
#include "platform/Ref.h"
#include "platform/Template.h"
#include "platform/Transform.h"

namespace engine {
class Button;
class Image;
class Label;
}  // namespace engine

// The level select, reached from the start screen (and from the HUD during a replay): the
// levels won so far and the next, by number, a page of them at a time. A won level is played
// again without touching the stored progress or paying again; the next is the stored level.
class PopupLevelSelect : public ZintGames::Popup::PopupBase {
 public:
  static constexpr int kPerPage = 20;

  // Holds the page's buttons, made from the template when the popup is set up.
  engine::Ref<engine::Transform> grid;
  engine::TemplateRef levelButtonTemplate;
  engine::Ref<engine::Label> pageText;
  engine::Ref<engine::Button> previousButton;
  engine::Ref<engine::Button> nextButton;
  // The looks of a won level's button and of the next one.
  engine::Color wonColor{0.098f, 0.71f, 0.9f, 1};
  engine::Color nextColor{1, 0.76f, 0.18f, 1};

  template <class F>
  static void Fields(F& f) {
    ZintGames::Popup::PopupBase::Fields(f);
    f.Field("grid", &PopupLevelSelect::grid);
    f.Field("levelButtonTemplate", &PopupLevelSelect::levelButtonTemplate);
    f.Field("pageText", &PopupLevelSelect::pageText);
    f.Field("previousButton", &PopupLevelSelect::previousButton);
    f.Field("nextButton", &PopupLevelSelect::nextButton);
    f.Field("wonColor", &PopupLevelSelect::wonColor);
    f.Field("nextColor", &PopupLevelSelect::nextColor);
    f.Method("Init", &PopupLevelSelect::Init);
    f.Method("OnPreviousClick", &PopupLevelSelect::OnPreviousClick);
    f.Method("OnNextClick", &PopupLevelSelect::OnNextClick);
    f.Method("OnCloseClick", &PopupLevelSelect::OnCloseClick);
  }

  // Makes the page's buttons and opens the page of the next level.
  void Init();
  void ShowPage(int page);
  int Page() const { return page_; }
  int Pages() const;
  // Levels offered: every won one and the next.
  int Levels() const { return levels_; }

  void OnPreviousClick();
  void OnNextClick();
  void OnCloseClick();

 private:
  // Plays `level` (from 0) and closes.
  void Choose(int level);

  std::vector<engine::Ref<engine::Button>> buttons_;
  int levels_ = 1;
  int page_ = 0;
};
