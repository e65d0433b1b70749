#pragma once

#include "ShapeObject.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace zeq {

// A board of the scratch surface: its strokes by id and the ids in the order they were recorded (the undo
// history).
struct BoardData {
    QHash<QString, ShapePtr> shapes;
    QStringList cache;
};

using BoardPtr = std::shared_ptr<BoardData>;

} // namespace zeq
