/*
 * Makes a uniquely named folder and deletes it again with its owner; the count is atomic, so
 * threads may each make their own.
 */
#include "tests/support/TempFolder.h"

#include <unistd.h>

#include <atomic>

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& tag) {
  static std::atomic<int> made{0};
  path_ = fs::temp_directory_path() /
          ("poddrop-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // A test may have made parts read-only; the folder goes all the same.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // The walk above does not visit the folder itself, and deleting its entries needs write
  // permission on it.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

}  // namespace testing_support
