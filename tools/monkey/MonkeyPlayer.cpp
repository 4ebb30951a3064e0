/*
 * Picks one script line per decision by weighted random rolls over what the screen shows. Next
 * goes through its cases in a fixed order: a pending second tap, exploring when the game stands
 * still, a video, a pending settle, a deliberate ball drop, then a general mix. Presses and
 * touches are reported to Progress as they are chosen, and Explore later reads from it what is
 * still untried. Two bits of state, a due second tap and a due settle, carry a plan from one
 * decision to the next.
 */
#include "tools/monkey/MonkeyPlayer.h"

#include <cstdio>
#include <vector>

#include "tools/monkey/Progress.h"
#include "tools/monkey/Screen.h"

namespace monkey {

namespace {

// Scripts wait in seconds, counted here at 60 frames each: 3 frames become "wait 0.0500".
std::string Frames(int frames) {
  char text[48];
  std::snprintf(text, sizeof text, "wait %.4f", frames / 60.0);
  return text;
}

std::string TouchAt(float x, float y) {
  char text[64];
  std::snprintf(text, sizeof text, "touch %.1f %.1f", x, y);
  return text;
}

}  // namespace

std::string MonkeyPlayer::Tap(const Screen& screen, Progress& progress, size_t target, bool hold) {
  const Target& t = screen.targets[target];
  // A hold is noted as a tap as well, so it counts as having tried that target. NoteTried drops
  // the press being watched, so it has to come before NotePress, which may start a new watch.
  progress.NoteTried(screen.Key(), "tap " + t.path);
  progress.NotePress(screen, t.path);
  if (!hold) return "tap " + t.path;
  char seconds[32];
  // Spawners are held for 6 to 179 frames (0.1 to about 3 s), other targets for 18 to 157.
  std::snprintf(seconds, sizeof seconds, " %.4f",
                (t.spawner ? 6 + Below(174) : 18 + Below(140)) / 60.0);
  return "hold " + t.path + seconds;
}

std::string MonkeyPlayer::Do(const Screen& screen, Progress& progress, const std::string& what) {
  if (what == "touch-pod") return Touch(screen, progress, 1);
  if (what == "touch-ball") return Touch(screen, progress, 0);
  for (size_t i = 0; i < screen.targets.size(); ++i) {
    if (what == "tap " + screen.targets[i].path) return Tap(screen, progress, i, false);
  }
  // Nothing on this screen answers to the name, so the caller falls back to its other choices.
  return "";
}

std::string MonkeyPlayer::Explore(const Screen& screen, Progress& progress) {
  const std::string key = screen.Key();
  const std::vector<std::string> untried = progress.map().Untried(key);
  if (!untried.empty()) {
    return Do(screen, progress,
              untried[static_cast<size_t>(Below(static_cast<int>(untried.size())))]);
  }
  if (auto way = progress.map().WayOut(key)) return Do(screen, progress, *way);
  return "";
}

// Needs at least one target, since Below takes a remainder by the count. In 15 of 100 rolls, or
// when nothing is interactable, the greyed targets are in the draw too.
std::string MonkeyPlayer::TapSomething(const Screen& screen, Progress& progress) {
  std::vector<size_t> pick;
  if (Below(100) < 85) {
    for (size_t i = 0; i < screen.targets.size(); ++i) {
      if (screen.targets[i].interactable) pick.push_back(i);
    }
  }
  if (pick.empty()) {
    for (size_t i = 0; i < screen.targets.size(); ++i) pick.push_back(i);
  }
  const size_t chosen = pick[static_cast<size_t>(Below(static_cast<int>(pick.size())))];
  const int how = Below(100);
  if (how < 12) {
    // A double tap: the second press follows within a few frames, if its target stays.
    again_ = screen.targets[chosen].path;
    return Tap(screen, progress, chosen, false);
  }
  // Rolls below 12 went to the double tap, so a spawner is held on 12 to 44 (33%) and anything
  // else on 12 to 16 (5%).
  const bool hold = screen.targets[chosen].spawner ? how < 45 : how < 17;
  return Tap(screen, progress, chosen, hold);
}

// Kind 0 aims at a ball, 1 at the pod, 2 anywhere on the canvas. A kind whose object is missing
// falls through to the next, and the note names what was really touched.
std::string MonkeyPlayer::Touch(const Screen& screen, Progress& progress, int kind) {
  const std::string key = screen.Key();
  if (kind == 0 && !screen.balls.empty()) {
    progress.NoteTried(key, "touch-ball");
    const auto& b = screen.balls[static_cast<size_t>(Below(static_cast<int>(screen.balls.size())))];
    return TouchAt(b.x + static_cast<float>(Uniform(-8, 8)),
                   b.y + static_cast<float>(Uniform(-8, 8)));
  }
  if (kind <= 1 && screen.pod) {
    progress.NoteTried(key, "touch-pod");
    return TouchAt(static_cast<float>(Uniform(screen.pod->min.x, screen.pod->max.x)),
                   static_cast<float>(Uniform(screen.pod->min.y, screen.pod->max.y)));
  }
  progress.NoteTried(key, "touch-any");
  return TouchAt(static_cast<float>(Uniform(0, screen.canvasSize.x)),
                 static_cast<float>(Uniform(0, screen.canvasSize.y)));
}

std::string MonkeyPlayer::Wait(bool escaping) {
  const int r = Below(100);
  // Short waits last 1 to 20 frames, or 1 to 30 when escaping; the middle ones up to 179 frames,
  // and the rare long ones from 3 s to about 25 s.
  if (escaping || r < 55) return Frames(1 + Below(escaping ? 30 : 20));
  if (r < 92) return Frames(18 + Below(162));
  return Frames(180 + Below(1320));
}

std::string MonkeyPlayer::Next(const Screen& screen, Progress& progress, double now) {
  if (again_) {
    const std::string path = *again_;
    again_.reset();
    for (size_t i = 0; i < screen.targets.size(); ++i) {
      if (screen.targets[i].path != path) continue;
      // againWaited_ allows a single pause per double tap; without it the coin toss could put off
      // the second press again and again.
      if (!againWaited_ && Below(2) == 0) {
        // Some fingers are slower: a few frames between the two presses.
        again_ = path;
        againWaited_ = true;
        return Frames(1 + Below(6));
      }
      againWaited_ = false;
      return Tap(screen, progress, i, false);
    }
    againWaited_ = false;
  }
  const bool escaping = progress.Escaping(now);
  if (escaping && Below(100) < 70) {
    if (std::string way = Explore(screen, progress); !way.empty()) return way;
  }
  // This branch returns either way, so a settle that is due stays due until the video has gone.
  if (screen.videoShowing) {
    // The video covers the game: its own buttons are all there is to press.
    std::vector<size_t> onVideo;
    for (size_t i = 0; i < screen.targets.size(); ++i) {
      if (screen.targets[i].onVideo) onVideo.push_back(i);
    }
    if (onVideo.empty() || Below(100) < (escaping ? 30 : 65)) return Wait(escaping);
    return Tap(screen, progress,
               onVideo[static_cast<size_t>(Below(static_cast<int>(onVideo.size())))], false);
  }
  if (settle_) {
    // A player who means to win lets the ball settle before the next one.
    settle_ = false;
    return Frames(20 + Below(70));
  }
  std::vector<size_t> spawners;
  for (size_t i = 0; i < screen.targets.size(); ++i) {
    if (screen.targets[i].spawner && screen.targets[i].interactable) spawners.push_back(i);
  }
  if (!spawners.empty() && screen.popups.empty() && Below(100) < 40) {
    settle_ = true;
    return Tap(screen, progress,
               spawners[static_cast<size_t>(Below(static_cast<int>(spawners.size())))], false);
  }
  // One roll is shared by the thresholds below. Normally 50% tap, 12% touch a ball or the pod, 4%
  // touch anywhere and 34% wait. In boom mode with balls in play, touches aim at balls and reach
  // up to 80. With no targets, the share for taps goes to touches.
  const int r = Below(100);
  const bool boom = screen.boomMode && !screen.balls.empty();
  if (!screen.targets.empty() && r < (escaping ? 70 : 50)) return TapSomething(screen, progress);
  if (r < (boom ? 80 : 62)) return Touch(screen, progress, boom || Below(3) == 0 ? 0 : 1);
  if (r < 66) return Touch(screen, progress, 2);
  return Wait(escaping);
}

}  // namespace monkey
