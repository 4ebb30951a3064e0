#pragma once
#include <string>

#include "platform/DataError.h"
#include "platform/FieldReader.h"
#include "platform/SceneBuilder.h"
#include "platform/render/RenderTypes.h"
#include "tests/support/TestWorld.h"

namespace render_test {

// A test world whose data folder is this suite's own (materials, meshes, clips).
class RenderWorld : public testing_support::TestWorld {
 protected:
  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::EngineOptions o = Defaults();
    o.dataDir = RENDER_TEST_DATA;
    Boot(o);
  }

  // Builds a scene from JSON text as a data file would; returns the DataError message, or ""
  // when the file loads.
  std::string LoadError(const std::string& sceneJson) {
    try {
      engine::Scene& scene = engine->CreateScene("Inline" + std::to_string(++inlineScenes_));
      engine::SceneBuilder::BuildScene(scene, engine::Json::parse(sceneJson), "inline.json");
    } catch (const engine::DataError& e) {
      return e.what();
    }
    return "";
  }

 private:
  int inlineScenes_ = 0;
};

}  // namespace render_test
