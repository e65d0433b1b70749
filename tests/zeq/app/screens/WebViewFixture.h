#pragma once

#include "app/consts/ZEQEvent.h"
#include "app/screens/ZEQWebview.h"

#include <QList>
#include <QPair>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zeq::test {

// What the web view tests share: an engine and a shown phone-sized window for the host's view, and
// the bridge's page reports (finished, error, message) recorded by type.
struct WebViewFixture {
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    QList<QPair<QString, QVariant>> reports;

    void openWindow()
    {
        engine = std::make_unique<QQmlEngine>();
        window = std::make_unique<QQuickWindow>();
        window->resize(360, 640);
        window->show();
    }
    // Starts recording anew; `owner` is the listeners' owner for stopListening().
    void listen(QObject *owner)
    {
        reports.clear();
        for (const QString &type : kinds())
            ZEQWebview::addEventListener(
                type,
                [this, type](const QVariant &d) {
                    reports.append({type, d});
                },
                owner);
    }
    static void stopListening(QObject *owner)
    {
        for (const QString &type : kinds())
            ZEQWebview::removeEventListener(type, owner);
    }
    [[nodiscard]] QStringList of(const QString &type) const
    {
        QStringList out;
        for (const auto &r : reports)
            if (r.first == type)
                out << r.second.toString();
        return out;
    }

private:
    static QStringList kinds()
    {
        return {ZEQEvent::PAGE_FINISHED, ZEQEvent::ERROR, ZEQEvent::RECEIVED_MESSAGE_FROM_JS};
    }
};

} // namespace zeq::test
