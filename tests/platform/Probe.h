/*
 * A component whose fields cover several kinds of value that scene data can fill, and whose hooks
 * append its label and the hook's name to Journal(). Tests read those entries back to see which
 * hooks ran and in what order. RegisterProbeTypes has to run before a scene that names Probe is
 * loaded.
 */
#pragma once
// Components for the engine tests: they write every hook they receive to one journal.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/Template.h"

namespace probe {

// The list lives as long as the process, so a test that counts entries clears it first.
std::vector<std::string>& Journal();

class Probe : public engine::Component {
 public:
  std::string label = "probe";
  int number = 0;
  float speed = 0;
  engine::Vector3 offset{0, 0, 0};
  engine::Ref<engine::GameObject> other;
  engine::Ref<Probe> peer;
  std::vector<int> values;
  engine::TemplateRef spawn;
  int ticks = 0;

  // Binds data names to members. ticks and logFrames are not bound, so only code can set them.
  template <class F>
  static void Fields(F& f) {
    f.Field("label", &Probe::label);
    f.Field("number", &Probe::number);
    f.Field("speed", &Probe::speed);
    f.Field("offset", &Probe::offset);
    f.Field("other", &Probe::other);
    f.Field("peer", &Probe::peer);
    f.Field("values", &Probe::values);
    f.Field("spawn", &Probe::spawn);
    f.Method("Tick", &Probe::Tick);
    f.Method("Note", &Probe::Note);
  }

  void Tick() {
    ++ticks;
    Journal().push_back(label + ".Tick");
  }
  void Note() { Journal().push_back(label + ".Note"); }

  void Awake() override { Journal().push_back(label + ".Awake"); }
  void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
  void Start() override { Journal().push_back(label + ".Start"); }
  // Frame hooks stay silent by default, which keeps the journal to the one-time hooks.
  void Update() override {
    if (logFrames) Journal().push_back(label + ".Update");
  }
  void LateUpdate() override {
    if (logFrames) Journal().push_back(label + ".LateUpdate");
  }
  void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
  void OnApplicationQuit() override { Journal().push_back(label + ".Quit"); }

  bool logFrames = false;
};

void RegisterProbeTypes();

}  // namespace probe
