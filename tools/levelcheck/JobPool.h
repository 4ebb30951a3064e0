#pragma once
#include <functional>
#include <string>
#include <vector>

// Runs programs side by side, at most `jobs` at a time, and hands each one's exit status and
// everything it printed to `done` as it ends (in the order they end). Each game runs in a
// process of its own: the game keeps its events hub for the whole process, so two engines
// cannot share one. False when a program cannot be started.
bool RunJobs(const std::vector<std::vector<std::string>>& commands, unsigned jobs,
             const std::function<void(size_t index, int status, const std::string& output)>& done);
