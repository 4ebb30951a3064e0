/*
 * Polls AdManager on a repeating timer while enabled and sets the faces' colours and the label to
 * match.
 */
#include "ads/VideoButtonLook.h"

#include "ads/AdManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

void VideoButtonLook::OnEnable() {
  CheckVideoReady();
  // Drops a timer still running from before, so that enabling again does not leave two.
  CancelInvoke(kCheckVideoReady);
  InvokeRepeating(kCheckVideoReady, 0.2f, 0.2f);
}

void VideoButtonLook::OnDisable() {
  CancelInvoke(kCheckVideoReady);
}

void VideoButtonLook::CheckVideoReady() {
  AdManager* ads = AdManager::Instance();
  Show(ads && ads->IsRewardedVideoReady());
}

void VideoButtonLook::Show(bool videoReady) {
  // Colours are captured when the counts differ, as at the first Show with faces. An empty face
  // gets a filler entry, which keeps the indices aligned.
  if (authored.size() != faces.size()) {
    authored.clear();
    for (const auto& face : faces) authored.push_back(face ? face->color() : engine::Color(1));
  }
  showsNoVideo = !videoReady;
  for (size_t i = 0; i < faces.size(); ++i) {
    engine::Image* face = faces[i].Get();
    if (!face) continue;
    // Greying starts from the captured colour, not the current one: 0.8 becomes 0.4 and stays 0.4
    // at the next check instead of sinking to 0.2. Alpha is kept.
    const engine::Color& own = authored[i];
    face->SetColor(videoReady ? own
                              : engine::Color(own.x * 0.5f, own.y * 0.5f, own.z * 0.5f, own.w));
  }
  if (noVideoText) noVideoText->gameObject().SetActive(!videoReady);
}
