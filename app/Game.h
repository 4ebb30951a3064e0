#pragma once
#include "app/CommandLine.h"

// Runs the game as the command line asks and returns the process's exit status.
int RunGame(const CommandLine& cl);
