#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace zeq::platform {

// The platform's share sheet for a few text items. It reports completed, cancelled or failed once.
// Desktops have none: available() is false there and share() reports failed at once.
class ShareSheet : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList &items, ShareSheet *sheet)>;

    explicit ShareSheet(QObject *parent = nullptr) : QObject(parent) {}
    [[nodiscard]] static bool available();
    void share(const QStringList &items);
    // Test hook: stands in for the platform's sheet; the handler reports through the signals.
    static void setHandler(Handler handler);

signals:
    void completed();
    void cancelled();
    void failed();
};

} // namespace zeq::platform
