/*
 * Starts the game through a shell, gathers its output until the pipe closes, and prepares the
 * scratch folder and script files such a run needs.
 */
#include "tests/e2e/RunSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

RunResult RunGame(const std::string& arguments) {
  return RunGameWith("", arguments);
}

RunResult RunGameWith(const std::string& wrapper, const std::string& arguments) {
  RunResult r;
  // Errors join the normal output in one stream, and the empty input keeps the game from waiting
  // on a terminal.
  const std::string command =
      wrapper + " " + std::string(POD_BINARY) + " " + arguments + " 2>&1 </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.output.append(buf.data(), n);
  const int raw = pclose(pipe);
  // An end other than a normal exit gives -1, as does a failed popen.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

ScratchDir::ScratchDir(const std::string& tag) : folder_(tag), path_(folder_.string()) {}

std::string ScratchDir::WriteScript(const std::string& name,
                                    const std::vector<std::string>& lines) const {
  const std::string file = path_ + "/" + name;
  std::ofstream out(file);
  for (const std::string& line : lines) out << line << "\n";
  return file;
}
