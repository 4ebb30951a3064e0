/*
 * Holds the one journal that the probes share and registers Probe under its data name.
 */
#include "tests/platform/Probe.h"

#include "platform/Register.h"

namespace probe {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void RegisterProbeTypes() {
  engine::RegisterType<Probe>("Probe");
}

}  // namespace probe
