#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// A stand-in for the game's data folder in which single files can be replaced by an input under
// test. Every entry links to the shipped one; a folder becomes a real one (of links) only when a
// file inside it is replaced, so the shipped data is never written. The folder goes with the
// object.
class DataSandbox {
 public:
  explicit DataSandbox(const std::filesystem::path& dataDir);
  ~DataSandbox();
  DataSandbox(const DataSandbox&) = delete;
  DataSandbox& operator=(const DataSandbox&) = delete;

  const std::string& dir() const { return dir_; }
  // Writes `bytes` as data/`relative` ("levels/Start01.json"), in place of the shipped file if
  // there is one.
  void Put(const std::string& relative, std::string_view bytes);
  // Puts the shipped file (or nothing, if there is none) back at `relative`.
  void Restore(const std::string& relative);

 private:
  // Turns every folder on the way to `relative` into a real folder of links.
  void Unfold(const std::filesystem::path& relative);

  std::filesystem::path data_;
  std::string dir_;
};
