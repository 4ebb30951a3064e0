#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/BrowserHost.h"

int main(int argc, char** argv) {
  const ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  const int status = RunGame(*parsed.options);
  // A run that could not start says so in the page too (a browser has no exit status to show).
  if (status != 0) engine::ReportRunEnd(status);
  return status;
}
