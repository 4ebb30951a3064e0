#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A fresh, empty folder under the system's temporary folder, named after `tag`, this process
// and a count; removed with everything in it (read-only parts included) when it goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
