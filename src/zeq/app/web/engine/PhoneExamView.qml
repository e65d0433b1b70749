// The phone web view of the web exams (Qt WebView). Pages reach the app through ZEQ.postMessage, which
// the host gives each loaded page: it sets the address fragment to "zeq=" + the load's secret + the
// encoded message; the host reads it and puts the address back.
import QtQuick
import QtWebView

WebView {
    id: view
    objectName: "phoneExamView"
    // WebViewPhoneHost, from the web plugin.
    required property QtObject host
    visible: false

    onUrlChanged: host.addressChanged(view.url)
    onLoadingChanged: function (request) {
        if (request.status === WebView.LoadStartedStatus) {
            host.started(request.url)
        } else if (request.status === WebView.LoadSucceededStatus) {
            host.finished(request.url)
        } else if (request.status === WebView.LoadFailedStatus) {
            host.failed(request.url, request.errorString)
        }
    }
    onCanGoBackChanged: host.reportHistory()
}
