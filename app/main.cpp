#include "app/CommandLine.h"
#include "app/Game.h"

int main(int argc, char** argv) {
  const ParseResult parsed = ParseCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitCode;
  return RunGame(*parsed.options);
}
