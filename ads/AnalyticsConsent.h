#pragma once
#include <optional>
#include <string>

// Whether the game may send analytics and ad attribution events. Nothing is sent until the
// player has allowed it: the consent popup asks on the first start, the settings' ANALYTICS
// toggle changes the answer later, and the answer is stored with the player's data. Rewarded
// videos do not depend on it.
//
// A run can answer for the player (`--consent accept|decline`): such an answer holds for that
// run only and is not stored, until the player answers for themselves in it.
class AnalyticsConsent {
 public:
  enum class Mode { Ask, Accept, Decline };

  // How the running engine answers; without a call, a headless engine (a test, a bot) accepts
  // and one with a window asks.
  static void SetMode(Mode mode);
  static Mode CurrentMode();
  // "ask", "accept" or "decline"; empty when `text` is none of them.
  static std::optional<Mode> ParseMode(const std::string& text);

  // Events may be sent now.
  static bool Granted();
  // The consent popup is to be shown: the run asks, and the player has not answered yet.
  static bool ShouldAsk();
  // The player's answer: stored, and the analytics and attribution services follow it at once.
  static void Choose(bool granted);

 private:
  struct State {
    std::optional<Mode> mode;
    // The player answered during this run; from then on the stored answer holds.
    bool playerAnswered = false;
  };
};
