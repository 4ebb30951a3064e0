#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/RunSupport.h"

namespace fs = std::filesystem;

namespace {

// The game's data with the teaching taken out: the hand and the tips, and the out-of-balls
// card, gone from the scene and the HUD.
std::string DataWithoutTeaching(const ScratchDir& dir) {
  const std::string data = dir.path() + "/data";
  fs::copy(POD_DATA, data, fs::copy_options::recursive);
  const auto cut = [](const std::string& file, const std::string& text) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    std::string s = all.str();
    const size_t at = s.find(text);
    EXPECT_NE(at, std::string::npos) << text << " in " << file;
    if (at != std::string::npos) s.erase(at, text.size());
    std::ofstream(file) << s;
  };
  cut(data + "/scenes/UI.json", R"({"template": "ui/Tutorial"},)");
  cut(data + "/templates/ui/GamePanel.json", R"(,
    {"template": "ui/OutOfBallsPanel"})");
  return data;
}

std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1 </dev/null").c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  pclose(pipe);
  return out;
}

// The teaching takes no tap, draws no random number and moves nothing but itself: the bot plays
// a new player's first levels to the frame as it does without it, in every way it takes them,
// and the level checker finds the same.
TEST(TeachingBotTest, TheBotAndTheLevelCheckerPlayAsWithoutTheTeaching) {
  ScratchDir plain("plain-data");
  const std::string without = DataWithoutTeaching(plain);
  for (const char* ads : {"", " --ads watch --offers accept --challenges play", " --ads close"}) {
    SCOPED_TRACE(ads);
    ScratchDir a("with"), b("without");
    const std::string bot = std::string("--headless --seed 11 --autoplay 9") + ads;
    const RunResult with = RunGame(bot + " --save-dir " + a.path());
    const RunResult none = RunGame(bot + " --data " + without + " --save-dir " + b.path());
    ASSERT_EQ(with.status, none.status) << with.output;
    EXPECT_NE(with.output.find("level 1: won"), std::string::npos) << with.output;
    EXPECT_EQ(with.output, none.output);
  }
  const std::string check = std::string(POD_LEVELCHECK) + " --levels 1-3 --seeds 3 --jobs 1 ";
  const std::string withCheck = RunTool(check + POD_DATA);
  EXPECT_NE(withCheck.find("passed"), std::string::npos) << withCheck;
  EXPECT_EQ(withCheck, RunTool(check + without));
}

}  // namespace
