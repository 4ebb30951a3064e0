// A frame is one player action to the save: everything written while it plays (input, updates,
// timers, routines, tweens, late updates) reaches the file in one commit, before the frame is
// drawn, and a kill at any moment leaves the file as it was before a frame or after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Store.h"
#include "tests/support/SaveFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using save_fixtures::Committed;

// Writes the frame's number under three keys, each from another step of the frame, and looks
// at the file from the last step before the frame is drawn.
class Writer : public engine::Component {
 public:
  std::string file;
  std::optional<std::string> seenInLateUpdate;
  int killInFrame = -1;

  void Start() override { StartCoroutine(EveryFrame()); }
  void Update() override { Store().SetInt("level", Frame()); }
  void LateUpdate() override {
    Store().SetInt("coins", Frame());
    seenInLateUpdate = Committed(file, "level");
    if (Frame() == killInFrame) ::kill(::getpid(), SIGKILL);
  }

 private:
  static engine::Store& Store() { return engine::Engine::Current().store(); }
  static int Frame() { return static_cast<int>(engine::Engine::Current().frameCount()); }
  engine::Routine EveryFrame() {
    for (;;) {
      Store().SetInt("chest", Frame());
      co_await engine::WaitForNextFrame{};
    }
  }
};

class FrameCommitTest : public ::testing::Test {
 protected:
  FrameCommitTest() : dir_("frame-commit"), file_((dir_.path() / "save.db").string()) {
    engine::Log::SetEcho(false);
  }

  std::unique_ptr<engine::Engine> Boot() const {
    engine::EngineOptions options;
    options.headless = true;
    options.savePath = file_;
    return std::make_unique<engine::Engine>(options);
  }

  testing_support::TempFolder dir_;
  std::string file_;
};

TEST_F(FrameCommitTest, AFramesWritesReachTheFileInOneCommitBeforeItIsDrawn) {
  auto game = Boot();
  engine::Store& store = game->store();
  // Outside a frame (start-up, tools) a write is committed at once.
  store.SetInt("before", 1);
  EXPECT_EQ(Committed(file_, "before"), "1");
  const int atStart = store.commits();

  Writer& writer = game->CreateObject("writer").AddComponent<Writer>();
  writer.file = file_;
  std::optional<std::string> seenWhenDrawn;
  game->AddSystem(engine::FrameStep::Render, [&] { seenWhenDrawn = Committed(file_, "chest"); });
  for (int frame = 1; frame <= 3; ++frame) {
    game->Frame(1.0f / 60);
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(store.commits() - atStart, frame);
    // Nothing of the frame was on file while it played; all of it is once it is drawn.
    EXPECT_EQ(writer.seenInLateUpdate,
              frame == 1 ? std::nullopt : std::optional<std::string>(std::to_string(frame - 1)));
    EXPECT_EQ(seenWhenDrawn, std::to_string(frame));
    for (const char* key : {"level", "chest", "coins"}) {
      EXPECT_EQ(Committed(file_, key), std::to_string(frame)) << key;
    }
  }

  // A frame that writes nothing does not go to the file.
  game->DestroyImmediate(writer.gameObject());
  const int written = store.commits();
  game->Frame(1.0f / 60);
  game->Frame(1.0f / 60);
  EXPECT_EQ(store.commits(), written);
  EXPECT_FALSE(store.unsaved());
}

// A kill in the middle of a frame, after it wrote some of its values and before it was drawn,
// and kills at moments nobody chose while frames write as fast as they can: the file holds
// whole frames only.
TEST_F(FrameCommitTest, AKillAtAnyMomentLeavesWholeFramesOnFile) {
  struct Case {
    const char* name;
    int killInFrame;  // the game kills itself in this frame's late update; -1: never
    int killAfterMs;  // or it is killed from outside this long after it began its frames
  };
  const Case cases[] = {
      {"in the frame's late update", 40, -1},
      {"from outside, at once", -1, 0},
      {"from outside, a few frames on", -1, 3},
      {"from outside, many frames on", -1, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(file_);
    std::filesystem::remove(file_ + "-wal");
    std::filesystem::remove(file_ + "-shm");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      auto game = Boot();
      Writer& writer = game->CreateObject("writer").AddComponent<Writer>();
      writer.file = file_;
      writer.killInFrame = c.killInFrame;
      game->Frame(1.0f / 60);
      const char sign = 'x';
      (void)!write(ready[1], &sign, 1);
      for (;;) game->Frame(1.0f / 60);
    }
    close(ready[1]);
    char sign = 0;
    ASSERT_EQ(read(ready[0], &sign, 1), 1);
    close(ready[0]);
    if (c.killAfterMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(c.killAfterMs));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(save_fixtures::Integrity(file_), "ok");
    const std::optional<std::string> level = Committed(file_, "level");
    ASSERT_TRUE(level.has_value());
    EXPECT_GE(std::stoi(*level), 1);
    EXPECT_EQ(Committed(file_, "chest"), level);
    EXPECT_EQ(Committed(file_, "coins"), level);
    if (c.killInFrame > 0) {
      EXPECT_EQ(*level, std::to_string(c.killInFrame - 1));
    }
  }
}

}  // namespace
