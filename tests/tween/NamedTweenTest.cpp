/*
 * Tests the tweens that NamedTween starts on game objects: scaling, moving, shaking and handing
 * out values. A test fills a NamedTweenArgs, starts a tween, moves time on with Pass and then
 * reads the transform, the returned handle or Count. Completion messages travel by method name to
 * a Receiver component, which writes them to the list `messages`. The fixture registers that
 * component before the engine boots and empties the list for each test, so the order in SetUp
 * matters.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Register.h"
#include "platform/Transform.h"
#include "platform/tween/NamedTween.h"
#include "tests/support/CaseName.h"
#include "tests/tween/TweenWorld.h"

namespace {

using engine::EaseType;
using engine::LoopType;
using engine::NamedTween;
using engine::NamedTweenArgs;
using engine::Vector3;

// Shared by all receivers, in order of arrival; each entry is the object's name, a dot and the
// method's name.
std::vector<std::string> messages;

// Receives completion messages by method name.
class Receiver : public engine::Component {
 public:
  template <class F>
  static void Fields(F& f) {
    // The text is what `oncomplete` is matched against, so it must stay the same as the names the
    // tests pass.
    f.Method("OnShowCompleted", &Receiver::OnShowCompleted);
    f.Method("MovePath2", &Receiver::MovePath2);
  }
  bool WantsFrameUpdates() const override { return false; }
  void OnShowCompleted() { messages.push_back(name() + ".OnShowCompleted"); }
  void MovePath2() { messages.push_back(name() + ".MovePath2"); }
};

class NamedTweenTest : public tween_testing::TweenWorld {
 protected:
  void SetUp() override {
    engine::RegisterType<Receiver>("TweenTestReceiver");
    TestWorld::SetUp();
    messages.clear();
  }
  // For values in mid-flight, where rounding shows. Most end values are compared with EXPECT_EQ
  // instead, since a finished tween must land exactly on its target.
  static void ExpectVec(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
  }
};

TEST_F(NamedTweenTest, DefaultsAreOneSecondExponentialEaseOutNoLoop) {
  const NamedTweenArgs args;
  EXPECT_EQ(args.time, 1.0f);
  EXPECT_EQ(args.delay, 0.0f);
  EXPECT_EQ(args.easetype, EaseType::OutExpo);
  EXPECT_EQ(args.looptype, LoopType::None);
  EXPECT_TRUE(args.movetopath);
  EXPECT_FALSE(args.islocal);

  // A blast grown with nothing but a scale and a time eases out exponentially.
  auto& blast = Make("Blast");
  blast.transform().SetLocalScale(Vector3(0));
  NamedTweenArgs grow;
  grow.scale = Vector3(1);
  auto t = NamedTween::ScaleTo(blast, grow);
  Pass(0.5f);
  // OutExpo is far along at half time: 1 - 1/32, about 0.969.
  ExpectVec(blast.transform().localScale(), Vector3(engine::Evaluate(EaseType::OutExpo, 0.5f)));
  Pass(0.5f);
  EXPECT_EQ(blast.transform().localScale(), Vector3(1));
  EXPECT_TRUE(t->IsComplete());
}

TEST_F(NamedTweenTest, ScaleToRunsFromTheCurrentScaleAndSendsItsMessage) {
  auto& popup = Make("Popup");
  popup.AddComponent<Receiver>();
  auto& content = Make("Content", &popup.transform());
  content.AddComponent<Receiver>();
  content.transform().SetLocalScale(Vector3(0.001f));
  NamedTweenArgs args;
  args.scale = Vector3(1);
  args.time = 0.25f;
  args.easetype = EaseType::OutBack;
  args.oncomplete = "OnShowCompleted";
  // The tween runs on Content but reports to Popup. Both carry a Receiver, so a message sent to
  // the wrong one would show up as "Content.OnShowCompleted".
  args.oncompletetarget = popup;
  NamedTween::ScaleTo(content, args);
  Pass(0.125f);
  // OutBack is about 1.0877 here, so the expected scale is about 1.0876: the overshoot past the
  // target must reach the transform unclamped.
  const float eased = engine::Evaluate(EaseType::OutBack, 0.5f);
  ExpectVec(content.transform().localScale(), Vector3(0.001f + 0.999f * eased));
  EXPECT_TRUE(messages.empty());
  Pass(0.125f);
  EXPECT_EQ(content.transform().localScale(), Vector3(1));
  EXPECT_THAT(messages, ::testing::ElementsAre("Popup.OnShowCompleted"));
  // Further time after the end must not send the message again.
  Pass(3 * 0.1f);
  EXPECT_EQ(messages.size(), 1u);

  // A message whose receiver is gone is dropped; the tween itself still ends.
  auto& gone = Make("Gone");
  gone.AddComponent<Receiver>();
  args.oncompletetarget = gone;
  auto again = NamedTween::ScaleTo(content, args);
  // The receiver goes while the tween is still running, so completion finds a target that no
  // longer exists.
  engine->DestroyImmediate(gone);
  Pass(0.25f);
  EXPECT_TRUE(again->IsComplete());
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(NamedTweenTest, SingleAxesLeaveTheOthersAlone) {
  auto& o = Make("O");
  o.transform().SetLocalScale(Vector3(2, 3, 4));
  NamedTweenArgs args;
  // Only y is given, so x and z have no target and must keep 2 and 4.
  args.y = 1.0f;
  args.time = 0.5f;
  NamedTween::ScaleTo(o, args);
  Pass(0.5f);
  EXPECT_EQ(o.transform().localScale(), Vector3(2, 1, 4));
}

TEST_F(NamedTweenTest, DelayedTweensReadTheirStartWhenTheDelayEnds) {
  // A close button set to scale 0, then grown in after 2 seconds over 0.2.
  auto& button = Make("Close");
  button.transform().SetLocalScale(Vector3(0.5f));
  NamedTweenArgs args;
  args.scale = Vector3(1);
  args.easetype = EaseType::Linear;
  args.time = 0.2f;
  args.delay = 2.0f;
  NamedTween::ScaleTo(button, args);
  // Changed after the call but before the delay is over. Had the tween read its start when it was
  // made, it would stand at 0.75 halfway, not at 0.5.
  button.transform().SetLocalScale(Vector3(0));
  Pass(4 * 0.5f);
  EXPECT_EQ(button.transform().localScale(), Vector3(0));
  Pass(0.1f);
  ExpectVec(button.transform().localScale(), Vector3(0.5f));
  Pass(0.1f);
  EXPECT_EQ(button.transform().localScale(), Vector3(1));
}

// The x scale expected `at` seconds after a looping tween of the given type starts.
struct PulseCase {
  LoopType type;
  float at;
  float expected;
};

class ScaleByLoops : public tween_testing::TweenWorldWithParam<PulseCase> {};

TEST_P(ScaleByLoops, PulseAroundTheStartScaleUntilStopped) {
  const PulseCase& c = GetParam();
  auto& hint = Make("Hint");
  hint.transform().SetLocalScale(Vector3(2));
  NamedTweenArgs args;
  // The amount is a factor on the start scale: 2 * 1.1 makes 2.2 the far end of each 0.5 s leg.
  args.amount = Vector3(1.1f);
  args.easetype = EaseType::Linear;
  args.looptype = c.type;
  args.time = 0.5f;
  auto t = NamedTween::ScaleBy(hint, args);
  Pass(c.at);
  EXPECT_NEAR(hint.transform().localScale().x, c.expected, 1e-4f);
  EXPECT_TRUE(t->IsActive());
  // Forty more legs, to show that the loop does not run out.
  Pass(40 * 0.5f);
  EXPECT_TRUE(t->IsActive()) << "loops never end by themselves";
  NamedTween::Stop(hint);
  EXPECT_FALSE(t->IsActive());
}

// At 0.9 s the second leg is 80 per cent done, which tells the loop types apart: PingPong is on
// its way back at 2.2 - 0.16 = 2.04, while Loop started again from 2 and is at 2.16. At 1.1 s
// PingPong is 20 per cent into its third leg, going up again at 2.04.
INSTANTIATE_TEST_SUITE_P(Table, ScaleByLoops,
                         ::testing::Values(PulseCase{LoopType::PingPong, 0.25f, 2.1f},
                                           PulseCase{LoopType::PingPong, 0.75f, 2.1f},
                                           PulseCase{LoopType::PingPong, 0.9f, 2.04f},
                                           PulseCase{LoopType::PingPong, 1.1f, 2.04f},
                                           PulseCase{LoopType::Loop, 0.75f, 2.1f},
                                           PulseCase{LoopType::Loop, 0.9f, 2.16f}),
                         [](const auto& info) {
                           // The time is part of the name because the loop types repeat in the
                           // table. CaseName turns "at 0.75 s" into "at_0_75_s".
                           std::ostringstream words;
                           words << engine::EnumName(info.param.type) << " at " << info.param.at
                                 << " s";
                           return testing_support::CaseName(words.str());
                         });

TEST_F(NamedTweenTest, MoveToFollowsATwoPointPathInWorldSpace) {
  // A coin's dip: a path from where it stands, after a delay, then the named next leg.
  auto& canvas = Make("Canvas");
  // The shifted parent makes world and local positions differ: the coin's world x of 1 is a local
  // x of -9, so a path followed in local space would be caught.
  canvas.transform().SetLocalPosition(Vector3(10, 0, 0));
  auto& coin = Make("Coin", &canvas.transform());
  coin.AddComponent<Receiver>();
  const Vector3 origin(1, 2, 0);
  coin.transform().SetPosition(origin);
  const Vector3 dip = origin + Vector3(-0.4f, -1.2f, 0);
  NamedTweenArgs args;
  args.path = {origin, dip};
  args.movetopath = true;
  args.easetype = EaseType::OutSine;
  args.delay = 0.25f;
  args.time = 0.15f;
  // No target is named, so the message goes to the coin itself.
  args.oncomplete = "MovePath2";
  NamedTween::MoveTo(coin, args);
  Pass(0.25f);
  ExpectVec(coin.transform().position(), origin);
  Pass(0.075f);
  ExpectVec(coin.transform().position(),
            origin + (dip - origin) * engine::Evaluate(EaseType::OutSine, 0.5f), 1e-4f);
  Pass(0.075f);
  ExpectVec(coin.transform().position(), dip);
  EXPECT_THAT(messages, ::testing::ElementsAre("Coin.MovePath2"));
}

TEST_F(NamedTweenTest, MoveToPathOptions) {
  auto& o = Make("O");
  o.transform().SetPosition(Vector3(5, 5, 5));
  NamedTweenArgs args;
  args.path = {Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0)};
  // With this off, the object's own place at (5, 5, 5) is no part of the route.
  args.movetopath = false;
  args.easetype = EaseType::Linear;
  args.time = 1;
  NamedTween::MoveTo(o, args);
  // A tiny step, just enough for the tween to begin; the next one brings the total to 0.5 s. The
  // two legs are equally long, so half the time ends at the middle point.
  Pass(0.0001f);
  ExpectVec(o.transform().position(), Vector3(0), 1e-3f);  // jumped to the first point
  Pass(0.4999f);
  ExpectVec(o.transform().position(), Vector3(1, 1, 0), 1e-4f);  // through the middle point
  Pass(0.5f);
  EXPECT_EQ(o.transform().position(), Vector3(2, 0, 0));

  // In the parent's space, to a single position.
  auto& parent = Make("Parent");
  parent.transform().SetPosition(Vector3(100, 0, 0));
  auto& child = Make("Child", &parent.transform());
  NamedTweenArgs local;
  local.position = Vector3(0, 4, 0);
  // The target is read in the parent's space: a local (0, 4, 0) under a parent at x = 100 ends at
  // (100, 4, 0) in the world.
  local.islocal = true;
  local.easetype = EaseType::Linear;
  NamedTween::MoveTo(child, local);
  Pass(0.5f);
  ExpectVec(child.transform().localPosition(), Vector3(0, 2, 0));
  Pass(0.5f);
  ExpectVec(child.transform().position(), Vector3(100, 4, 0));
}

TEST_F(NamedTweenTest, ShakePositionStaysInsideTheAmountAndEndsWhereItBegan) {
  auto& paint = Make("Paint");
  const Vector3 rest(0.3f, -1, 2);
  paint.transform().SetPosition(rest);
  NamedTweenArgs args;
  args.x = 0.2f;
  args.time = 0.5f;
  NamedTween::ShakePosition(paint, args);
  float largest = 0;
  // Stops one frame short of the 30 that make up 0.5 s, so each position checked is still within
  // the shake.
  for (int frame = 1; frame < 30; ++frame) {
    Pass(1.0f / 60);
    const Vector3 p = paint.transform().position();
    // The allowed offset shrinks evenly with the time left: at frame 15 it is 0.2 * 0.5 = 0.1.
    const float left = 1 - frame / 30.0f;
    EXPECT_LE(std::abs(p.x - rest.x), 0.2f * left + 1e-5f) << "frame " << frame;
    EXPECT_FLOAT_EQ(p.y, rest.y);
    EXPECT_FLOAT_EQ(p.z, rest.z);
    largest = std::max(largest, std::abs(p.x - rest.x));
  }
  // A tween that never moved the object would pass every bound above, so some real movement is
  // required.
  EXPECT_GT(largest, 0.05f) << "it does shake";
  Pass(1.0f / 60);
  EXPECT_EQ(paint.transform().position(), rest);
  EXPECT_EQ(NamedTween::Count(paint), 0);
}

TEST_F(NamedTweenTest, ShakeRotationTurnsAboutTheGivenAxisAndRestores) {
  auto& row = Make("Row");
  const engine::Quaternion rest = engine::EulerToQuat(Vector3(0, 0, 5));
  row.transform().SetRotation(rest);
  NamedTweenArgs args;
  args.z = 10.0f;
  args.time = 0.3f;
  args.easetype = EaseType::Linear;
  NamedTween::ShakeRotation(row, args);
  bool moved = false;
  for (int frame = 0; frame < 17; ++frame) {
    Pass(1.0f / 60);
    const engine::Quaternion q = row.transform().rotation();
    // The turn since rest, seen from the object's own axes. Without taking out the 5 degrees it
    // started with, they would count as part of the shake.
    const engine::Quaternion offset = glm::inverse(rest) * q;
    const Vector3 euler = engine::QuatToEuler(offset);
    EXPECT_NEAR(euler.x, 0, 1e-3f);
    EXPECT_NEAR(euler.y, 0, 1e-3f);
    // Brings an angle given as 0..360 into -180..180, so that 350 is judged as -10.
    const float z = euler.z > 180 ? euler.z - 360 : euler.z;
    EXPECT_LE(std::abs(z), 10.0f + 1e-3f);
    moved = moved || std::abs(z) > 1;
  }
  EXPECT_TRUE(moved);
  // Seventeen frames have run and 0.3 s takes eighteen; the extra one makes sure rounding does not
  // leave the shake unfinished.
  Pass(2 * 1.0f / 60);
  EXPECT_EQ(row.transform().rotation(), rest);
}

TEST_F(NamedTweenTest, ShakesInQuickSuccessionReturnToTheTrueRest) {
  auto& row = Make("Row");
  row.transform().SetPosition(Vector3(1, 1, 1));
  NamedTweenArgs args;
  args.amount = Vector3(0.5f, 0.5f, 0);
  args.time = 0.3f;
  NamedTween::ShakePosition(row, args);
  Pass(5 * 1.0f / 60);
  // The second shake has to start while the object is displaced; from the rest position the test
  // would prove nothing.
  ASSERT_NE(row.transform().position(), Vector3(1, 1, 1));
  NamedTween::ShakePosition(row, args);
  Pass(1.0f / 60);
  EXPECT_EQ(NamedTween::Count(row), 1) << "the new shake took over";
  Pass(30 * 1.0f / 60);
  // Had the second shake taken the displaced position as its rest, the object would end there
  // instead.
  EXPECT_EQ(row.transform().position(), Vector3(1, 1, 1));
}

TEST_F(NamedTweenTest, ATweenThatBeginsReplacesTheRunningOneOfItsKind) {
  auto& panel = Make("Panel");
  panel.AddComponent<Receiver>();
  panel.transform().SetLocalScale(Vector3(0));
  NamedTweenArgs in;
  in.name = "ScaleIn";
  in.scale = Vector3(2);
  in.easetype = EaseType::Linear;
  in.oncomplete = "OnShowCompleted";
  auto first = NamedTween::ScaleTo(panel, in);
  Pass(0.5f);
  NamedTweenArgs out;
  // A different name from the first tween's: replacement goes by kind, not by name.
  out.name = "ScaleOut";
  out.scale = Vector3(0);
  out.easetype = EaseType::Linear;
  auto second = NamedTween::ScaleTo(panel, out);
  Pass(0.5f);
  EXPECT_FALSE(first->IsActive());
  // The first tween had reached 1 of its 2 when the second took over, so halfway from there to 0
  // is 0.5.
  ExpectVec(panel.transform().localScale(), Vector3(0.5f));  // from 1 towards 0
  Pass(0.5f);
  EXPECT_EQ(panel.transform().localScale(), Vector3(0));
  EXPECT_TRUE(messages.empty()) << "the replaced tween sends nothing";

  // Other kinds run side by side.
  NamedTweenArgs grow;
  grow.scale = Vector3(1);
  NamedTweenArgs move;
  move.position = Vector3(3, 0, 0);
  NamedTween::ScaleTo(panel, grow);
  NamedTween::MoveTo(panel, move);
  Pass(0.1f);
  EXPECT_EQ(NamedTween::Count(panel), 2);
}

TEST_F(NamedTweenTest, StopByNameLeavesTheOthersAndStopAllClearsTheObject) {
  auto& o = Make("O");
  auto& other = Make("Other");
  NamedTweenArgs scale;
  scale.name = "ScaleIn";
  scale.scale = Vector3(3);
  NamedTweenArgs move;
  move.name = "Fly";
  move.position = Vector3(0, 9, 0);
  NamedTween::ScaleTo(o, scale);
  NamedTween::MoveTo(o, move);
  NamedTween::ScaleTo(other, scale);
  EXPECT_EQ(NamedTween::Count(o), 2);
  EXPECT_EQ(NamedTween::Count(o, "ScaleIn"), 1);
  Pass(0.2f);
  NamedTween::Stop(o, "ScaleIn");
  // Remembered in mid-flight, because stopping must neither finish the tween nor put the old scale
  // back.
  const Vector3 stoppedAt = o.transform().localScale();
  EXPECT_EQ(NamedTween::Count(o, "ScaleIn"), 0);
  EXPECT_EQ(NamedTween::Count(o, "Fly"), 1);
  EXPECT_EQ(NamedTween::Count(other, "ScaleIn"), 1) << "names are per object";
  Pass(0.2f);
  EXPECT_EQ(o.transform().localScale(), stoppedAt) << "a stopped tween leaves the scale alone";
  NamedTween::Stop(o);
  EXPECT_EQ(NamedTween::Count(o), 0);
  EXPECT_EQ(NamedTween::Count(other), 1);
  // Stopping a name that is not running must simply return.
  NamedTween::Stop(o, "nothing by this name");
}

TEST_F(NamedTweenTest, TweensDieWithTheirObject) {
  auto& bomb = Make("Bomb");
  bomb.AddComponent<Receiver>();
  NamedTweenArgs pulse;
  pulse.amount = Vector3(1.2f);
  pulse.easetype = EaseType::InOutBack;
  pulse.looptype = LoopType::PingPong;
  // A loop does not end by itself, so only the loss of its object can make this handle inactive.
  auto looping = NamedTween::ScaleBy(bomb, pulse);
  auto& coin = Make("Coin");
  coin.AddComponent<Receiver>();
  NamedTweenArgs fly;
  fly.path = {Vector3(0), Vector3(1, 0, 0)};
  fly.time = 0.2f;
  fly.oncomplete = "MovePath2";
  auto flying = NamedTween::MoveTo(coin, fly);
  Pass(0.1f);
  // The two ways of destroying are tested side by side: this one waits for the end of the frame,
  // the next takes effect at once.
  engine->Destroy(bomb);  // at the end of the frame
  engine->DestroyImmediate(coin);
  // Well past the coin's 0.2 s, so a message that was merely late would have arrived by now.
  Pass(5 * 0.1f);
  EXPECT_FALSE(looping->IsActive());
  EXPECT_FALSE(flying->IsActive());
  EXPECT_TRUE(messages.empty());
}

TEST_F(NamedTweenTest, TweensRestWhileTheirObjectIsInactive) {
  auto& parent = Make("Parent");
  auto& o = Make("O", &parent.transform());
  o.transform().SetLocalScale(Vector3(0));
  NamedTweenArgs args;
  args.scale = Vector3(1);
  args.easetype = EaseType::Linear;
  NamedTween::ScaleTo(o, args);
  Pass(0.25f);
  // Only the parent is switched off; the child counts as inactive through it.
  parent.SetActive(false);
  // Two and a half seconds, more than the whole default time of 1 s, yet the scale must stay at
  // 0.25 and then go on from there to 0.5.
  Pass(10 * 0.25f);
  ExpectVec(o.transform().localScale(), Vector3(0.25f));
  parent.SetActive(true);
  Pass(0.25f);
  ExpectVec(o.transform().localScale(), Vector3(0.5f));
}

TEST_F(NamedTweenTest, ValueToHandsEachValueToItsReceiverWhileItLives) {
  auto& background = Make("Background");
  auto& popup = Make("Popup");
  std::vector<float> alphas;
  NamedTweenArgs args;
  args.from = 0;
  args.to = 0.6f;
  args.time = 0.2f;
  args.easetype = EaseType::OutSine;
  args.onupdate = [&](float a) { alphas.push_back(a); };
  // The tween belongs to Background, but the life of Popup decides whether values are still handed
  // out.
  args.onupdatetarget = popup;
  NamedTween::ValueTo(background, args);
  Pass(0.1f);
  ASSERT_EQ(alphas.size(), 1u);
  // OutSine at half time is about 0.707, so the value is about 0.424.
  EXPECT_NEAR(alphas[0], 0.6f * engine::Evaluate(EaseType::OutSine, 0.5f), 1e-5f);
  Pass(0.1f);
  EXPECT_EQ(alphas.back(), 0.6f);

  // Stopping every tween on the object stops its value tween too.
  NamedTween::ValueTo(background, args);
  NamedTween::Stop(background);
  Pass(0.1f);
  // Still the two values from the first run: the stopped tween added none.
  EXPECT_EQ(alphas.size(), 2u);

  // A receiver that is gone gets nothing.
  NamedTween::ValueTo(background, args);
  engine->DestroyImmediate(popup);
  Pass(2 * 0.1f);
  EXPECT_EQ(alphas.size(), 2u);
}

TEST_F(NamedTweenTest, MissingReceiversAndBadParametersAreReported) {
  auto& o = Make("Root");
  auto& child = Make("Child", &o.transform());
  NamedTweenArgs nothing;
  // A refused tween still yields a handle that can be asked and completed, so callers need no null
  // check.
  auto refused = NamedTween::ScaleTo(child, nothing);
  EXPECT_FALSE(refused->IsActive());
  refused->Complete();  // harmless
  // The message names the call and the object's path from the root, enough to find the culprit in
  // a scene.
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "ScaleTo on 'Root/Child'"));
  EXPECT_FALSE(NamedTween::MoveTo(child, nothing)->IsActive());
  EXPECT_FALSE(NamedTween::ShakePosition(child, nothing)->IsActive());
  EXPECT_FALSE(NamedTween::ShakeRotation(child, nothing)->IsActive());
  EXPECT_FALSE(NamedTween::ScaleBy(child, nothing)->IsActive());
  EXPECT_FALSE(NamedTween::ValueTo(child, nothing)->IsActive());
  EXPECT_EQ(NamedTween::Count(child), 0);

  NamedTweenArgs args;
  args.scale = Vector3(2);
  args.time = -1;  // a negative time is no time
  args.oncomplete = "NoSuchMethod";
  NamedTween::ScaleTo(child, args);
  // One short frame is enough to reach the target scale. The unknown method is only reported to
  // the log, and the tween still does its work.
  Pass(0.016f);
  EXPECT_EQ(child.transform().localScale(), Vector3(2));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "NoSuchMethod"));
}

}  // namespace
