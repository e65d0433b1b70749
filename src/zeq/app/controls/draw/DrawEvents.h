#pragma once

#include <QString>

namespace zeq {

// Names of the events the drawing tool bar raises (the same texts as the app-wide event catalog).
struct DrawEvents {
    static inline const QString CHANGED_TOOL = QStringLiteral("CHANGED_TOOL");
    static inline const QString CHANGED_SIZE = QStringLiteral("CHANGED_SIZE");
    static inline const QString CHANGED_COLOR = QStringLiteral("CHANGED_COLOR");
    static inline const QString CLEAR_BORD = QStringLiteral("CLEAR_BORD");
    static inline const QString UNDO = QStringLiteral("UNDO");
};

} // namespace zeq
