#pragma once

#include "DynamicFunc.h"
#include "app/screens/Screen.h"

#include <QRectF>

namespace zeq {

// The corporate web exam: the publisher's page in the native web view below a slim header, with the
// loading group until the page shows, and the page's own commands (close, one step back).
class ScreenWebview : public Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)
    Q_PROPERTY(QRectF contentArea READ contentArea WRITE setContentArea NOTIFY contentAreaChanged)
public:

    explicit ScreenWebview(QObject *parent = nullptr);
    ~ScreenWebview() override;

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool canGoBack() const { return m_canGoBack; }
    // The area below the header in stage coordinates (points); the view sets it.
    [[nodiscard]] QRectF contentArea() const { return m_contentArea; }
    void setContentArea(const QRectF &area);

    void transitionInStart() override;
    void transitionInComplete() override;
    void transitionOutStart() override;

    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override { close(); }
    // The close button, the back key, the bridge's "BACK" and the page's button_back.
    Q_INVOKABLE void close();
    Q_INVOKABLE void goBack();

    // The commands a page may send.
    [[nodiscard]] DynamicFunc::Table pageCommands();

signals:
    void loadingChanged();
    void canGoBackChanged();
    void contentAreaChanged();

private:
    void setLoading(bool on);
    void onPageFinished();
    void onError();
    void onMessage(const QString &text);
    void place();
    void unsubscribe();

    bool m_loading = false;
    bool m_canGoBack = false;
    // Set from the start of the transition out until the next transition in.
    bool m_leaving = false;
    bool m_closing = false;
    bool m_following = false;
    QRectF m_contentArea;
};

} // namespace zeq
