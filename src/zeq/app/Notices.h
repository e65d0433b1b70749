#pragma once

#include <QObject>
#include <QPointer>
#include <QList>
#include <QVariantMap>

#include <functional>

namespace zeq {

class PanelADS;

// The start-up notices, asked for once per run: the version notice (an alert) and the
// advertisement (a modal pop-up that closes itself or by its button).
class Notices : public QObject {
    Q_OBJECT
public:
    explicit Notices(QObject *parent = nullptr) : QObject(parent) {}

    void check();
    void showADS();
    void skipAds();
    [[nodiscard]] PanelADS *adPanel() const { return m_adPanel; }

private:
    QVariantMap m_adRecord;
    QPointer<PanelADS> m_adPanel;
    bool m_checked = false;
    // Replies that came while a test screen was open, shown once it closes: nothing covers a
    // running exam and takes its time.
    void whenNoTestScreen(std::function<void()> show);
    void showHeld();
    QList<std::function<void()>> m_held;
};

} // namespace zeq
