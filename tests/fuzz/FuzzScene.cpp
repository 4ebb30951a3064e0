#include <memory>
#include <string>

#include "levelplay/LevelTable.h"
#include "levelplay/RegisterGameTypes.h"
#include "platform/DataError.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/SceneBuilder.h"
#include "tests/fuzz/FuzzTarget.h"

// A scene file (or a level table, when the text starts with "L") from outside: it loads or it
// is refused with a DataError; it never crashes and leaves nothing behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Log::SetEcho(false);
  RegisterGameTypes();
  engine::EngineOptions options;
  options.dataDir = POD_DATA_DIR;
  // A fresh engine per input: the backends' per-engine state must not outlive the engine.
  engine::Engine e(options);
  std::string text(reinterpret_cast<const char*>(data), size);
  const bool level = !text.empty() && text[0] == 'L';
  if (level) text.erase(0, 1);
  const engine::Json json = engine::Json::parse(text, nullptr, false);
  if (json.is_discarded()) return 0;
  if (level) {
    LevelTable table;
    engine::ReadContext ctx;
    ctx.file = "fuzz.json";
    try {
      engine::ReadFields(json, table, ctx, {"$schema"});
    } catch (const engine::DataError&) {
    }
    return 0;
  }
  engine::Scene& scene = e.CreateScene("Fuzz");
  try {
    for (auto& root : engine::SceneBuilder::BuildScene(scene, json, "fuzz.json")) {
      if (root) e.DestroyImmediate(*root);
    }
  } catch (const engine::DataError&) {
  }
  for (auto* root : scene.GetRootGameObjects()) e.DestroyImmediate(*root);
  return 0;
}
