#pragma once

#include "ZoomViewer.h"

namespace zeq {

// The picture viewer ("image"): dark behind the picture.
class JynImageLoader : public ZoomViewer {
    Q_OBJECT
public:
    explicit JynImageLoader(QObject *parent = nullptr)
        : ZoomViewer(QStringLiteral("image"), QColor(0x424242), parent)
    {
    }
};

} // namespace zeq
