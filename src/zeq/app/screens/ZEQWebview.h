#pragma once

#include "tools/StaticEventSource.h"

#include <QRectF>
#include <QUrl>

#include <functional>

namespace zeq {

class WebViewHost;

// The bridge to the native web view of the corporate web exams: one view for the run, hidden and
// empty between pages, relaying its reports as "PAGE_FINISHED", "RECEIVED_MESSAGE_FROM_JS", "ERROR"
// and "BACK". Page messages count only from the exam page's own origin.
// The view comes from the web plugin and is made on the first loadUrl, after the next frame (the web
// exam screen's loading group shows while the engine loads). Until then the other calls do nothing
// but keep where the view goes and whether it shows, for the view to start with. When no view can be
// made (the engine was not prepared, the plugin is missing or does not load) a page load reports
// "ERROR".
class ZEQWebview : public StaticEventSource<ZEQWebview> {
public:
    // Before the GUI application exists: what the web engine needs from that time on (its sandbox off
    // only for root, shared OpenGL contexts), without loading it.
    static void prepareProcess();
    [[nodiscard]] static bool prepared();

    static void initizlizeWebView(const std::function<void()> &ready);
    static void loadUrl(const QString &address);
    static void stopLoad();
    static void show();
    // The rectangle in app points; the page is told the size in pixels.
    static void resize(const QRectF &rect);
    static void callJS(const QString &script);
    static void goBack();
    [[nodiscard]] static bool canGoBack();
    // Forgets the web session (cookies, storage, cache): the next user starts clean.
    static void clearSession();

    // "onResize('640x960')" for a rectangle in points at s pixels per point.
    [[nodiscard]] static QString resizeScript(const QRectF &rect, double scale);
    // Whether a page at this address may send commands: the origin of BASE_WEBVIEW_EXAM only.
    [[nodiscard]] static bool acceptsMessagesFrom(const QUrl &page);

    // The view the bridge drives, null until the first page; tests and other hosts set their own.
    // The bridge owns it. Setting one (or none) forgets what was kept for a view not yet made.
    [[nodiscard]] static WebViewHost *host();
    static void setHost(WebViewHost *host);

    // Raises one of the bridge's signals ("BACK", "RECEIVED_MESSAGE_FROM_JS", ...).
    static void dispatchEvent(const QString &type, const QVariant &data = {})
    {
        dispatcher().dispatchEvent(type, data);
    }
    [[nodiscard]] static bool hasListener(const QString &type, const QObject *owner)
    {
        return dispatcher().hasListener(type, owner);
    }
};

} // namespace zeq
