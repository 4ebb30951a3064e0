/*
 * Plays sessions of the game in child processes, several at a time, from one loop that waits on
 * their output pipes. A session is a series of planned runs on one save folder: StartRun copies
 * the save aside and spawns the game, Poll feeds its lines to the session's check and sends the
 * kills, and EndRun reaps the process, has the save it left checked, and starts the next run or
 * closes the session. Counts from all sessions gather in one Figures, which is returned once the
 * last session is closed.
 */
#include "tools/monkey/Driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "tools/monkey/Findings.h"
#include "tools/monkey/SaveRead.h"
#include "tools/monkey/SessionCheck.h"
#include "tools/monkey/SessionPlan.h"
#include "tools/monkey/StartSaves.h"
#include "tools/monkey/Wire.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace monkey {

int Figures::Violations() const {
  int n = 0;
  for (const auto& [kind, count] : violations) n += count;
  return n;
}

namespace {

// A session under way: its plan, its folder and the game running now.
struct Live {
  SessionPlan plan;
  std::string startSaid;
  size_t run = 0;
  fs::path dir;
  SessionCheck check;
  // -1 in both pid and fd means no game is running; Poll drops a session it finds in that state.
  pid_t pid = -1;
  int fd = -1;
  std::string partial;
  Clock::time_point started;
  Clock::time_point lastOutput;
  bool killSent = false;
  bool killedInsideCommit = false;
  bool hung = false;
  // Everything each run of the session wrote, for the findings.
  std::vector<std::string> transcripts;

  fs::path save() const { return dir / "save"; }
  fs::path scratch() const { return dir / "scratch"; }
  // The save as it was when the current run began; replays and findings start from it, since the
  // game changes save() itself.
  fs::path runStart() const { return dir / "start"; }
  const RunPlan& plan_() const { return plan.runs[run]; }
};

// Starts `argv` with its standard output and error on a pipe; its read end goes to `fd`.
pid_t Spawn(const std::vector<std::string>& argv, int& fd) {
  int fds[2];
  // Close-on-exec keeps the pipes of running games out of the ones started later. The dup2 copies
  // in the child lack the flag, so its output and error stay open across execv.
  if (pipe2(fds, O_CLOEXEC) != 0) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execv(args[0], args.data());
    // _exit leaves the stdio buffers copied from the parent unflushed, so nothing is printed
    // twice. A program that cannot be executed shows up as exit status 127, not as a -1 from
    // Spawn.
    _exit(127);
  }
  // The parent must give up its write end, or read would not report the end of the output once the
  // game is gone.
  close(fds[1]);
  fd = fds[0];
  return pid;
}

class Monkey {
 public:
  explicit Monkey(const DriverOptions& o) : o_(o), catalogue_(ReadCatalogue(o.dataDir)) {}
  // A monkey stopped by a fault of its own takes its games with it.
  ~Monkey() {
    for (const auto& s : live_) {
      if (s->pid > 0) {
        kill(s->pid, SIGKILL);
        waitpid(s->pid, nullptr, 0);
      }
      if (s->fd >= 0) close(s->fd);
    }
  }
  Monkey(const Monkey&) = delete;
  Monkey& operator=(const Monkey&) = delete;

  Figures Run() {
    const auto began = Clock::now();
    fs::create_directories(o_.workDir);
    int next = 0;
    while (next < o_.sessions || !live_.empty()) {
      // Refills free slots, keeping at least one game going even when jobs is 0 or less. Seeds run
      // on from firstSeed: with firstSeed 10 and 3 sessions they are 10, 11 and 12.
      while (next < o_.sessions && static_cast<int>(live_.size()) < std::max(1, o_.jobs)) {
        StartSession(o_.firstSeed + static_cast<uint64_t>(next++));
      }
      Poll();
    }
    figures_.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    return figures_;
  }

 private:
  void StartSession(uint64_t seed) {
    auto s = std::make_unique<Live>();
    s->plan = PlanSession(seed, o_.scale);
    s->dir = fs::path(o_.workDir) / ("session-" + std::to_string(seed));
    fs::remove_all(s->dir);
    fs::create_directories(s->save());
    s->startSaid = WriteStartSave(s->save().string(), s->plan.start, seed, catalogue_);
    ++figures_.sessions;
    StartRun(*s);
    live_.push_back(std::move(s));
  }

  void StartRun(Live& s) {
    const RunPlan& run = s.plan_();
    // Both this copy and the check's reading of the save must be taken before the spawn, while no
    // game is writing to it.
    CopySave(s.save().string(), s.runStart().string());
    s.check.BeginRun(ReadSave(s.save().string(), s.scratch().string()));
    std::vector<std::string> argv = {o_.self,         "--child",
                                     "--data",        o_.dataDir,
                                     "--save-dir",    s.save().string(),
                                     "--game-seed",   std::to_string(run.gameSeed),
                                     "--player-seed", std::to_string(run.playerSeed),
                                     "--ads",         s.plan.ads,
                                     "--seconds",     std::to_string(run.seconds)};
    if (!o_.childFault.empty()) {
      argv.push_back("--fault");
      argv.push_back(o_.childFault);
    }
    s.pid = Spawn(argv, s.fd);
    if (s.pid < 0) throw std::runtime_error("cannot start a game process: " + o_.self);
    s.partial.clear();
    s.transcripts.emplace_back();
    s.started = s.lastOutput = Clock::now();
    s.killSent = s.killedInsideCommit = s.hung = false;
    ++figures_.runs;
  }

  void Kill(Live& s, const char* why) {
    if (s.killSent) return;
    s.killSent = true;
    s.killedInsideCommit = s.check.insideCommit();
    kill(s.pid, SIGKILL);
    ++figures_.kills[why];
    if (s.killedInsideCommit) ++figures_.killsInsideCommit;
  }

  // The plan's kill, when one of the run's lines makes it due.
  void KillIfDue(Live& s, std::string_view line) {
    const RunPlan& run = s.plan_();
    if (s.killSent) return;
    std::string_view tag;
    std::string_view rest;
    if (!SplitMessage(line, tag, rest)) return;
    // Poll hands the line to the check first, so the check has already seen it here. Beats come
    // every 30 frames, so a kill planned for frame 100 goes out at the beat of frame 120, or at an
    // action line from frame 100 on if one comes sooner; hence >= and not ==.
    if (run.kill == Kill::AtCommit && tag == kBegin && s.check.commitsBegun() >= run.killCommit) {
      Kill(s, KillName(run.kill));
    } else if (run.kill == Kill::AtFrame && (tag == kBeat || tag == kAction) &&
               s.check.frame() >= run.killFrame) {
      Kill(s, KillName(run.kill));
    }
  }

  void Poll() {
    std::vector<pollfd> fds;
    for (const auto& s : live_) fds.push_back({s->fd, POLLIN, 0});
    // The 10 ms limit brings silent games back to the clock checks below, which start kills and
    // hangs depend on.
    poll(fds.data(), fds.size(), 10);
    const auto now = Clock::now();
    // fds[i] belongs to live_[i], so no session may be added or removed inside this loop. EndRun
    // may put a new pipe into session i, which is first polled on the next call.
    for (size_t i = 0; i < live_.size(); ++i) {
      Live& s = *live_[i];
      const RunPlan& run = s.plan_();
      if (run.kill == Kill::AtStart &&
          now - s.started >= std::chrono::microseconds(run.killMicros)) {
        Kill(s, KillName(run.kill));
      }
      if (!s.killSent && now - s.lastOutput > std::chrono::duration<double>(o_.hangSeconds)) {
        s.hung = true;
        Kill(s, "hung");
      }
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t n = read(s.fd, buffer, sizeof buffer);
      if (n > 0) {
        s.lastOutput = now;
        // A read can stop in the middle of a line. For "one\ntwo" the loop passes on "one", `from`
        // becomes 4, and the erase leaves "two" for the next read to complete. The erase waits
        // until after the loop because the line views point into this buffer.
        s.partial.append(buffer, static_cast<size_t>(n));
        s.transcripts.back().append(buffer, static_cast<size_t>(n));
        size_t from = 0;
        for (size_t nl; (nl = s.partial.find('\n', from)) != std::string::npos; from = nl + 1) {
          const std::string_view line(s.partial.data() + from, nl - from);
          s.check.Line(line);
          KillIfDue(s, line);
        }
        s.partial.erase(0, from);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      EndRun(s);
    }
    // A session that went on to its next run has a new fd and pid and stays; only closed ones have
    // neither.
    std::erase_if(live_, [](const std::unique_ptr<Live>& s) { return s->fd < 0 && s->pid < 0; });
  }

  void EndRun(Live& s) {
    // A message cut short by the kill says nothing for sure; the game's own last words stay.
    if (!s.partial.empty() && s.partial[0] != '@') s.check.Line(s.partial);
    close(s.fd);
    s.fd = -1;
    int status = 0;
    // Reaping comes before the save is read, so the game can no longer write to it.
    waitpid(s.pid, &status, 0);
    s.pid = -1;
    Ending how = Ending::Quit;
    // Having sent the signal is not enough: a game that quit just before it arrived is judged by
    // its own exit status.
    const bool killedByUs = s.killSent && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Tested first because a hung game also died of our SIGKILL and would otherwise pass as a
    // planned kill.
    if (s.hung) {
      how = Ending::Hung;
      s.check.Report("hang", "no sign of life for " +
                                 std::to_string(static_cast<int>(o_.hangSeconds)) +
                                 " s of wall time at frame " + std::to_string(s.check.frame()) +
                                 "; the game's last lines:\n" + s.check.Tail());
    } else if (killedByUs) {
      how = Ending::Killed;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      how = Ending::Quit;
    } else {
      how = Ending::Crashed;
      // A game that reported its own fault (status 3) has said what; anything else crashed.
      if (!(WIFEXITED(status) && WEXITSTATUS(status) == 3)) {
        const std::string what = WIFSIGNALED(status)
                                     ? std::string("died of signal ") + strsignal(WTERMSIG(status))
                                     : "exited with status " + std::to_string(WEXITSTATUS(status));
        s.check.Report("crash", "the game " + what + " at frame " +
                                    std::to_string(s.check.frame()) + "; its last lines:\n" +
                                    s.check.Tail());
      }
    }
    const SaveRead file = ReadSave(s.save().string(), s.scratch().string());
    s.check.EndRun(how, file);
    for (const auto& e : fs::directory_iterator(s.save())) {
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
        s.check.Report("save-moved-aside",
                       "the game moved its save aside as damaged: " + e.path().filename().string());
      }
    }
    figures_.actions += static_cast<long>(s.check.actions().size());
    figures_.frames += static_cast<long>(s.check.frame());
    figures_.gameSeconds += s.check.time();
    std::vector<Violation> found;
    for (Violation& v : s.check.TakeViolations()) {
      // The same fault twice in one run is one fault.
      const bool again = std::any_of(found.begin(), found.end(), [&v](const Violation& f) {
        return f.kind == v.kind && f.message == v.message;
      });
      if (again) continue;
      // An ignored kind stays out of `found`, so a run with nothing else wrong goes on to the
      // session's next run.
      if (o_.ignore.count(v.kind)) {
        ++figures_.ignored[v.kind];
      } else {
        found.push_back(std::move(v));
      }
    }
    // Only clean runs that quit by themselves are replayed, and the limit counts attempts, whether
    // or not the replay agrees.
    if (found.empty() && how == Ending::Quit && figures_.replayed < o_.replays &&
        !o_.replayGame.empty()) {
      ++figures_.replayed;
      if (auto diverged = CheckReplay(s, file)) found.push_back(*diverged);
    }
    if (!found.empty()) {
      ++figures_.violatedSessions;
      for (const Violation& v : found) ++figures_.violations[v.kind];
      // The first few sessions of each kind in full; the rest in a line each.
      bool full = false;
      // With fullReports at 3, the fourth finding of a kind brings its count to 4 and no longer
      // asks for a full report.
      for (const Violation& v : found) full = full || ++reportedOfKind_[v.kind] <= o_.fullReports;
      ReportFindings(
          o_.findingsDir,
          Finding{s.plan, s.startSaid, s.run, s.runStart().string(), s.check.actions(), how,
                  s.killedInsideCommit, s.check.frame(), s.check.time(), s.transcripts, o_.dataDir},
          found, full);
      // The first run with a finding ends the session, so its later runs are not played. Close
      // deletes the session's folder and has to follow ReportFindings, which copies the start save
      // out of it.
      Close(s);
      return;
    }
    if (++s.run < s.plan.runs.size()) {
      StartRun(s);
      return;
    }
    Close(s);
  }

  // Plays the run again through the game program's --script, from the save it started on, and
  // compares the save it leaves: the findings' replays are only worth what this shows.
  std::optional<Violation> CheckReplay(Live& s, const SaveRead& file) {
    const fs::path dir = s.dir / "replay";
    // The replay plays on a copy of its own; save() must stay as the game left it for the
    // session's next run.
    CopySave(s.runStart().string(), dir.string());
    const fs::path script = s.dir / "replay.txt";
    WriteActions(script.string(), s.check.actions());
    int fd = -1;
    std::vector<std::string> argv = {o_.replayGame, "--headless", "--seed",
                                     std::to_string(s.plan_().gameSeed)};
    for (const std::string& a : AdsArguments(s.plan.ads)) argv.push_back(a);
    for (const std::string& a : {std::string("--data"), o_.dataDir, std::string("--save-dir"),
                                 dir.string(), std::string("--script"), script.string()}) {
      argv.push_back(a);
    }
    const pid_t pid = Spawn(argv, fd);
    if (pid < 0) return Violation{"replay-failed", "cannot start " + o_.replayGame};
    std::string output;
    char buffer[65536];
    // Read to the end before waiting: a game blocked on a full pipe would not exit, and waitpid
    // would not return.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) output.append(buffer, size_t(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      return Violation{"replay-failed",
                       "the game's own replay of the run ended with status " +
                           std::to_string(status) + ":\n" +
                           output.substr(output.size() > 2000 ? output.size() - 2000 : 0)};
    }
    const SaveRead replayed = ReadSave(dir.string(), (s.dir / "replay-scratch").string());
    if (replayed.values == file.values) return std::nullopt;
    std::string diff;
    for (const auto& [key, value] : file.values) {
      const auto it = replayed.values.find(key);
      if (it == replayed.values.end() || it->second != value)
        diff += " " + key + " (" + value + " vs " +
                (it == replayed.values.end() ? "none" : it->second) + ")";
    }
    return Violation{"replay-diverged",
                     "the game's --script replay of the run left another save:" + diff};
  }

  void Close(Live& s) {
    if (o_.verbose) {
      std::printf("session %llu: %zu runs\n", static_cast<unsigned long long>(s.plan.seed),
                  s.run + (s.run < s.plan.runs.size() ? 1 : 0));
      std::fflush(stdout);
    }
    figures_.killsBeforeLedger += s.check.killsBeforeLedger();
    for (const auto& [what, n] : s.check.reached()) figures_.reached[what] += n;
    std::error_code ec;
    fs::remove_all(s.dir, ec);
  }

  // Held by reference, so the options must outlive the monkey.
  const DriverOptions& o_;
  Catalogue catalogue_;
  std::vector<std::unique_ptr<Live>> live_;
  Figures figures_;
  std::map<std::string, int> reportedOfKind_;
};

}  // namespace

Figures RunSessions(const DriverOptions& options) {
  return Monkey(options).Run();
}

}  // namespace monkey
