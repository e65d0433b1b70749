#include "WebViewHost.h"

#include "WebViewBackend.h"

namespace zeq {

// The interface's key function: its type information lives in the app, where the plugin finds it.
WebViewBackend::~WebViewBackend() = default;

bool WebViewHost::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool WebViewHost::allowsNavigation(const QUrl &url)
{
    return isWebAddress(url) || url == QUrl(QStringLiteral("about:blank"));
}

} // namespace zeq
