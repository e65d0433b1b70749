#pragma once

#include "ZoomViewer.h"

namespace zeq {

// The movie viewer ("swf"): white behind the movie.
class JynSWF : public ZoomViewer {
    Q_OBJECT
public:
    explicit JynSWF(QObject *parent = nullptr) : ZoomViewer(QStringLiteral("swf"), QColor(0xFFFFFF), parent)
    {
    }
};

} // namespace zeq
