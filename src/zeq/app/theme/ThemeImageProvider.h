#pragma once

#include <QHash>
#include <QMutex>
#include <QQuickImageProvider>

namespace zeq {

// Serves the theme's textures to Image items: "key" or "key?tint=RRGGBB" (a tinted copy, cached).
class ThemeImageProvider : public QQuickImageProvider {
public:
    ThemeImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QMutex m_mutex;
    QHash<QString, QImage> m_tinted;
};

} // namespace zeq
