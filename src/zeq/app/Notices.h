#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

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
};

} // namespace zeq
