// The web exam's trial pages: one that never loads (the app closes the screen with an alert) and one on
// a second origin whose commands the app must ignore.
#include "Handlers.h"

#include <QUrl>

namespace zeq::server {

namespace {
// The same server under another host name: another origin for the browser.
QString secondOrigin(const ServerContext &server)
{
    QUrl url(server.publicBase);
    if (url.host() != QLatin1String("127.0.0.1"))
        return {};
    url.setHost(QStringLiteral("localhost"));
    return url.toString();
}
} // namespace

QString webExamTrialLinks(const ServerContext &server)
{
    QString links = QStringLiteral("<p class=\"trial\"><a href=\"/webexam-hata.php\">Açılmayan sayfa</a>");
    const QString other = secondOrigin(server);
    if (!other.isEmpty())
        links +=
            QStringLiteral(" · <a href=\"%1/webexam-dis.php\">Başka bir site</a>").arg(other.toHtmlEscaped());
    return links + QStringLiteral("</p>");
}

std::string webExamFailureTarget()
{
    // A port that browsers refuse to reach: the load fails at once, without leaving the machine.
    return "http://127.0.0.1:1/";
}

std::string webExamOtherOriginPage()
{
    const QString html = QStringLiteral(R"HTML(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Başka Site</title><style>body{font-family:'DejaVu Sans',sans-serif;padding:16px;color:#424242}
button{font:inherit;padding:10px 16px;margin:4px;border:0;border-radius:6px;background:#D32F2F;color:#FAFAFA}</style>
</head><body><h1>Başka bir site</h1>
<p>Bu sayfa sınav sitesinin dışında. Uygulamaya gönderdiği komutlar yok sayılır.</p>
<button onclick="tryCommands()">Komutları dene</button>
<script>
function tryCommands() {
  ['button_back()', 'button_go_back()'].forEach(function (message) {
    if (window.ZEQ && typeof window.ZEQ.postMessage === 'function') window.ZEQ.postMessage(message);
    else location.hash = 'zeq=' + encodeURIComponent(message);
  });
}
tryCommands();
</script></body></html>
)HTML");
    return html.toStdString();
}

} // namespace zeq::server
