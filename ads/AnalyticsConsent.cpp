/*
 * Decides whether events may be sent from the run's mode, whether the player answered during this
 * run, and the answer stored in UserDataManager. Mode and flag are kept per engine. Choose stores
 * an answer and then has AdManager bring the services into line with it.
 */
#include "ads/AnalyticsConsent.h"

#include "ads/AdManager.h"
#include "foundation/UserDataManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PerEngine.h"

void AnalyticsConsent::SetMode(Mode mode) {
  engine::PerEngine<State>().mode = mode;
}

AnalyticsConsent::Mode AnalyticsConsent::CurrentMode() {
  const State& state = engine::PerEngine<State>();
  if (state.mode) return *state.mode;
  const engine::Engine* running = engine::Engine::CurrentOrNull();
  // With no running engine the result is the same as for a headless one: accept.
  return running && !running->options().headless ? Mode::Ask : Mode::Accept;
}

std::optional<AnalyticsConsent::Mode> AnalyticsConsent::ParseMode(const std::string& text) {
  if (text == "ask") return Mode::Ask;
  if (text == "accept") return Mode::Accept;
  if (text == "decline") return Mode::Decline;
  return std::nullopt;
}

bool AnalyticsConsent::Granted() {
  const Mode mode = CurrentMode();
  // An answer given in the run outranks its mode: after Choose(true) in a Decline run the stored
  // yes is returned. Without loaded player data the result is no.
  if (mode == Mode::Ask || engine::PerEngine<State>().playerAnswered) {
    const UserDataManager* data = UserDataManager::Instance();
    return data && data->IsAnalyticsOn();
  }
  return mode == Mode::Accept;
}

bool AnalyticsConsent::ShouldAsk() {
  if (CurrentMode() != Mode::Ask || engine::PerEngine<State>().playerAnswered) return false;
  const UserDataManager* data = UserDataManager::Instance();
  // Without player data nobody is asked, as Choose could not keep the answer.
  return data && !data->HasAnalyticsChoice();
}

void AnalyticsConsent::Choose(bool granted) {
  UserDataManager* data = UserDataManager::Instance();
  if (!data) {
    engine::Log::Warning("AnalyticsConsent: no UserDataManager is loaded; the answer is not kept");
    return;
  }
  // The stored value and the flag must both be set before ApplyConsent, which reads them back
  // through Granted.
  data->SetIsAnalyticsOn(granted);
  engine::PerEngine<State>().playerAnswered = true;
  engine::Log::Info(granted ? "Analytics and ad attribution allowed by the player"
                            : "Analytics and ad attribution declined by the player");
  if (AdManager* ads = AdManager::Instance()) ads->ApplyConsent();
}
