// The phone web view of the web exams (Qt WebView). Pages reach the app by setting the address
// fragment to "zeq=" + the encoded message; the host reads it and puts the address back.
import QtQuick
import QtWebView
import Zeq
import Zeq.Kit

WebView {
    id: view
    objectName: "phoneExamView"
    required property WebViewPhoneHost host
    visible: false

    onUrlChanged: host.addressChanged(view.url)
    onLoadingChanged: function (request) {
        if (request.status === WebView.LoadSucceededStatus) {
            view.runJavaScript(host.pageScript)
            host.finished(request.url)
        } else if (request.status === WebView.LoadFailedStatus) {
            host.failed(request.url, request.errorString)
        }
    }
    onCanGoBackChanged: host.reportHistory()
}
