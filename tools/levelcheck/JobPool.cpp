/*
 * Keeps a limited number of child processes running and gathers their output in a single thread.
 * RunJobs fills free places through Start, sleeps in poll until a pipe has news, and reaps a child
 * once its pipe ends. After a failed start no more are launched, but those already running are
 * still finished and reported.
 */
#include "tools/levelcheck/JobPool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

namespace {

struct Running {
  size_t index = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string output;
};

bool Start(const std::vector<std::string>& command, Running& job) {
  int fds[2];
  // Close-on-exec keeps a job from inheriting its siblings' pipes, which would hold off their end
  // of output. The copies dup2 makes do not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  job.pid = fork();
  if (job.pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (job.pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execv(argv[0], argv.data());
    // The fork has worked by now, so a program that cannot be executed reaches `done` as status
    // 127 rather than as a failed start.
    _exit(127);
  }
  close(fds[1]);
  job.fd = fds[0];
  return true;
}

}  // namespace

bool RunJobs(const std::vector<std::vector<std::string>>& commands, unsigned jobs,
             const std::function<void(size_t, int, const std::string&)>& done) {
  std::vector<Running> running;
  size_t next = 0;
  bool ok = true;
  while (next < commands.size() || !running.empty()) {
    while (ok && next < commands.size() && running.size() < std::max(1u, jobs)) {
      Running job;
      job.index = next;
      if (!Start(commands[next], job)) {
        ok = false;
        break;
      }
      ++next;
      running.push_back(std::move(job));
    }
    if (!ok) next = commands.size();
    if (running.empty()) break;
    // Drain every pipe that has output; a program whose pipe closed has ended.
    std::vector<pollfd> fds;
    for (const Running& r : running) fds.push_back({r.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    // Goes backwards so that erasing an entry leaves the unvisited ones matched with their place
    // in fds.
    for (size_t i = running.size(); i-- > 0;) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(running[i].fd, buf, sizeof buf);
      if (n > 0) {
        running[i].output.append(buf, static_cast<size_t>(n));
        continue;
      }
      close(running[i].fd);
      int status = 0;
      waitpid(running[i].pid, &status, 0);
      // An end by signal becomes 128 plus its number, so SIGKILL (9) gives 137.
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      done(running[i].index, code, running[i].output);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return ok;
}
