#include "app/StateDump.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/LevelState.h"
#include "app/ObjectPaths.h"
#include "foundation/PopupManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceEventLog.h"
#include "platform/ui/Button.h"

using nlohmann::json;

namespace {

// The type is stored beside the value, so a reader can tell an int 1 from a float 1. Starting from
// an object makes an empty store come out as {} rather than null.
json StoreSection(engine::Engine& e) {
  json out = json::object();
  for (const auto& entry : e.store().All()) {
    json v;
    if (const int* i = std::get_if<int>(&entry.value)) {
      v = {{"type", "int"}, {"value", *i}};
    } else if (const float* f = std::get_if<float>(&entry.value)) {
      v = {{"type", "float"}, {"value", *f}};
    } else {
      v = {{"type", "string"}, {"value", std::get<std::string>(entry.value)}};
    }
    out[entry.key] = v;
  }
  return out;
}

json LogSection() {
  json out = json::array();
  for (const auto& line : engine::Log::Entries()) {
    // What went wrong, not what the code traced, whichever level the run chose.
    if (line.level <= engine::LogLevel::Info) continue;
    out.push_back(
        {{"level", engine::LevelName(line.level)}, {"message", line.message}, {"time", line.time}});
  }
  return out;
}

json EventSection() {
  json out = json::array();
  for (const auto& e : engine::ServiceEventLog::Current().events()) {
    // The event's JSON line is parsed back, so it nests as a value instead of appearing as a
    // quoted string.
    out.push_back(json::parse(engine::ServiceEventLog::ToJsonLine(e)));
  }
  return out;
}

// What the ad network's stand-in is doing; absent when the run has none.
json AdsSection(engine::Engine& e) {
  const auto* network = e.FindExtension<engine::AdNetwork>();
  // The "ads" key still appears in the dump then, with the value null.
  if (!network) return nullptr;
  return {{"mode", engine::EnumName(network->settings().mode)},
          {"initialised", network->IsInitialized()},
          {"showing", network->showing()},
          {"videoElapsed", network->videoElapsed()},
          {"loadRequests", network->loadRequests()}};
}

json PopupSection() {
  json out = json::array();
  auto* manager = ZintGames::Popup::PopupManager::Instance();
  if (!manager) return out;
  for (const auto& p : manager->activePopups) {
    // The list holds references that may be empty; those are skipped before the name is read.
    if (p) out.push_back(p->gameObject().name);
  }
  return out;
}

// Every button a script can press, by the path that reaches it ("PATH#N" where several active
// objects share a path), in hierarchy order.
json ButtonSection(engine::Engine& e) {
  json out = json::array();
  for (engine::GameObject* o : ActiveObjects(e)) {
    const auto* button = o->GetComponent<engine::Button>();
    // Disabled buttons are left out, while an enabled one that cannot be pressed just now is
    // listed with "interactable" false.
    if (!button || !button->enabled()) continue;
    out.push_back({{"path", IndexedPathOf(e, *o)}, {"interactable", button->IsInteractable()}});
  }
  return out;
}

}  // namespace

json DumpState(engine::Engine& e) {
  json state;
  state["store"] = StoreSection(e);
  state["events"] = EventSection();
  // Older events than those listed; none in a run that was asked for a dump from its start.
  state["eventsDropped"] = engine::ServiceEventLog::Current().dropped();
  state["log"] = LogSection();
  state["popups"] = PopupSection();
  state["buttons"] = ButtonSection(e);
  state["ads"] = AdsSection(e);
  state["level"] = LevelState();
  state["frame"] = e.frameCount();
  state["time"] = e.frameTime();
  // Game time stands still under a full-screen video; the frame count and "time" go on.
  state["gameTime"] = e.time();
  state["gameTimeHeld"] = e.gameTimeHeld();
  return state;
}

bool WriteStateDump(engine::Engine& e, const std::string& path, std::string* error) {
  // The text is complete before the file is opened, since opening truncates whatever the path held
  // before.
  const std::string text = DumpState(e).dump(2) + "\n";
  if (path == "-") {
    std::cout << text << std::flush;
    return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !(out << text)) {
    if (error) *error = "cannot write the state dump " + path;
    return false;
  }
  return true;
}
