/*
 * Checks when component hooks run and in what order a frame does its work. Most tests attach a
 * Probe, whose hooks write to one global journal, step the engine and compare the journal with the
 * expected sequence. Because the journal is shared, it is cleared before each test and again where
 * set-up entries would get in the way. Further tests cover the pace of fixed steps and the
 * lifetime of engine extensions.
 */
#include <gmock/gmock.h>

#include "platform/Register.h"
#include "tests/platform/Probe.h"
#include "tests/support/TestWorld.h"

using probe::Journal;
using probe::Probe;
using ::testing::ElementsAre;

namespace {

class LifecycleTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    probe::RegisterProbeTypes();
    TestWorld::SetUp();
    // Cleared last, so that nothing logged while the world is set up reaches a test.
    Journal().clear();
  }
  Probe& AddProbe(engine::GameObject& o, const std::string& label, bool logFrames = false) {
    // Labels must be set before the hooks run, so build the probe on an inactive object.
    const bool was = o.activeSelf();
    o.SetActive(false);
    Probe& p = o.AddComponent<Probe>();
    p.label = label;
    p.logFrames = logFrames;
    // Switching back on runs Awake and OnEnable here, with the label in place. An object that was
    // inactive stays so, and its hooks stay pending.
    o.SetActive(was);
    return p;
  }
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
  engine::GameObject& o = Make("A");
  Probe& p = AddProbe(o, "a", true);
  EXPECT_THAT(Journal(), ElementsAre("a.Awake", "a.OnEnable"));
  Journal().clear();
  Step();
  // Start waits for the first frame and comes just before the first Update. The frame hooks appear
  // because logFrames is on.
  EXPECT_THAT(Journal(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  Journal().clear();
  Step();
  EXPECT_THAT(Journal(), ElementsAre("a.Update", "a.LateUpdate"));
  Journal().clear();
  // The disabled frame adds only OnDisable, and enabling again does not repeat Start. After
  // Destroy the object still gets one full frame of updates before OnDisable and OnDestroy.
  p.SetEnabled(false);
  Step();
  p.SetEnabled(true);
  Step();
  engine->Destroy(o);
  Step();
  EXPECT_THAT(Journal(), ElementsAre("a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate",
                                     "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForItsFirstActivation) {
  engine::GameObject& o = Make("A");
  o.SetActive(false);
  Probe& p = o.AddComponent<Probe>();
  p.label = "a";
  Step();
  EXPECT_TRUE(Journal().empty());
  o.SetActive(true);
  Step();
  // Switching off and on again repeats only OnDisable and OnEnable; Awake and Start belong to the
  // first activation.
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_THAT(Journal(),
              ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"));
}

TEST_F(LifecycleTest, DestroyingANeverActivatedComponentSkipsTheDestroyedHook) {
  engine::GameObject& o = Make("A");
  o.SetActive(false);
  o.AddComponent<Probe>().label = "a";
  // Awake has not run on this component, so even OnDestroy is left out when it goes.
  engine->Destroy(o);
  Step();
  EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotActivated) {
  engine::GameObject& o = Make("A");
  o.SetActive(false);
  Probe& p = o.AddComponent<Probe>();
  p.label = "a";
  p.SetEnabled(false);
  // Activating the object runs Awake even on a disabled component, but OnEnable and Start stay out
  // while it is disabled.
  o.SetActive(true);
  Step();
  EXPECT_THAT(Journal(), ElementsAre("a.Awake"));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenButSpareTheSelfInactive) {
  engine::GameObject& parent = Make("P");
  engine::GameObject& child = Make("C", &parent.transform());
  engine::GameObject& off = Make("Off", &parent.transform());
  AddProbe(parent, "p");
  AddProbe(child, "c");
  off.SetActive(false);
  AddProbe(off, "off");
  Journal().clear();
  // The child's own flag stays set while its state in the hierarchy turns false. That is why
  // switching the parent on brings C back but leaves Off alone. The parent's hooks come before the
  // child's in both directions.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.SetActive(true);
  EXPECT_THAT(Journal(), ElementsAre("p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNullAfter) {
  engine::GameObject& o = Make("A");
  engine::GameObject& child = Make("Child", &o.transform());
  Probe& p = AddProbe(o, "a");
  // Destroying the root also takes its child and its component, so a Ref to each is watched.
  engine::Ref<engine::GameObject> ref(&o);
  engine::Ref<engine::GameObject> childRef(&child);
  engine::Ref<Probe> probeRef(&p);
  engine->Destroy(o);
  EXPECT_TRUE(ref);  // still there until step 9
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(engine::FindObjectOfType<Probe>(), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateTakesEffectAtOnce) {
  engine::GameObject& o = Make("A");
  Probe& p = AddProbe(o, "a");
  engine::Ref<Probe> ref(&p);
  // Only the component goes: its last two hooks run inside this call, and the object lives on
  // without it.
  engine->DestroyImmediate(p);
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  EXPECT_THAT(Journal(), ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"));
}

// A component that destroys another object from its frame update, and one that adds objects.
class Killer : public engine::Component {
 public:
  engine::Ref<engine::GameObject> victim;
  bool sawVictimInLate = false;
  void Update() override {
    // The Ref reads null once the victim is gone, so later frames skip the call.
    if (victim) engine::Destroy(*victim);
  }
  // LateUpdate follows Update in the same frame, so true here shows that the destruction was still
  // waiting.
  void LateUpdate() override { sawVictimInLate = static_cast<bool>(victim); }
};

TEST_F(LifecycleTest, ObjectDestroyedDuringUpdateLivesUntilAfterLateUpdate) {
  engine::GameObject& victim = Make("Victim");
  AddProbe(victim, "v", true);
  Killer& k = Make("K").AddComponent<Killer>();
  k.victim = &victim;
  Step();
  EXPECT_TRUE(k.sawVictimInLate);
  EXPECT_FALSE(k.victim);
  Step();  // no further hooks of the dead probe
  // A hook run after the probe's death would have put a later entry behind this one.
  EXPECT_EQ(Journal().back(), "v.OnDestroy");
}

TEST_F(LifecycleTest, QuitHooksRunOnceForCreatedComponents) {
  AddProbe(Make("A"), "a");
  engine::GameObject& off = Make("Off");
  off.SetActive(false);
  AddProbe(off, "off");
  engine->RunQuitHooks();
  // The repeated call must not reach the same component again. The inactive probe has not run
  // Awake, so it gets no Quit at all.
  engine->RunQuitHooks();
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Quit"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "off.Quit"), 0);
}

// Records the frame step in which each kind of work happened.
class StepRecorder : public engine::Component {
 public:
  template <class F>
  static void Fields(F& f) {
    // Makes Timer known by name, which the Invoke call in Start relies on.
    f.Method("Timer", &StepRecorder::Timer);
  }
  void Start() override {
    Journal().push_back("started");
    Invoke("Timer", 0);
    StartCoroutine(Waits());
  }
  void Update() override { Journal().push_back("update"); }
  void LateUpdate() override { Journal().push_back("late"); }
  void Timer() { Journal().push_back("timer"); }
  engine::Routine Waits() {
    // Zero seconds resumes the routine within the same frame, after the timers and before the
    // tweens. The wait for the end of the frame then puts its last entry after rendering.
    co_await engine::WaitForSeconds{0};
    Journal().push_back("routine");
    co_await engine::WaitForEndOfFrame{};
    Journal().push_back("end-of-frame");
  }
};

TEST_F(LifecycleTest, FrameRunsItsStepsInTheContractOrder) {
  engine::RegisterType<StepRecorder>("StepRecorder");
  // Each system only writes a marker, so the journal shows where it falls between the hooks, the
  // timer and the routine.
  engine->AddSystem(engine::FrameStep::Input, [] { Journal().push_back("input"); });
  engine->AddSystem(engine::FrameStep::Physics, [] { Journal().push_back("physics"); });
  engine->AddSystem(engine::FrameStep::Tweens, [] { Journal().push_back("tweens"); });
  engine->AddSystem(engine::FrameStep::Render, [] { Journal().push_back("render"); });
  engine::GameObject& o = Make("R");
  o.AddComponent<StepRecorder>();
  engine::GameObject& doomed = Make("Doomed");
  AddProbe(doomed, "d");
  Journal().clear();
  engine->Destroy(doomed);
  Step();
  // The doomed probe still starts: destruction waits for step 9.
  EXPECT_THAT(Journal(), ElementsAre("input", "physics", "started", "d.Start", "update", "timer",
                                     "routine", "tweens", "late", "d.OnDisable", "d.OnDestroy",
                                     "render", "end-of-frame"));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime) {
  int steps = 0;
  engine->SetFixedStep([&](float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    ++steps;
  });
  // One second holds 1 / 0.02 = 50 fixed steps, fewer than the 60 frames, so some frames run none.
  Step(60);  // one second in frames of 1/60 s
  EXPECT_EQ(steps, 50);
  // Game time stands still at scale 0, so ten more frames add no step.
  engine->timeScale = 0;
  Step(10);
  EXPECT_EQ(steps, 50);
}

}  // namespace

namespace {

// A backend's per-engine state: it outlives the scenes and goes with the engine, newest first.
struct Backend {
  explicit Backend(std::string n) : name(std::move(n)) {}
  // Writing to the journal here lets the test place an extension's end among the component hooks.
  ~Backend() { Journal().push_back(name + ".gone"); }
  std::string name;
};
// Extensions are kept by exact type, so this one sits beside a Backend and does not replace it.
struct OtherBackend : Backend {
  using Backend::Backend;
};

TEST(EngineExtensionTest, ExtensionsLiveAsLongAsTheirEngineAndGoAfterItsScenes) {
  engine::Log::SetEcho(false);
  probe::RegisterProbeTypes();
  Journal().clear();
  {
    // The engine lives only inside this block, so its whole teardown is in the journal when the
    // check runs.
    engine::Engine e;
    EXPECT_EQ(e.FindExtension<Backend>(), nullptr);
    e.SetExtension(std::make_unique<Backend>("first"));
    e.SetExtension(std::make_unique<Backend>("replaced"));  // the first goes at once
    e.SetExtension(std::make_unique<OtherBackend>("second"));
    EXPECT_EQ(e.FindExtension<Backend>()->name, "replaced");
    engine::GameObject& o = e.CreateObject("A");
    o.SetActive(false);
    o.AddComponent<Probe>().label = "a";
    o.SetActive(true);
    // Drops "first.gone" and the activation hooks. What remains is the teardown: the scene's
    // objects, then "second", then the older "replaced".
    Journal().clear();
  }
  EXPECT_THAT(Journal(), ElementsAre("a.OnDisable", "a.OnDestroy", "second.gone", "replaced.gone"));
}

}  // namespace
