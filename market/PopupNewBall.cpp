/*
 * Shows a skin just won on a turning model and lets the player use it now or leave it for later.
 * Init sets the name, buttons, mesh and material; Update then turns the model. Both buttons close
 * the popup, and the use button first selects the skin through MarketManager.
 */
#include "market/PopupNewBall.h"

#include "market/BallType.h"
#include "market/MarketManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

void PopupNewBall::Init(std::shared_ptr<const BallType> won) {
  ball = std::move(won);
  if (!ball) return;
  if (nameText) nameText->SetText(ball->Name);
  MarketManager* market = MarketManager::Instance();
  const auto current = market ? market->CurrentBall() : nullptr;
  const bool inUse = current && current->Id == ball->Id;
  if (laterButton) laterButton->gameObject().SetActive(!inUse);
  // Alone, USE IT takes the middle of the room the two buttons share.
  if (inUse && useButton) {
    if (auto* rect = useButton->gameObject().GetComponent<engine::RectTransform>()) {
      rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2(0, -80));
    }
  }
  if (!ballModel || ball->SkinDatas.empty()) return;
  // The largest kind's look: the one a skin shows best on.
  const BallType::SkinData& skin = ball->SkinDatas.back();
  if (auto* filter = ballModel->GetComponent<engine::MeshFilter>())
    filter->SetSharedMesh(skin.mesh);
  if (auto* renderer = ballModel->GetComponent<engine::MeshRenderer>()) {
    renderer->SetSharedMaterial(skin.material);
    if (ball->isColor) {
      if (const auto& material = renderer->material()) material->SetColor(showColor);
    }
  }
  // The model's first child is taken as the solid inner part; a model without children is left
  // alone.
  if (ballModel->transform().childCount() > 0) {
    ballModel->transform().GetChild(0).gameObject().SetActive(ball->isSolid);
  }
}

void PopupNewBall::Update() {
  if (!ballModel) return;
  // On real time: it turns on under a pause too.
  turn += kTurnDegrees * engine::Time::unscaledDeltaTime();
  // Keeps the angle below 360: 359 plus 3 becomes 2. One subtraction is enough while a frame turns
  // the model by less than a full circle.
  if (turn >= 360) turn -= 360;
  ballModel->transform().SetLocalEulerAngles(engine::Vector3(kTiltDegrees, turn, 0));
}

void PopupNewBall::OnUseClick() {
  if (ball) {
    if (MarketManager* market = MarketManager::Instance()) {
      const auto current = market->CurrentBall();
      // Selecting the skin already in use would write the store and notify listeners for no
      // change.
      if (!current || current->Id != ball->Id) market->SelectBall(ball->Id);
    }
  }
  Close(0);
}

void PopupNewBall::OnLaterClick() {
  Close(0);
}
