// The desktop web view of the web exams: the page, its one message route to the app and the
// navigation rules. The host (WebEngineHost) owns it and places it in the native overlay layer.
import QtQuick
import QtWebEngine
import QtWebChannel

WebEngineView {
    id: view
    objectName: "webExamView"
    // The C++ host (WebEngineHost, not a QML type: it lives in the web plugin): rules, reports, the
    // relay's script text.
    required property QtObject host
    visible: false
    backgroundColor: "#FFFFFF"
    settings.javascriptEnabled: true
    settings.localStorageEnabled: true
    settings.localContentCanAccessFileUrls: false
    settings.localContentCanAccessRemoteUrls: false
    settings.playbackRequiresUserGesture: false
    settings.pluginsEnabled: false
    settings.javascriptCanOpenWindows: true
    profile: WebEngineProfile {
        offTheRecord: true
        httpCacheType: WebEngineProfile.NoCache
    }

    // The only object the relay script sees, in a world of its own; pages never see the channel.
    QtObject {
        id: bridge
        WebChannel.id: "bridge" // qmllint disable type
        function postMessage(text) { view.host.receive(view.url, String(text)) }
    }
    webChannel: WebChannel { registeredObjects: [bridge] }
    // 6.4's type information for the engine lacks this property and its enumeration.
    webChannelWorld: WebEngineScript.ApplicationWorld // qmllint disable

    onNavigationRequested: function (request) {
        if (!host.allowsNavigation(request.url))
            request.reject()
    }
    onNewWindowRequested: function (request) {
        if (host.allowsNavigation(request.requestedUrl) && host.isWebAddress(request.requestedUrl))
            view.url = request.requestedUrl
    }
    onLoadingChanged: function (info) {
        if (info.status === WebEngineView.LoadSucceededStatus)
            host.finished(info.url)
        else if (info.status === WebEngineView.LoadFailedStatus)
            host.failed(info.url, info.errorCode, info.errorString)
    }
    onRenderProcessTerminated: function (terminationStatus, exitCode) {
        host.rendererTerminated(terminationStatus !== WebEngineView.NormalTerminationStatus, exitCode)
    }
    onCanGoBackChanged: host.reportHistory()
    // Page text stays out of the app's log: its console is the page's own business.
    onJavaScriptConsoleMessage: function (level, message, line, source) {}

    function clearData() {
        profile.clearHttpCache()
    }

    Component.onCompleted: {
        const shim = WebEngine.script()
        shim.name = "zeq-shim"
        shim.worldId = WebEngineScript.MainWorld
        shim.injectionPoint = WebEngineScript.DocumentCreation
        shim.runsOnSubFrames = false
        shim.sourceCode = host.pageScript
        const relay = WebEngine.script()
        relay.name = "zeq-relay"
        relay.worldId = WebEngineScript.ApplicationWorld
        relay.injectionPoint = WebEngineScript.DocumentCreation
        relay.runsOnSubFrames = false
        relay.sourceCode = host.relayScript
        userScripts.insert(shim)
        userScripts.insert(relay)
    }
}
