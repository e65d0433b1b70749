// The web plugin's entry: the web view hosts of this build for the bridge (WebViewBackend).
#include "app/screens/WebViewBackend.h"

#include <QObject>
#include <QOpenGLContext>
#include <memory>

#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
#include "WebViewPhoneHost.h"
#include <QtWebView/qtwebviewfunctions.h>
#else
#include "WebEngineHost.h"
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#endif

namespace zeq {

namespace {

class WebViewPlugin : public QObject, public WebViewBackend {
public:
    void prepareEngine() override
    {
        if (m_prepared)
            return;
        m_prepared = true;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
        QtWebView::initialize();
#else
        // The engine's own set-up after the application exists is only the context it shares with the
        // window's: the application made that one already when asked before it existed (prepareProcess),
        // and the engine's initialize() would only warn that it comes late.
        if (!QOpenGLContext::globalShareContext())
            QtWebEngineQuick::initialize();
#endif
    }

    WebViewHost *createHost(QQmlEngine *engine, QQuickItem *layer) override
    {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
        auto host = std::make_unique<WebViewPhoneHost>(engine, layer);
#else
        auto host = std::make_unique<WebEngineHost>(engine, layer);
#endif
        return host->valid() ? host.release() : nullptr;
    }

private:
    bool m_prepared = false;
};

} // namespace

} // namespace zeq

extern "C" Q_DECL_EXPORT QObject *zeq_feature_web()
{
    static zeq::WebViewPlugin entry;
    return &entry;
}
