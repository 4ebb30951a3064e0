// Loaded into the game by StartupBench (LD_PRELOAD): when the first frame has been swapped to
// the window, it writes the moment (CLOCK_MONOTONIC, nanoseconds) to the descriptor named by
// POD_FIRST_SWAP_FD. The game itself carries nothing for the benchmark, so any build of it,
// an older one included, can be timed the same way.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  using Swap = void (*)(SDL_Window*);
  static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  static bool reported = false;
  if (next) next(window);
  if (reported) return;
  reported = true;
  const char* fd = std::getenv("POD_FIRST_SWAP_FD");
  if (!fd) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%lld\n",
                              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  if (n > 0 && write(std::atoi(fd), line, static_cast<size_t>(n)) < 0) std::perror("probe");
}
