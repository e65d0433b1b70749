/*
 * Runs a web page in the shared native web view for as long as the screen is up. When the slide in
 * is complete, it subscribes to ZEQWebview's events and loads the exam address. A finished page
 * ends the loading state, then shows and places the view, while a failed one closes the screen
 * with an alert. Closing only raises COMPLETE; the listeners and the load end in
 * transitionOutStart().
 */
#include "ScreenWebview.h"

#include "app/screens/ZEQWebview.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/ZEQEvent.h"
#include "stage/NativeStage.h"
#include "tools/Logger.h"
#include "tools/ZEQStageOrientation.h"

namespace zeq {

ScreenWebview::ScreenWebview(QObject *parent) : Screen(ScreenId::SCREEN_WEBVIEW, parent) {}

ScreenWebview::~ScreenWebview()
{
    // The listeners capture this, so they must also go when no transition out came first.
    unsubscribe();
}

DynamicFunc::Table ScreenWebview::pageCommands()
{
    return {
        {QStringLiteral("button_back"), [this](const QVariantList &) { close(); }},
        {QStringLiteral("button_go_back"), [this](const QVariantList &) { goBack(); }},
    };
}

void ScreenWebview::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    emit loadingChanged();
}

// During a load the area is only stored; onPageFinished() places the view with it.
void ScreenWebview::setContentArea(const QRectF &area)
{
    if (m_contentArea == area)
        return;
    m_contentArea = area;
    emit contentAreaChanged();
    // Rotation and window changes: the view follows while the page shows.
    if (m_following && !m_loading)
        place();
}

void ScreenWebview::transitionInStart()
{
    // Resetting both flags lets the same object be shown and closed again.
    m_leaving = false;
    m_closing = false;
    Screen::transitionInStart();
}

void ScreenWebview::transitionInComplete()
{
    // Closed while sliding in: nobody would be left to hide the page.
    if (m_leaving)
        return;
    ZEQStageOrientation::stage().setAutoOrients(true);
    setLoading(true);
    // Subscribed before loadUrl(), so no event of the load is missed; this as owner lets
    // unsubscribe() find them.
    ZEQWebview::addEventListener(
        ZEQEvent::ERROR, [this](const QVariant &) { onError(); }, this);
    ZEQWebview::addEventListener(
        ZEQEvent::PAGE_FINISHED, [this](const QVariant &) { onPageFinished(); }, this);
    ZEQWebview::addEventListener(
        ZEQEvent::RECEIVED_MESSAGE_FROM_JS, [this](const QVariant &text) { onMessage(text.toString()); },
        this);
    ZEQWebview::loadUrl(Server::BASE_WEBVIEW_EXAM);
    m_following = true;
}

void ScreenWebview::transitionOutStart()
{
    m_leaving = true;
    // Before stopLoad(), so an event caused by stopping cannot reach onError() and raise an alert.
    unsubscribe();
    ZEQWebview::stopLoad();
    setLoading(false);
    Screen::transitionOutStart();
}

void ScreenWebview::unsubscribe()
{
    m_following = false;
    for (const QString &type : {ZEQEvent::ERROR, ZEQEvent::PAGE_FINISHED, ZEQEvent::RECEIVED_MESSAGE_FROM_JS})
        ZEQWebview::removeEventListener(type, this);
}

void ScreenWebview::close()
{
    if (m_closing)
        return;
    // Set before raising, so a second close, such as back followed by a page error, does not raise
    // COMPLETE again.
    m_closing = true;
    raise(ZEQEvent::COMPLETE);
    ZEQStageOrientation::setOrientationToDefault();
}

void ScreenWebview::goBack()
{
    ZEQWebview::goBack();
}

void ScreenWebview::onPageFinished()
{
    setLoading(false);
    ZEQWebview::show();
    place();
    const bool back = ZEQWebview::canGoBack();
    if (back != m_canGoBack) {
        m_canGoBack = back;
        emit canGoBackChanged();
    }
}

void ScreenWebview::place()
{
    // No area is set yet; setContentArea() places the view once one arrives.
    if (m_contentArea.isEmpty())
        return;
    ZEQWebview::resize(m_contentArea);
}

void ScreenWebview::onError()
{
    setLoading(false);
    close();
    Main::showAlert(Texts::ALERT_ERROR_WEBVIEW);
}

void ScreenWebview::onMessage(const QString &text)
{
    // Page text never goes to the log: only the command's name, cut, and what became of it.
    const DynamicFunc::Result result = DynamicFunc::run(pageCommands(), text);
    switch (result.outcome) {
    case DynamicFunc::Outcome::Malformed:
        Logger::log(this, "page message ignored: not a command");
        break;
    case DynamicFunc::Outcome::Unknown:
        Logger::log(this, "page command ignored:", result.name.left(32));
        break;
    case DynamicFunc::Outcome::Ran:
        // Logged uncut, unlike an unknown name, because it matched a key of pageCommands().
        Logger::log(this, "page command run:", result.name);
        break;
    }
}

} // namespace zeq
