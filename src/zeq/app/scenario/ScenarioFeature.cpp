#include "ScenarioFeature.h"

namespace zeq {

// The key function: the interface's vtable and type information live in the executable, and the
// plugin takes them from there.
ScenarioFeature::~ScenarioFeature() = default;

} // namespace zeq
