#include <string>

#include "platform/AssetDatabase.h"
#include "platform/Engine.h"
#include "platform/Template.h"
#include "tests/fuzz/DataFileFuzzer.h"
#include "tests/fuzz/FuzzTarget.h"
#include "tests/fuzz/HeadlessGame.h"

namespace {

// As the game makes objects from a template: the whole of it, and each of its named children
// ("Fuzz#Child"), as a level copies one wall of a pod.
void Instantiate(HeadlessGame& game) {
  engine::Engine& e = game.engine();
  auto tmpl = e.assets().GetTemplate("Fuzz");
  e.Instantiate(*tmpl);
  const engine::Json& node = tmpl->json();
  if (auto children = node.find("children"); children != node.end() && children->is_array()) {
    int made = 0;
    for (const engine::Json& child : *children) {
      if (!child.is_object() || !child.contains("name") || !child["name"].is_string()) continue;
      if (auto part = e.assets().FindTemplate("Fuzz#" + child["name"].get<std::string>())) {
        e.Instantiate(*part);
      }
      if (++made == 4) break;
    }
  }
  game.Step(3);
}

}  // namespace

// A template from outside: it builds, wakes and runs, alone and as the pod of the first level,
// or it is refused with a DataError; it never crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFileFuzzer fuzzer(
      {.file = "templates/Fuzz.json", .load = Instantiate, .standIn = "templates/pods/Cup.json"});
  fuzzer.Run(data, size);
  return 0;
}
