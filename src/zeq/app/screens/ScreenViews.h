#pragma once

#include <QString>
#include <QUrl>

namespace zeq {

// The one map from a screen identifier to the QML view that draws it; a screen without a view
// (none yet, or a test's probe) gets an empty address.
struct ScreenViews {
    [[nodiscard]] static QUrl of(const QString &screenId);
};

} // namespace zeq
