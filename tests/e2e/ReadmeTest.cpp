#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Every folder the README's Layout section names is one a new contributor can open.
TEST(ReadmeTest, TheLayoutNamesOnlyFoldersThatExist) {
  namespace fs = std::filesystem;
  std::ifstream in(fs::path(POD_SOURCE) / "README.md");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t start = readme.find("\n## Layout");
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("\n## ", start + 1);
  const std::string layout = readme.substr(start, end == std::string::npos ? end : end - start);

  int folders = 0;
  for (size_t open = layout.find('`'); open != std::string::npos;) {
    const size_t close = layout.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string word = layout.substr(open + 1, close - open - 1);
    open = layout.find('`', close + 1);
    // Words like `platform/` and `tests/fuzz/`; build/, build-fuzz/ and the like are made by
    // the build.
    if (word.empty() || word.back() != '/' || word.rfind("build", 0) == 0) continue;
    ++folders;
    EXPECT_TRUE(fs::is_directory(fs::path(POD_SOURCE) / word)) << word;
  }
  EXPECT_GE(folders, 5);
}

}  // namespace
