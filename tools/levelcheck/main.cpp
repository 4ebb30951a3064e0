// Plays every level of both level lists with the bot, each on a fresh save whose
// "CurrentLevel" picks it, and fails when the bot cannot win one within its attempts. A level
// it cannot win is a content fault: the level needs mending, not this check.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/GameStart.h"
#include "levelplay/SpawnLevelTable.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Store.h"

namespace fs = std::filesystem;

namespace {

struct Job {
  int level = 0;
  std::string dir;
  pid_t pid = -1;
  int readFd = -1;
  std::string output;
};

int CountLevels(const std::string& dataDir, int& startCount) {
  engine::EngineOptions options;
  options.dataDir = dataDir;
  engine::Engine e(options);
  StartHeadlessGame(e);
  auto start = e.assets().LoadAsset<SpawnLevelTable>("levellists/Start");
  auto loop = e.assets().LoadAsset<SpawnLevelTable>("levellists/Loop");
  startCount = start->GetLevelCount();
  return startCount + loop->GetLevelCount();
}

bool Launch(Job& job, const std::string& binary, const std::string& dataDir) {
  fs::create_directories(job.dir);
  engine::Store::OpenFile(job.dir + "/save.db")->SetInt("CurrentLevel", job.level);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  job.pid = fork();
  if (job.pid < 0) return false;
  if (job.pid == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    close(fds[1]);
    execl(binary.c_str(), binary.c_str(), "--headless", "--autoplay", "1", "--seed", "1", "--data",
          dataDir.c_str(), "--save-dir", job.dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  job.readFd = fds[0];
  return true;
}

int Collect(Job& job) {
  char buf[4096];
  ssize_t n;
  while ((n = read(job.readFd, buf, sizeof buf)) > 0)
    job.output.append(buf, static_cast<size_t>(n));
  close(job.readFd);
  int status = 0;
  waitpid(job.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: levelcheck PODDROP-BINARY DATA-DIR [JOBS]\n");
    return 2;
  }
  const std::string binary = argv[1];
  const std::string dataDir = argv[2];
  const unsigned jobs = argc > 3 ? static_cast<unsigned>(std::stoi(argv[3]))
                                 : std::max(1u, std::thread::hardware_concurrency());
  engine::Log::SetEcho(false);
  int startCount = 0;
  int total = 0;
  try {
    total = CountLevels(dataDir, startCount);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "levelcheck: %s\n", e.what());
    return 1;
  }
  const fs::path root =
      fs::temp_directory_path() / ("poddrop-levelcheck-" + std::to_string(getpid()));
  std::vector<std::unique_ptr<Job>> running;
  int next = 0;
  int failures = 0;
  auto reap = [&](Job& job) {
    const int status = Collect(job);
    const bool won = status == 0;
    const char* list = job.level < startCount ? "start" : "loop";
    const int entry = job.level < startCount ? job.level : job.level - startCount;
    std::printf("%-5s %2d (level %3d): %s\n", list, entry + 1, job.level + 1,
                won ? "won" : "NOT WON");
    if (!won) {
      ++failures;
      std::printf("%s", job.output.c_str());
    }
    std::fflush(stdout);
    fs::remove_all(job.dir);
  };
  while (next < total || !running.empty()) {
    while (next < total && running.size() < jobs) {
      auto job = std::make_unique<Job>();
      job->level = next++;
      job->dir = (root / std::to_string(job->level)).string();
      if (!Launch(*job, binary, dataDir)) {
        std::fprintf(stderr, "levelcheck: cannot start %s\n", binary.c_str());
        return 1;
      }
      running.push_back(std::move(job));
    }
    // Reap the oldest job; the others keep running meanwhile.
    reap(*running.front());
    running.erase(running.begin());
  }
  fs::remove_all(root);
  std::printf("%d passed, %d failed\n", total - failures, failures);
  return failures == 0 ? 0 : 1;
}
