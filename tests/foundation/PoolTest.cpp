/*
 * Exercises the ball pool and the effect pool from filling to emptying: records name a template, a
 * count, a key and whether the pool may grow, and copies are made from them, lent by class and
 * key, activated and handed back. The fixture builds a fresh ball pool for its tests, while
 * templates are made in code, so only the last test reads the data directory. Crate writes its
 * hooks to a shared trace that the tests compare as a whole, which makes the order of calls part
 * of what is checked. Types must be registered before a template naming them is turned into
 * objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/EffectPooler.h"
#include "foundation/ObjectPoolItem.h"
#include "foundation/ObjectPooler.h"
#include "foundation/PoolableObject.h"
#include "foundation/RegisterPoolAndPopupTypes.h"
#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Register.h"
#include "platform/Template.h"
#include "platform/Transform.h"
#include "tests/support/TestWorld.h"

namespace pool_test {

using engine::LogLevel;
using ZintGames::ObjectPooler;
using ZintGames::ObjectPoolItem;
using ZintGames::PoolableObject;

// What the pooled test objects went through, in order.
std::vector<std::string> trace;

// A ball-pool object that records its hooks.
class Crate : public PoolableObject {
 public:
  template <class F>
  static void Fields(F& f) {
    PoolableObject::Fields(f);
  }
  void Init() override {
    // The active flag goes into the entry so that a test can tell whether the object was already
    // switched on when Init ran.
    trace.push_back(name() + std::string(".Init active=") +
                    (gameObject().activeSelf() ? "1" : "0"));
  }
  void CleanUp() override { trace.push_back(name() + ".CleanUp"); }
};

// An effect-pool object: handed back under the effect pool.
class Spark : public PoolableObject {
 public:
  template <class F>
  static void Fields(F& f) {
    PoolableObject::Fields(f);
  }
  void Init() override {}
  void CleanUp() override {}

 protected:
  // Replaces the way back to the ball pool. With no effect pool alive the object stays under its
  // present parent; passing true keeps its world position during the move.
  void OnSetParent() override {
    if (EffectPooler* pool = EffectPooler::Instance()) {
      transform().SetParent(&pool->transform(), true);
    }
  }
};

// A pooled class in a namespace, as the framework's samples have.
class Nested : public PoolableObject {
 public:
  void Init() override {}
  void CleanUp() override {}
};

// A template made in code: one object carrying `type`.
engine::TemplateRef MakeTemplate(const std::string& name, const std::string& type) {
  // MakeTemplate("Crate", "Crate") gives {"name": "Crate", "components": [{"type": "Crate"}]}. The
  // inner braces are needed to get an array holding one object.
  auto json = std::make_shared<const engine::Json>(
      engine::Json{{"name", name}, {"components", engine::Json::array({{{"type", type}}})}});
  // The raw pointer refers to the root of the same document that the shared pointer beside it
  // keeps alive.
  return engine::TemplateRef(
      std::make_shared<const engine::Template>(name, "<code>/" + name, json, json.get(), name));
}

// Nothing is checked here: an empty template or an amount of 0 passes through, and the tests use
// both to see how filling handles them.
ObjectPoolItem Record(const engine::TemplateRef& tmpl, int amount, std::string key, bool expand) {
  ObjectPoolItem item;
  item.ObjectToPool = tmpl;
  item.AmountToPool = amount;
  item.Key = std::move(key);
  item.ShouldExpand = expand;
  return item;
}

// The strings are the names that a template's "type" entry uses. Nested is registered with "::",
// yet the pool files it under "pool_test.Nested".
void RegisterTestTypes() {
  RegisterPoolAndPopupTypes();
  engine::RegisterType<Crate>("Crate");
  engine::RegisterType<Spark>("Spark");
  engine::RegisterType<Nested>("pool_test::Nested");
}

class PoolTest : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    TestWorld::SetUp();
    // The trace is a namespace variable and outlives a single test, so entries left by an earlier
    // one would break the whole-list comparisons.
    trace.clear();
    pooler = &Make("ObjectPooler").AddComponent<ObjectPooler>();
    crate = MakeTemplate("Crate", "Crate");
  }

  // Fills the ball pool from the records, as level creation does.
  void Fill(const std::vector<ObjectPoolItem>& records) {
    // Records only queue up here; the copies appear in InitPooler, so every record has to be added
    // before it.
    for (const auto& r : records) pooler->AddPoolItem(r);
    pooler->InitPooler();
  }
  // Null when the pool lends nothing, and also when the object is not a Crate. The copy comes back
  // still inactive, and the caller activates it.
  Crate* Lend(const std::string& key) {
    return dynamic_cast<Crate*>(pooler->GetPooledObject("Crate", key));
  }

  ObjectPooler* pooler = nullptr;
  engine::TemplateRef crate;
};

TEST_F(PoolTest, FillingMakesInactiveKeyedCopiesUnderThePoolWithoutRunningHooks) {
  Fill({Record(crate, 3, "Ball0", true)});

  // Each copy is listed twice, in fill order across all classes here and by class name in the
  // dictionary. Both lists must grow together.
  ASSERT_EQ(pooler->PoolableObjects.size(), 3u);
  ASSERT_EQ(pooler->PoolDictionary.count("Crate"), 1u);
  EXPECT_EQ(pooler->PoolDictionary["Crate"].size(), 3u);
  for (const auto& copy : pooler->PoolableObjects) {
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->gameObject().activeSelf());
    EXPECT_EQ(copy->transform().parent(), &pooler->transform());
    EXPECT_EQ(copy->Key(), "Ball0");
  }
  EXPECT_TRUE(trace.empty()) << "no Init or CleanUp while filling";
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

TEST_F(PoolTest, LendsTheLowestFreeCopyAndOnlyActivationTakesIt) {
  Fill({Record(crate, 3, "Ball0", false)});
  const auto& copies = pooler->PoolDictionary["Crate"];

  // Lending marks nothing. The search takes the first copy that is not active, so a caller must
  // activate one copy before asking for the next, or it gets the same one twice.
  Crate* first = Lend("Ball0");
  EXPECT_EQ(first, copies[0].Get());
  EXPECT_EQ(Lend("Ball0"), first) << "not taken until activated";

  first->Activate();
  Crate* second = Lend("Ball0");
  EXPECT_EQ(second, copies[1].Get());
  second->Activate();
  Lend("Ball0")->Activate();
  EXPECT_EQ(Lend("Ball0"), nullptr) << "all lent and the record may not grow";

  // Handing back the second copy makes it the next one lent, before any other.
  second->Deactivate();
  // Copies 0 and 1 are now both free. The search goes by position and not by time of return, so
  // copy 0 is lent although copy 1 came back earlier.
  first->Deactivate();
  EXPECT_EQ(Lend("Ball0"), first);
}

TEST_F(PoolTest, ActivateRunsInitOnAnActiveObjectAndDeactivateHandsBackInOrder) {
  Fill({Record(crate, 1, "Ball0", false)});
  Crate* copy = Lend("Ball0");
  engine::GameObject& elsewhere = Make("Level");
  // Moved away from the pool first, as otherwise the return to it on Deactivate could not be seen.
  copy->transform().SetParent(&elsewhere.transform(), true);

  copy->Activate();
  EXPECT_TRUE(copy->gameObject().activeSelf());
  // Starts as true so that the check below also fails if the hook never runs.
  bool wasUnderPool = true;
  copy->OnDeactivate = [&](PoolableObject& p) {
    trace.push_back("OnDeactivate");
    wasUnderPool = p.transform().parent() == &pooler->transform();
  };
  copy->Deactivate();

  EXPECT_EQ(trace,
            (std::vector<std::string>{"Crate.Init active=1", "OnDeactivate", "Crate.CleanUp"}));
  EXPECT_FALSE(wasUnderPool) << "the hook runs before the copy moves back";
  EXPECT_EQ(copy->transform().parent(), &pooler->transform());
  EXPECT_FALSE(copy->gameObject().activeSelf());
  EXPECT_FALSE(copy->OnDeactivate) << "one-shot hook";

  // The second round sets no hook, so an "OnDeactivate" entry here would mean that the one from
  // the first round had been kept.
  trace.clear();
  copy->Activate();
  copy->Deactivate();
  EXPECT_EQ(trace, (std::vector<std::string>{"Crate.Init active=1", "Crate.CleanUp"}));
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

// One key pairing with two expected answers: whether the request finds the single copy while it is
// idle, and whether it makes another once that copy is active. The record may grow in every case,
// so a refusal comes from the key alone.
struct KeyCase {
  const char* label;
  const char* recordKey;
  const char* requestKey;
  bool findsFreeCopy;
  bool growsWhenAllLent;
};

class PoolKeyTest : public PoolTest, public ::testing::WithParamInterface<KeyCase> {};

// Copies carry the trimmed key and requests are trimmed, but growth compares the record's key
// as written.
TEST_P(PoolKeyTest, TrimmedCopiesUntrimmedRecords) {
  const KeyCase& c = GetParam();
  Fill({Record(crate, 1, c.recordKey, true)});
  ASSERT_EQ(pooler->PoolableObjects.size(), 1u);
  Crate* only = dynamic_cast<Crate*>(pooler->PoolableObjects[0].Get());
  EXPECT_EQ(only->Key(), "Red");

  Crate* found = Lend(c.requestKey);
  EXPECT_EQ(found == only, c.findsFreeCopy);
  EXPECT_EQ(pooler->PoolableObjects.size(), 1u) << "a free copy or a foreign key never grows";

  // With the only copy in use, the request must match a record. For "  Red " on both sides the
  // request is trimmed to "Red", differs from the record's "  Red " and yields null. An empty
  // request skips the comparison, so it grows even from " Red ".
  only->Activate();
  Crate* grown = Lend(c.requestKey);
  EXPECT_EQ(grown != nullptr, c.growsWhenAllLent);
  if (grown) {
    EXPECT_NE(grown, only);
    EXPECT_EQ(grown->Key(), "Red");
    EXPECT_FALSE(grown->gameObject().activeSelf());
    EXPECT_EQ(pooler->PoolableObjects.size(), 2u);
    EXPECT_EQ(pooler->PoolDictionary["Crate"].size(), 2u);
  }
}

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, PoolKeyTest,
    ::testing::Values(KeyCase{"Exact", "Red", "Red", true, true},
                      KeyCase{"RequestWithSpaces", "Red", "  Red\t", true, true},
                      KeyCase{"RecordWithSpaces", "  Red ", "Red", true, false},
                      KeyCase{"BothWithSpaces", "  Red ", "  Red ", true, false},
                      KeyCase{"EmptyRequest", "Red", "", true, true},
                      KeyCase{"EmptyRequestRecordWithSpaces", " Red ", "", true, true},
                      KeyCase{"OtherKey", "Red", "Blue", false, false},
                      KeyCase{"CaseMatters", "Red", "red", false, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.label; });

TEST_F(PoolTest, EmptyKeyTakesAnyCopyAndGrowsFromTheClasssFirstRecordOnly) {
  Fill({Record(crate, 1, "Ball0", false), Record(crate, 1, "Ball1", true)});

  Crate* a = Lend("");
  EXPECT_EQ(a->Key(), "Ball0");
  a->Activate();
  // The first copy is active now, so a request without a key moves on to the next free copy of the
  // class, whatever key that one carries.
  Crate* b = Lend("");
  EXPECT_EQ(b->Key(), "Ball1");
  b->Activate();
  // The first record of the class decides, and it may not grow.
  EXPECT_EQ(Lend(""), nullptr);
  // A keyed request finds its own record, which may.
  Crate* grown = Lend("Ball1");
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->Key(), "Ball1");
}

TEST_F(PoolTest, ARecordOfNoCopiesFilesAnEmptyListAndGrowsOnDemand) {
  Fill({Record(crate, 0, "Ball2", true)});
  ASSERT_EQ(pooler->PoolDictionary.count("Crate"), 1u);
  EXPECT_TRUE(pooler->PoolDictionary["Crate"].empty());

  // Growth adds a single copy. It is still inactive when the second request comes, so that request
  // finds it and does not grow the pool again.
  Crate* made = Lend("Ball2");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(pooler->PoolableObjects.size(), 1u);
  EXPECT_EQ(Lend("Ball2"), made);
}

TEST_F(PoolTest, UnknownClassGivesNothingAndLogsNothing) {
  Fill({Record(crate, 1, "Ball0", true)});
  // Asking by class name for a class that is not filed returns null silently, unlike the typed
  // request, which logs an error.
  EXPECT_EQ(pooler->GetPooledObject("Ball", "Ball0"), nullptr);
  EXPECT_EQ(pooler->PoolableObjects.size(), 1u);
  EXPECT_TRUE(engine::Log::Entries().empty());
}

TEST_F(PoolTest, ACopyUnderAnInactiveParentIsFreeAndSwitchingTheParentOffIsNoFault) {
  Fill({Record(crate, 1, "Ball0", false)});
  Crate* copy = Lend("Ball0");
  engine::GameObject& panel = Make("Panel");
  copy->transform().SetParent(&panel.transform(), true);
  copy->Activate();
  EXPECT_EQ(Lend("Ball0"), nullptr);

  // The copy's own flag stays on and only its state in the hierarchy changes. The search looks at
  // the hierarchy, so rows left under a hidden panel can be lent to somebody else.
  panel.SetActive(false);
  EXPECT_EQ(Lend("Ball0"), copy) << "free by the hierarchy, though still in use";
  EXPECT_FALSE(engine::Log::Contains(LogLevel::Error, "DONT CALL SETACTIVE"));
}

TEST_F(PoolTest, SwitchingACopyOffDirectlyIsReportedAndSkipsTheHandBack) {
  Fill({Record(crate, 1, "Ball0", false)});
  Crate* copy = Lend("Ball0");
  engine::GameObject& level = Make("Level");
  copy->transform().SetParent(&level.transform(), true);
  copy->Activate();
  // Drops the Init entry written by Activate, so that an empty trace below really means that no
  // CleanUp ran.
  trace.clear();

  copy->gameObject().SetActive(false);

  ASSERT_EQ(engine::Log::Count(LogLevel::Error), 1);
  EXPECT_EQ(engine::Log::Entries().back().message, "DONT CALL SETACTIVE ON POOLABLE OBJECTS!!!");
  // Only Deactivate runs CleanUp and moves the copy home. Switched off directly, it stays under
  // Level, yet it counts as free because it is inactive.
  EXPECT_TRUE(trace.empty()) << "no CleanUp";
  EXPECT_EQ(copy->transform().parent(), &level.transform());
  EXPECT_EQ(Lend("Ball0"), copy);

  // Still marked as in use: switching it on and off again reports again.
  copy->gameObject().SetActive(true);
  copy->gameObject().SetActive(false);
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 2);
}

TEST_F(PoolTest, CleanPoolerCleansEveryCopyDestroysThemAtOnceAndForgetsTheRecords) {
  Fill({Record(crate, 2, "Ball0", true), Record(crate, 1, "Ball1", true)});
  std::vector<engine::Ref<engine::GameObject>> objects;
  // References to the objects are collected beforehand, since the pool's own list is empty
  // afterwards. Such a reference tests false once its object is destroyed.
  for (const auto& c : pooler->PoolableObjects) objects.emplace_back(&c->gameObject());
  Crate* used = Lend("Ball1");
  used->Activate();
  int hooks = 0;
  used->OnDeactivate = [&](PoolableObject&) { ++hooks; };
  trace.clear();

  ObjectPooler::CleanPooler();

  // Three entries: two copies of "Ball0" and one of "Ball1", of which only the last was ever
  // active.
  EXPECT_EQ(trace, std::vector<std::string>(3, "Crate.CleanUp"))
      << "copies never lent are cleaned up too";
  EXPECT_EQ(hooks, 1);
  for (const auto& o : objects) EXPECT_FALSE(o) << "destroyed at once";
  EXPECT_TRUE(pooler->PoolableObjects.empty());
  EXPECT_TRUE(pooler->ItemsToPool.empty());
  EXPECT_TRUE(pooler->PoolDictionary.empty());
  EXPECT_EQ(Lend(""), nullptr);
  EXPECT_EQ(Lend("Ball0"), nullptr);

  // The next level fills it again.
  Fill({Record(crate, 1, "Ball3", true)});
  ASSERT_NE(Lend("Ball3"), nullptr);
}

TEST_F(PoolTest, CallAllPooledObjectsHandsBackTheActiveCopiesAndGathersThemAll) {
  Fill({Record(crate, 3, "Ball0", false)});
  engine::GameObject& level = Make("Level");
  level.transform().SetLocalPosition({10, 0, 0});
  Crate* lent = Lend("Ball0");
  lent->transform().SetParent(&level.transform(), false);
  lent->transform().SetLocalPosition({1, 2, 0});
  lent->Activate();
  // The third copy is never activated. It sits at local 0 under Level, which is at x = 10, so its
  // world x is 10.
  Crate* idle = dynamic_cast<Crate*>(pooler->PoolableObjects[2].Get());
  idle->transform().SetParent(&level.transform(), false);
  trace.clear();

  ObjectPooler::CallAllPooledObjects(true);

  EXPECT_EQ(trace, std::vector<std::string>{"Crate.CleanUp"}) << "only the active copy";
  for (const auto& c : pooler->PoolableObjects) {
    EXPECT_EQ(c->transform().parent(), &pooler->transform());
    EXPECT_FALSE(c->gameObject().activeSelf());
  }
  const engine::Vector3 kept = idle->transform().position();
  EXPECT_FLOAT_EQ(kept.x, 10.0f) << "world position kept";

  // World x is 10 again, which is local 0 under Level. Passing false then keeps the local 0, and
  // under the pool at the origin that gives world x = 0.
  idle->transform().SetParent(&level.transform(), true);
  ObjectPooler::CallAllPooledObjects(false);
  EXPECT_FLOAT_EQ(idle->transform().position().x, 0.0f) << "local position kept";
}

TEST_F(PoolTest, TypedLendingChecksTheComponentAndNamesTheClassInItsError) {
  const engine::TemplateRef nested = MakeTemplate("Sample", "pool_test::Nested");
  Fill({Record(crate, 1, "", false), Record(nested, 1, "Ball1", false)});
  ASSERT_EQ(pooler->PoolDictionary.count("pool_test.Nested"), 1u) << "namespaces joined by dots";

  Crate* typed = pooler->GetPooledObject<Crate>();
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(pooler->GetPooledObject<Nested>("Ball1"), pooler->PoolableObjects[1].Get());
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);

  // Spark is a registered type, but no record here pools it. The message uses the registered name,
  // without the C++ namespace.
  EXPECT_EQ(pooler->GetPooledObject<Spark>(), nullptr);
  ASSERT_EQ(engine::Log::Count(LogLevel::Error), 1);
  EXPECT_EQ(engine::Log::Entries().back().message,
            "Component: Spark does not exist in PooledObject.");
}

TEST_F(PoolTest, ARecordTellsItsTemplateAndKey) {
  EXPECT_EQ(Record(crate, 1, "Ball0", true).ToString(), "Crate (Crate)Key: Ball0");
  // A record without a template falls back to its own class name, with dots for "::", and its type
  // name is empty.
  EXPECT_EQ(ObjectPoolItem{}.ToString(), "ZintGames.ObjectPoolItem");
  EXPECT_EQ(ObjectPoolItem{}.TypeName(), "");
}

TEST_F(PoolTest, BadRecordsAreReportedAndSkipped) {
  const engine::TemplateRef plain = MakeTemplate("Plain", "ZintGames::Popup::PopupBase");
  // The first record has no template and the second has one whose component is not poolable. Each
  // is reported by its index, counted from 0, and filling carries on to the third.
  Fill({Record({}, 2, "Ball0", true), Record(plain, 2, "Ball0", true),
        Record(crate, 1, "Ball0", true)});

  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error, "ItemsToPool[0] has no template"));
  EXPECT_TRUE(engine::Log::Contains(LogLevel::Error,
                                    "ItemsToPool[1] has no pooled component in template 'Plain'"));
  EXPECT_EQ(pooler->PoolableObjects.size(), 1u);
  EXPECT_NE(Lend("Ball0"), nullptr);
}

TEST_F(PoolTest, ACopyDestroyedBySomeoneElseIsNeverLentAgain) {
  Fill({Record(crate, 2, "Ball0", false)});
  // The list keeps its slot for the destroyed copy, so lending, gathering and cleaning all have to
  // step over a dead reference.
  engine::DestroyImmediate(pooler->PoolableObjects[0]->gameObject());
  EXPECT_EQ(Lend("Ball0"), pooler->PoolableObjects[1].Get());
  ObjectPooler::CallAllPooledObjects(true);
  ObjectPooler::CleanPooler();
  EXPECT_TRUE(pooler->PoolableObjects.empty());
}

TEST_F(PoolTest, EffectPoolFillsWhenItStartsAndTakesItsCopiesBack) {
  engine::GameObject& effects = Make("EffectPooler");
  // Switched off while the component is added and given its records, because this pool fills
  // itself when it starts and must find them by then.
  effects.SetActive(false);
  auto& pool = effects.AddComponent<EffectPooler>();
  pool.ItemsToPool.push_back(Record(MakeTemplate("Spark", "Spark"), 2, "", true));
  effects.SetActive(true);
  EXPECT_EQ(pool.GetPooledObject<Spark>(), nullptr) << "not started yet";
  // Whatever the early request logged must not count in the error check at the end.
  engine::Log::Clear();

  Step();

  ASSERT_EQ(pool.PoolableObjects.size(), 2u);
  Spark* spark = pool.GetPooledObject<Spark>();
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->transform().parent(), &effects.transform());
  engine::GameObject& popup = Make("Popup");
  spark->transform().SetParent(&popup.transform(), true);
  spark->Activate();

  spark->Deactivate();
  // The fixture's ball pool exists as well, so this shows that the OnSetParent override decides
  // where the copy goes.
  EXPECT_EQ(spark->transform().parent(), &effects.transform()) << "its own pool, not the balls'";

  spark->transform().SetParent(&popup.transform(), true);
  spark->Activate();
  EffectPooler::CallAllPooledObjects(true);
  EXPECT_EQ(spark->transform().parent(), &effects.transform());
  EXPECT_FALSE(spark->gameObject().activeSelf());
  EXPECT_EQ(engine::Log::Count(LogLevel::Error), 0);
}

// The manager templates of the game's data load with their pools.
TEST(PoolDataTest, ManagerTemplatesCarryTheirPools) {
  // This test has no fixture, so it registers the types itself before the engine builds objects
  // from templates that name them.
  RegisterTestTypes();
  engine::Log::SetEcho(false);
  engine::EngineOptions options;
  options.dataDir = POD_TEST_DATA_DIR;
  engine::Engine e(options);
  engine::GameObject& balls = e.Instantiate(*e.assets().GetTemplate("managers/ObjectPooler"));
  engine::GameObject& effects = e.Instantiate(*e.assets().GetTemplate("managers/EffectPooler"));
  EXPECT_NE(balls.GetComponent<ObjectPooler>(), nullptr);
  EXPECT_NE(effects.GetComponent<EffectPooler>(), nullptr);
  // Instantiating the templates is enough to set both instances; no frame has been stepped.
  EXPECT_EQ(ObjectPooler::Instance(), balls.GetComponent<ObjectPooler>());
  EXPECT_EQ(EffectPooler::Instance(), effects.GetComponent<EffectPooler>());
}

}  // namespace pool_test
