#include <csignal>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/BrowserHost.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A file-size limit (ulimit -f) makes a write that passes it raise SIGXFSZ, which ends the
  // game; ignored, the write fails with EFBIG instead, and the store keeps the progress in
  // memory and says that the disk is full, as with any full disk.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const int status = RunGame(*parsed.options);
  // A run that could not start says so in the page too (a browser has no exit status to show).
  if (status != 0) engine::ReportRunEnd(status);
  return status;
}
