/*
 * Keeps the state of each overlay and announces changes in two ways: a signal of its own for the
 * view, and the common status through raise(). The show methods set the state, emit their signal
 * and then raise true. The hide methods raise false even when nothing was open, while the private
 * clear helpers only change the state, so that closing from the UI can stay silent. A raised false
 * therefore does not prove that the layer is free; covered() works that out from the state.
 */
#include "Overlays.h"

#include "app/consts/Server.h"

#include <QJSEngine>

#include <algorithm>

namespace zeq {

namespace {
Overlays *g_overlays = nullptr;
}

Overlays *Overlays::instance()
{
    if (!g_overlays)
        g_overlays = new Overlays;
    return g_overlays;
}

Overlays *Overlays::create(QQmlEngine *, QJSEngine *)
{
    Overlays *o = instance();
    // The instance is shared with C++ callers and freed by destroy(), so the QML engine must not
    // delete it.
    QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
    return o;
}

void Overlays::destroy()
{
    delete g_overlays;
    g_overlays = nullptr;
}

void Overlays::setCover(const QObject *owner, bool on)
{
    // Owners form a set, not a count: an owner that reports on twice is gone after a single off.
    if (on)
        m_covers.insert(owner);
    else
        m_covers.remove(owner);
    raise(on);
}

void Overlays::showLoading()
{
    // Calls are not counted: three shows in a row raise true once, and one hideLoading ends them.
    if (m_loading)
        return;
    m_loading = true;
    emit loadingChanged();
    raise(true);
}

void Overlays::hideLoading()
{
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
    raise(false);
}

void Overlays::showAlert(const QString &message)
{
    // From the second alert on, listeners get false and then true, even if the earlier alert was
    // closed long ago; the first raises only true.
    if (m_alertEverShown)
        hideAlert();
    m_alertEverShown = true;
    m_alertVisible = true;
    m_alertTitle = Server::PUBLISHER;
    m_alertMessage = message;
    emit alertChanged();
    raise(true);
}

void Overlays::hideAlert()
{
    if (m_alertVisible) {
        m_alertVisible = false;
        emit alertChanged();
    }
    raise(false);
}

void Overlays::closeAlertByButton()
{
    if (m_alertVisible)
        hideAlert();
}

void Overlays::showCallout(const Callout &callout)
{
    // Raises false even when no callout was up, so each new callout gives false and then true.
    hideCallout();
    m_calloutVisible = true;
    m_callout = callout;
    emit calloutChanged();
    raise(true);
}

void Overlays::hideCallout()
{
    clearCallout();
    raise(false);
}

void Overlays::dismissCallout()
{
    clearCallout();
}

void Overlays::followActiveScreen(ScreenId active)
{
    if (m_calloutVisible && m_callout.screen != active)
        clearCallout();
}

void Overlays::clearCallout()
{
    if (!m_calloutVisible)
        return;
    m_calloutVisible = false;
    m_callout = {};
    emit calloutChanged();
}

void Overlays::showBottomPopup(QObject *content)
{
    // The content belongs to this class once shown: a different one replaces and deletes it, while
    // showing the same object again keeps it.
    if (m_bottomPopup && m_bottomPopup != content)
        m_bottomPopup->deleteLater();
    m_bottomPopup = content;
    emit bottomPopupChanged();
    raise(true);
}

void Overlays::hideBottomPopup()
{
    clearBottomPopup();
    raise(false);
}

void Overlays::closeBottomPopupByButton()
{
    clearBottomPopup();
}

void Overlays::clearBottomPopup()
{
    if (QObject *content = m_bottomPopup) {
        // Cleared before the signal, so listeners already read null while the content itself still
        // exists.
        m_bottomPopup = nullptr;
        emit bottomPopupChanged();
        content->deleteLater();
    }
}

void Overlays::showPopUp(QObject *object, bool modal, bool centred)
{
    // Showing an object that is already listed keeps its first modal and centred values, but still
    // raises true.
    if (object && !isPopUp(object)) {
        m_popUps.append(PopUp{object, modal, centred});
        emit popUpsChanged();
    }
    raise(true);
}

void Overlays::hidePopUp(QObject *object, bool destroy)
{
    const auto before = m_popUps.size();
    // Entries whose object was destroyed elsewhere are swept out too. With three entries, one dead
    // and one matching, the size goes from 3 to 1 and the signal is emitted once.
    m_popUps.removeIf([object](const PopUp &p) { return !p.object || p.object == object; });
    if (m_popUps.size() != before) {
        emit popUpsChanged();
        if (destroy && object)
            object->deleteLater();
    }
    raise(false);
}

bool Overlays::isPopUp(const QObject *object) const
{
    return object && std::any_of(m_popUps.begin(), m_popUps.end(),
                                 [object](const PopUp &p) { return p.object == object; });
}

bool Overlays::popUpModal(QObject *object) const
{
    for (const PopUp &p : m_popUps)
        if (p.object == object)
            return p.modal;
    return false;
}

bool Overlays::popUpCentred(QObject *object) const
{
    for (const PopUp &p : m_popUps)
        if (p.object == object)
            return p.centred;
    return false;
}

QList<QObject *> Overlays::popUps() const
{
    QList<QObject *> out;
    for (const PopUp &p : m_popUps)
        if (p.object)
            out.append(p.object);
    return out;
}

QVariantList Overlays::popUpList() const
{
    QVariantList out;
    for (QObject *o : popUps())
        out.append(QVariant::fromValue(o));
    return out;
}

bool Overlays::anyPopUpOpen() const
{
    // The callout is left out on purpose of this test, and popUps() skips destroyed objects, so a
    // dead entry does not count as open.
    return m_loading || m_alertVisible || m_bottomPopup || !popUps().isEmpty();
}

} // namespace zeq
