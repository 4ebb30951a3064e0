#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Button.h"
#include "levelplay/Ball.h"
#include "levelplay/BallPanel.h"
#include "levelplay/BallSpawner.h"
#include "levelplay/Events.h"
#include "platform/Layers.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "tests/levelplay/PlayWorld.h"

namespace play_test {
namespace {

using engine::Vector2;

class SpawnerTest : public PlayWorld {
 protected:
  void SetUp() override {
    PlayWorld::SetUp();
    BuildScene();
  }

  // The icon copied into a spawner: the first child of its ball anchor.
  static engine::GameObject& IconOf(BallSpawner& spawner) {
    return spawner.ballTransform->GetChild(0).gameObject();
  }
};

// The panel spreads one to four 140-wide buttons over its width and leaves five or more to the
// spacing set in its template.
TEST_F(SpawnerTest, SpacingFollowsTheNumberOfKinds) {
  BallPanel& panel = Panel();
  panel.rectTransform()->SetSizeDelta({1000, 230});
  panel.rectTransform()->SetAnchorMin({0.5f, 0});
  panel.rectTransform()->SetAnchorMax({0.5f, 0});
  const float editorSpacing = panel.GridLayout()->spacing().x;
  const float w = panel.rectTransform()->rect().width;
  ASSERT_FLOAT_EQ(w, 1000);

  struct Case {
    int kinds;
    float spacing;
  };
  const Case cases[] = {{1, w - 180}, {2, (w - 320) / 2}, {3, (w - 460) / 3},
                        {4, 35},      {5, editorSpacing}, {6, editorSpacing}};
  for (const Case& c : cases) {
    panel.GridLayout()->SetSpacing({editorSpacing, 0});
    panel.CalculatePosition(c.kinds);
    EXPECT_FLOAT_EQ(panel.GridLayout()->spacing().x, c.spacing) << c.kinds << " kinds";
    EXPECT_FLOAT_EQ(panel.GridLayout()->spacing().y, 0) << c.kinds << " kinds";
    EXPECT_EQ(panel.number, c.kinds);
  }
}

// Icons are drawn so that the largest seen since the panel was made has scale 1 and smaller ones
// shrink half as much as their balls do (the smallest is still a ball, not a dot); the largest
// is remembered across levels, and balls of scale 1 or more are never shrunk.
TEST_F(SpawnerTest, IconsScaleToTheLargestBallSeen) {
  const auto shown = [](float scale, float largest) { return 0.5f + 0.5f * scale / largest; };
  StartLevel({Item("balls/Ball1", 2), Item("balls/Ball3", 2)});  // scales 0.5 and 0.86
  EXPECT_NEAR(IconOf(SpawnerOf("Ball1")).transform().localScale().x, shown(0.5f, 0.86f), 1e-5);
  EXPECT_NEAR(IconOf(SpawnerOf("Ball3")).transform().localScale().x, 1.0f, 1e-5);
  EXPECT_FLOAT_EQ(Panel().maxScale, 0.86f);

  // The next level has only smaller balls; they are still measured against 0.86.
  Panel().Clean();
  Step();
  StartLevel({Item("balls/Ball0", 1), Item("balls/Ball2", 1)});  // scales 0.36 and 0.66
  ASSERT_EQ(Spawners().size(), 2u);
  EXPECT_NEAR(IconOf(SpawnerOf("Ball0")).transform().localScale().x, shown(0.36f, 0.86f), 1e-5);
  EXPECT_NEAR(IconOf(SpawnerOf("Ball2")).transform().localScale().x, shown(0.66f, 0.86f), 1e-5);
  EXPECT_GT(IconOf(SpawnerOf("Ball0")).transform().localScale().x, 0.7f)
      << "the smallest ball fills most of its button";
  EXPECT_EQ(Panel().ballKeys, (std::vector<std::string>{"Ball0", "Ball2"}));

  // Laid out again, the icons keep their sizes.
  Panel().CalculatePosition(2);
  EXPECT_NEAR(IconOf(SpawnerOf("Ball2")).transform().localScale().x, shown(0.66f, 0.86f), 1e-5);

  // Balls of scale 1 or more keep their size, and the others are measured against scale 1.
  Panel().maxScale = 1.5f;
  Panel().CalculatePosition(2);
  EXPECT_NEAR(IconOf(SpawnerOf("Ball2")).transform().localScale().x, shown(0.66f, 1.0f), 1e-5);
}

// The icon is a plain picture drawn by the canvas: no ball, no body, on the UI layer.
TEST_F(SpawnerTest, TheIconIsAVisualCopyOnTheUiLayer) {
  StartLevel({Item("balls/Ball2", 3)});
  BallSpawner& spawner = SpawnerOf("Ball2");
  engine::GameObject& icon = IconOf(spawner);
  EXPECT_EQ(icon.layer, engine::LayerMask::UI);
  for (engine::Transform* child : icon.transform().children()) {
    EXPECT_EQ(child->gameObject().layer, engine::LayerMask::UI) << child->gameObject().name;
  }
  EXPECT_EQ(spawner.GetComponentInChildren<Ball>(true), nullptr);
  EXPECT_EQ(spawner.GetComponentInChildren<engine::Rigidbody>(true), nullptr);
  EXPECT_EQ(LabelOf(spawner), "3");
  EXPECT_EQ(spawner.index, 0);
}

// Each button alternates its drops right and left of the spawn point, on its own.
TEST_F(SpawnerTest, DropsAlternateSidesPerButton) {
  StartLevel({Item("balls/Ball1", 5), Item("balls/Ball2", 5)}, {1, 4, 0});
  BallSpawner& first = SpawnerOf("Ball1");
  BallSpawner& second = SpawnerOf("Ball2");
  std::vector<float> xs;
  auto drop = [&](BallSpawner& spawner) {
    const auto before = Balls(true);
    spawner.SpawnBall(true);
    for (Ball* ball : Balls(true)) {
      if (std::find(before.begin(), before.end(), ball) == before.end()) {
        xs.push_back(ball->GetPosition().x);
        EXPECT_FLOAT_EQ(ball->GetPosition().y, 4);
        EXPECT_NEAR(ball->GetPosition().z, 0.5f * ball->transform().localScale().x - 0.55f, 1e-6);
      }
    }
  };
  drop(first);
  drop(first);
  drop(second);
  drop(first);
  drop(second);
  ASSERT_EQ(xs.size(), 5u);
  const std::vector<float> expected{1.06f, 0.94f, 1.06f, 1.06f, 0.94f};
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-5) << "drop " << i;
  EXPECT_EQ(Count(0), 2);
  EXPECT_EQ(Count(1), 3);
  EXPECT_EQ(LabelOf(first), "2");
}

// Holding a button drops ball after ball until its count is spent, then nothing more.
TEST_F(SpawnerTest, HoldingDropsUntilTheCountIsSpent) {
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball0", 3)});
  BallSpawner& spawner = SpawnerOf("Ball0");
  auto* button = spawner.GetComponent<ZintGames::Button>();
  ASSERT_NE(button, nullptr);
  engine::PointerEventData press;
  button->OnPointerDown(press);
  RunFor(4);
  button->OnPointerUp(press);
  EXPECT_EQ(ActiveBalls(), 3);
  EXPECT_EQ(Level().ActiveBallList().size(), 3u);
  EXPECT_EQ(Count(0), 0);
  EXPECT_EQ(LabelOf(spawner), "0");
  EXPECT_EQ(Balls(false).size(), 3u) << "a spent button takes no ball from the pool";
}

// A press goes through the input system as a player's does: press, frames, release. A short
// press drops one ball; a press held long enough to repeat drops one ball a repeat and nothing
// more when it is let go.
TEST_F(SpawnerTest, AHoldDropsOnlyItsRepeatsAndAShortPressOneBall) {
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball0", 40)});
  BallSpawner& spawner = SpawnerOf("Ball0");
  const auto corners = spawner.GetComponent<engine::RectTransform>()->GetWorldCorners();
  const Vector2 at = (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
  engine::InputSystem& input = *engine::CurrentInput();

  struct Case {
    float heldSeconds;
    bool repeats;
  };
  const Case cases[] = {{0.05f, false}, {0.2f, false}, {1.0f, true}, {0.1f, false}, {2.0f, true}};
  for (const Case& c : cases) {
    const int before = Count(0);
    input.Inject({engine::PointerPhase::Down, at, 0});
    RunFor(c.heldSeconds);
    const int dropsWhileHeld = before - Count(0);
    input.Inject({engine::PointerPhase::Up, at, 0});
    Step(10);
    const int drops = before - Count(0);
    if (c.repeats) {
      EXPECT_GT(dropsWhileHeld, 0) << "held " << c.heldSeconds << " s";
      EXPECT_EQ(drops, dropsWhileHeld) << "held " << c.heldSeconds << " s";
    } else {
      EXPECT_EQ(dropsWhileHeld, 0) << "held " << c.heldSeconds << " s";
      EXPECT_EQ(drops, 1) << "held " << c.heldSeconds << " s";
    }
  }
}

// A ball that left by the floor gives one count back to every button of its key, and to no
// other; a key no button carries changes nothing.
TEST_F(SpawnerTest, AFloorReturnReachesTheButtonsOfItsKey) {
  StartLevel({Item("balls/Ball1", 2), Item("balls/Ball2", 2)});
  SpawnerOf("Ball1").SpawnBall(true);
  SpawnerOf("Ball2").SpawnBall(true);
  Events::OnBallSelectedAction("Ball1");
  EXPECT_EQ(Count(0), 2);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(LabelOf(SpawnerOf("Ball1")), "2");
  Events::OnBallSelectedAction("Ball3");
  Events::OnBallSelectedAction("ball1");
  EXPECT_EQ(Count(0), 2);
  EXPECT_EQ(Count(1), 1);
}

// A restart resets the counts in the controller; every button redraws its own.
TEST_F(SpawnerTest, ARestartRedrawsEveryCount) {
  MakePod("pods/Cup");
  StartLevel({Item("balls/Ball1", 2), Item("balls/Ball2", 3)});
  SpawnerOf("Ball1").SpawnBall(true);
  SpawnerOf("Ball2").SpawnBall(true);
  SpawnerOf("Ball2").SpawnBall(true);
  Step();
  Level().Restart();
  EXPECT_EQ(LabelOf(SpawnerOf("Ball1")), "2");
  EXPECT_EQ(LabelOf(SpawnerOf("Ball2")), "3");
  EXPECT_EQ(ActiveBalls(), 0);
}

// When the win check completes every button goes, unsubscribed: a ball reaching the floor
// afterwards changes no display and reaches no destroyed button.
TEST_F(SpawnerTest, TheFinishedCheckRemovesEveryButton) {
  StartLevel({Item("balls/Ball1", 1), Item("balls/Ball2", 1), Item("balls/Ball3", 1)});
  const size_t finishBefore = Events::OnFinishCheck.count();
  ASSERT_EQ(Spawners().size(), 3u);
  Events::OnFinishCheckAction();
  Step();
  EXPECT_TRUE(Spawners().empty());
  EXPECT_LT(Events::OnFinishCheck.count(), finishBefore);
  Events::OnBallSelectedAction("Ball1");
  Events::OnRefreshBallSpawnerAction();
  EXPECT_TRUE(Spawners().empty());
}

}  // namespace
}  // namespace play_test
