#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace monkey {

struct Screen;

// What the player has learnt of the screens since the game last moved on: what each one
// offers ("tap PATH", "touch-pod", "touch-ball"), what it has tried there, and to which screen
// each try led. A screen is exhausted when it and every screen the tries led to from it have
// had everything tried twice, a second apart (a press during a popup's opening tween may go
// unheard); only then may the game be called stuck.
class ScreenMap {
 public:
  void Clear();
  // The player looks at `screen`: what it offers, and where the last try led.
  void Seen(const Screen& screen);
  void Tried(const std::string& key, const std::string& what, double now);
  bool WasTried(const std::string& key, const std::string& what) const;
  std::vector<std::string> Untried(const std::string& key) const;
  bool Exhausted(const std::string& key) const;
  // The first try on the way from this screen to one with something left to try.
  std::optional<std::string> WayOut(const std::string& key) const;

  // What a screen offers a finger.
  static std::vector<std::string> Offers(const Screen& screen);

 private:
  struct Try {
    int times = 0;  // counted a second apart
    double last = -1e9;
  };
  struct Place {
    std::set<std::string> offers;
    std::map<std::string, Try> tried;
    std::map<std::string, std::string> leadsTo;
    bool Done() const;
  };
  std::map<std::string, Place> places_;
  std::string lastKey_;
  std::string lastTry_;
};

}  // namespace monkey
