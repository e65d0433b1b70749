#pragma once

#include "app/ScreenWiring.h"

namespace zeq {

// The app's screen table, home first: one row per screen with its factory, its view, where its push
// events lead and its transitions. Adding a screen: its identifier in ScreenId, its row here, its folder.
[[nodiscard]] QList<ScreenWiring> appScreens();

} // namespace zeq
