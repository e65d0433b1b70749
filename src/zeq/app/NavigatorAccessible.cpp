#include "NavigatorAccessible.h"

#include "app/Overlays.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace zeq {

namespace {

const QString NavigatorName = QStringLiteral("navigator");
// Set (true) on an item that, while shown, takes every touch from what lies below it: a screen's own
// confirmation, a picker's drawer.
const char ModalProperty[] = "accessibleModal";

bool covered()
{
    return Overlays::instance()->anyPopUpOpen();
}

// A web engine view is a leaf here: the items under it are the engine's own (built without type
// information, which the sanitizer build takes for bad objects) and hold the publisher's page.
bool isWebEngineView(const QQuickItem *item)
{
    return item->inherits("QQuickWebEngineView");
}

// The topmost shown modal item below `item`, not looking into `skip`; the last drawn wins.
QQuickItem *findModal(QQuickItem *item, const QQuickItem *skip = nullptr)
{
    if (isWebEngineView(item))
        return nullptr;
    const QList<QQuickItem *> kids = item->childItems();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        QQuickItem *child = *it;
        if (child == skip || !child->isVisible())
            continue;
        if (child->property(ModalProperty).toBool())
            return child;
        if (QQuickItem *found = findModal(child, skip))
            return found;
    }
    return nullptr;
}

// A modal shown outside the screens (a drawer in the window's pop-up layer) hides them all.
bool coveredFromOutside(const QQuickItem *navigator)
{
    QQuickWindow *window = navigator->window();
    return window && findModal(window->contentItem(), navigator);
}

// An item is in the accessibility tree when it carries the attached Accessible object (Qt makes one for
// every control once the layer is on, and for every item that sets an Accessible property) and is not
// ignored; the layer's own flag for it is private.
bool inTree(const QQuickItem *item)
{
    for (const QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return !child->property("ignored").toBool();
    }
    return false;
}

// The nearest items of the tree below `item`, in their order, as the layer collects them.
void collect(const QQuickItem *item, QList<QQuickItem *> *out)
{
    for (QQuickItem *child : item->childItems()) {
        // The web engine view answers for its page itself.
        if (inTree(child) || isWebEngineView(child))
            out->append(child);
        else
            collect(child, out);
    }
}

class NavigatorInterface : public QAccessibleObject {
public:
    explicit NavigatorInterface(QQuickItem *item) : QAccessibleObject(item) {}

    QQuickItem *item() const { return static_cast<QQuickItem *>(object()); }

    bool hidden() const { return covered() || coveredFromOutside(item()); }

    // What a finger can reach: nothing under a root overlay or a drawer; under a screen's own
    // confirmation, only the confirmation.
    QList<QQuickItem *> children() const
    {
        QList<QQuickItem *> out;
        if (hidden())
            return out;
        QQuickItem *modal = findModal(item());
        if (modal && inTree(modal))
            out.append(modal);
        else
            collect(modal ? modal : item(), &out);
        return out;
    }

    QAccessibleInterface *parent() const override
    {
        for (QQuickItem *up = item()->parentItem(); up; up = up->parentItem()) {
            if (item()->window() && up == item()->window()->contentItem())
                break;
            if (inTree(up))
                return QAccessible::queryAccessibleInterface(up);
        }
        return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
    }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QQuickItem *> kids = children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids.at(index))
                                                 : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(children().indexOf(qobject_cast<QQuickItem *>(child->object()))) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QQuickItem *kid : children()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(kid);
            if (iface && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }
    QAccessible::Role role() const override { return QAccessible::Grouping; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = hidden() || !item()->isVisible() || !item()->window() || !item()->window()->isVisible();
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    QRect rect() const override
    {
        if (!item()->window())
            return {};
        const QRectF scene = item()->mapRectToScene(QRectF(0, 0, item()->width(), item()->height()));
        return QRect(item()->window()->mapToGlobal(scene.topLeft().toPoint()), scene.size().toSize());
    }
};

QAccessibleInterface *navigatorFactory(const QString &, QObject *object)
{
    // Asked first with the most derived class's name: the QML type answers before Qt Quick's own rule
    // for every item.
    auto *item = qobject_cast<QQuickItem *>(object);
    if (item && item->objectName() == NavigatorName)
        return new NavigatorInterface(item);
    return nullptr;
}

} // namespace

void NavigatorAccessible::install()
{
    static bool factoryInstalled = false;
    if (!factoryInstalled) {
        QAccessible::installFactory(&navigatorFactory);
        factoryInstalled = true;
    }
    // A screen reader keeps its own copy of the tree: it is told when the screens go and come back.
    static QPointer<Overlays> followed;
    Overlays *overlays = Overlays::instance();
    if (followed == overlays)
        return;
    followed = overlays;
    QObject::connect(overlays, &Overlays::nativeStageStatus, overlays, [wasCovered = false]() mutable {
        const bool now = covered();
        if (now == wasCovered)
            return;
        wasCovered = now;
        if (!QAccessible::isActive())
            return;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            QQuickItem *navigator = quick ? quick->contentItem()->findChild<QQuickItem *>(NavigatorName) : nullptr;
            if (!navigator)
                continue;
            QAccessibleEvent event(navigator, now ? QAccessible::ObjectHide : QAccessible::ObjectShow);
            QAccessible::updateAccessibility(&event);
        }
    });
}

} // namespace zeq
