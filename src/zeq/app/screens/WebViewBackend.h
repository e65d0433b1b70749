#pragma once

#include <QString>

class QQmlEngine;
class QQuickItem;

namespace zeq {

class WebViewHost;

// The native web view of this build, as the web plugin gives it. The web engine (Qt WebView on
// phones) lives only in that plugin, so a launch never maps it: the bridge asks for it on the first
// page (FeaturePlugins::find<WebViewBackend>(WebViewBackend::PLUGIN)).
class WebViewBackend {
public:
    static inline const QString PLUGIN = QStringLiteral("web");

    virtual ~WebViewBackend();
    // What the engine needs in this process before its first view, once the GUI application exists
    // (what must come before it is ZEQWebview::prepareProcess). Safe to call again.
    virtual void prepareEngine() = 0;
    // A host with its view made by `engine` and placed, hidden, in `layer`; the caller owns it.
    // Null when the view cannot be made (its QML module is missing), with the reason logged.
    [[nodiscard]] virtual WebViewHost *createHost(QQmlEngine *engine, QQuickItem *layer) = 0;
};

} // namespace zeq
