#pragma once
#include <functional>
#include <string>

// What differs when the game runs in a web page (the browser build) rather than as a program.
// On the desktop these are a plain loop and nothing at all.
namespace engine {

// Calls `frame` until it returns false, then `finish`, whose status it returns. In a browser
// the page's animation frames call `frame` (the browser paces them) and this returns 0 at once;
// the status goes to the page (Module.onGameEnd) when the run ends.
int RunFrameLoop(std::function<bool()> frame, std::function<int()> finish);

// Tells the page that the run is over with this status (Module.onGameEnd), for a run that ends
// before or without the frame loop. Nothing on the desktop, where the status is the exit code.
void ReportRunEnd(int status);

// Whether the host paces the frames itself (a browser does, to the screen's refresh).
bool FramesPacedByHost();

// Writes the save folder through to lasting storage after a committed write: in a browser its
// files live in memory and are copied into IndexedDB at once, each copy in order.
void PersistSaveFolder();

// How the lasting copy of the save folder stands, as the host last said. On the desktop the
// folder is lasting storage itself and always Kept.
enum class SaveStorage {
  Kept,      // every copy asked for has landed
  Copying,   // a copy is on its way
  Unloaded,  // the folder could not be loaded from lasting storage at start
  Absent,    // there is no lasting storage (a browser without IndexedDB)
  Full,      // the last copy was refused for want of room (the quota)
  Failed,    // the last copy failed otherwise (an aborted transaction, a failed open)
};
SaveStorage SaveFolderStorage();
// The host's words on its last failure.
std::string SaveFolderStorageDetail();
// Asks the host to load the save folder from lasting storage again; the answer comes later.
void ReloadSaveFolder();

// The screen's safe area as the page measures it (CSS env(safe-area-inset-*)): the bands at the
// top and the bottom that a notch and a home bar cover, as fractions of the screen's height.
struct HostSafeArea {
  int version = 0;  // goes up each time the page measures it anew; 0: not measured
  float top = 0;
  float bottom = 0;
};
// Cheap enough for every frame: the page is asked for the whole only when its version moved.
// Always version 0 on the desktop, where no host measures one.
int HostSafeAreaVersion();
HostSafeArea ReadHostSafeArea();

}  // namespace engine
