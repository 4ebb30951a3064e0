/*
 * Builds a temporary folder of links to the shipped data and swaps single files in it. Put calls
 * Unfold so that the file's folder is a real one, then writes; Restore links the shipped file
 * again. Unfolded folders stay real until the destructor removes the tree.
 */
#include "tests/fuzz/DataSandbox.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace {

void LinkEntries(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from)) {
    fs::create_symlink(entry.path(), to / entry.path().filename());
  }
}

}  // namespace

// Made absolute because a relative link target would be looked up from the folder that holds the
// link.
DataSandbox::DataSandbox(const fs::path& dataDir) : data_(fs::absolute(dataDir)) {
  std::string pattern = (fs::temp_directory_path() / "poddrop-fuzz-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a folder for the fuzz data");
  dir_ = buf.data();
  LinkEntries(data_, dir_);
}

DataSandbox::~DataSandbox() {
  // remove_all removes the links, never what they point to.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void DataSandbox::Unfold(const fs::path& relative) {
  fs::path at = dir_;
  fs::path shipped = data_;
  for (const auto& part : relative.parent_path()) {
    at /= part;
    shipped /= part;
    // For "levels/Fuzz.json" the link "levels" gives way to a real folder of links; on a later
    // call it is no link any more and is left as it is.
    if (fs::is_symlink(at)) {
      fs::remove(at);
      fs::create_directory(at);
      LinkEntries(shipped, at);
    } else if (!fs::exists(at)) {
      fs::create_directory(at);
    }
  }
}

void DataSandbox::Put(const std::string& relative, std::string_view bytes) {
  Unfold(relative);
  const fs::path file = fs::path(dir_) / relative;
  // Without this, opening a linked file would write through to the shipped one.
  fs::remove(file);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void DataSandbox::Restore(const std::string& relative) {
  const fs::path file = fs::path(dir_) / relative;
  fs::remove(file);
  const fs::path shipped = data_ / relative;
  if (fs::exists(shipped)) fs::create_symlink(shipped, file);
}
