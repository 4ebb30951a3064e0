/*
 * Builds a graph of the screens met so far, keyed by Screen::Key(), and finds what is left to
 * press in it. Tried() notes a press and the screen it was made on; the next Seen() with another
 * key records the step between the two screens. Untried(), WayOut() and Exhausted() only read that
 * graph, so a press must be reported before the look that follows it.
 */
#include "tools/monkey/ScreenMap.h"

#include <deque>

#include "tools/monkey/Screen.h"

namespace monkey {

std::vector<std::string> ScreenMap::Offers(const Screen& screen) {
  std::vector<std::string> out;
  for (const Target& t : screen.targets) {
    // Under a video only the video's own buttons are in reach.
    if (!screen.videoShowing || t.onVideo) out.push_back("tap " + t.path);
  }
  if (!screen.videoShowing) {
    if (screen.pod) out.push_back("touch-pod");
    if (!screen.balls.empty()) out.push_back("touch-ball");
  }
  return out;
}

namespace {
constexpr int kTimes = 2;
constexpr double kApart = 1.0;
}  // namespace

bool ScreenMap::Place::Done() const {
  for (const std::string& o : offers) {
    const auto it = tried.find(o);
    if (it == tried.end() || it->second.times < kTimes) return false;
  }
  return true;
}

void ScreenMap::Clear() {
  places_.clear();
  lastKey_.clear();
  lastTry_.clear();
}

void ScreenMap::Seen(const Screen& screen) {
  const std::string key = screen.Key();
  Place& place = places_[key];
  // Offers only add up: one seen on an earlier visit stays to be tried.
  for (std::string& o : Offers(screen)) place.offers.insert(std::move(o));
  // While the key stays the same the try is kept, so a screen that opens a few looks later is
  // still credited to it.
  if (!lastTry_.empty() && key != lastKey_) {
    places_[lastKey_].leadsTo[lastTry_] = key;
    lastTry_.clear();
  }
}

void ScreenMap::Tried(const std::string& key, const std::string& what, double now) {
  Try& t = places_[key].tried[what];
  // Tries at 0.0, 0.6 and 1.2 count as two: the one at 0.6 is too soon and leaves last at 0.0.
  if (now - t.last >= kApart) {
    ++t.times;
    t.last = now;
  }
  lastKey_ = key;
  lastTry_ = what;
}

bool ScreenMap::WasTried(const std::string& key, const std::string& what) const {
  const auto it = places_.find(key);
  return it != places_.end() && it->second.tried.count(what) != 0;
}

std::vector<std::string> ScreenMap::Untried(const std::string& key) const {
  std::vector<std::string> out;
  const auto it = places_.find(key);
  if (it == places_.end()) return out;
  for (const std::string& o : it->second.offers) {
    const auto t = it->second.tried.find(o);
    if (t == it->second.tried.end() || t->second.times < kTimes) out.push_back(o);
  }
  return out;
}

std::optional<std::string> ScreenMap::WayOut(const std::string& key) const {
  // Breadth first, remembering the first try of each path.
  std::map<std::string, std::string> firstStep;
  std::deque<std::string> queue{key};
  firstStep[key] = "";
  while (!queue.empty()) {
    const std::string at = queue.front();
    queue.pop_front();
    const auto it = places_.find(at);
    if (it == places_.end()) continue;
    if (at != key && !it->second.Done()) return firstStep[at];
    for (const auto& [what, to] : it->second.leadsTo) {
      if (firstStep.count(to)) continue;
      // With A leading to B by x and B to C by y, C inherits x, the step to take from A.
      firstStep[to] = at == key ? what : firstStep[at];
      queue.push_back(to);
    }
  }
  return std::nullopt;
}

bool ScreenMap::Exhausted(const std::string& key) const {
  const auto it = places_.find(key);
  if (it == places_.end() || !it->second.Done()) return false;
  return !WayOut(key).has_value();
}

}  // namespace monkey
