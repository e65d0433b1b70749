#include "SceneQuery.h"

#include <QColor>
#include <QJSValue>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>

namespace zeq {

namespace {

// Slightly below 1, so rounding in the multiplied opacities does not make a solid item count as
// see-through.
constexpr double OpaqueOpacity = 0.999;

bool isRectangle(const QQuickItem *item)
{
    // Compared by class name through the meta-object, which needs no private Qt header and also
    // accepts types derived from Rectangle.
    return item->inherits("QQuickRectangle");
}

// A rectangle that paints every pixel of its bounds: an opaque colour, or a gradient of opaque stops.
bool paintsOpaque(const QQuickItem *item)
{
    if (!isRectangle(item))
        return false;
    const QJSValue gradient = item->property("gradient").value<QJSValue>();
    // A gradient object paints in place of the colour, so its stops decide; one see-through stop
    // is enough to let items below show.
    if (QObject *object = gradient.toQObject()) {
        QQmlListReference stops(object, "stops");
        if (!stops.isValid() || stops.count() == 0)
            return false;
        for (qsizetype i = 0; i < stops.count(); ++i) {
            if (stops.at(i)->property("color").value<QColor>().alpha() != 255)
                return false;
        }
        return true;
    }
    return item->property("color").value<QColor>().alpha() == 255;
}

bool takesTouches(const QQuickItem *item)
{
    return item->isVisible() && item->isEnabled() && item->acceptedMouseButtons() != Qt::NoButton;
}

// The web engine's view is a leaf here: the page draws into the engine's own items under it, which hold
// nothing a step could find, and that part of the engine is built without type information, so any
// call on one of them is a call on an object of unknown type (the sanitizer build's vptr check stops).
bool isWebEngineView(const QObject *object)
{
    return object->inherits("QQuickWebEngineView");
}

} // namespace

SceneQuery::SceneQuery(QQuickWindow *window)
{
    // Without a window the lists stay empty, and each lookup finds nothing.
    if (!window || !window->contentItem())
        return;
    m_window = QRectF(0, 0, window->width(), window->height());
    collect(window->contentItem(), 1.0, m_window);
    markModalPopups(window);
    // Runs after the whole tree is recorded, because whatever covers an item comes later in the
    // list. An empty rectangle means the item has no size or lies outside its clip.
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        if (!m_nodes[i].rect.isEmpty() && !isCovered(i))
            m_shown.append({m_nodes[i].item, m_nodes[i].rect});
    }
}

void SceneQuery::collect(QQuickItem *item, double opacity, const QRectF &clip)
{
    if (!item->isVisible())
        return;
    opacity *= item->opacity();
    if (opacity <= 0)
        return;
    const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF rect = bounds.intersected(clip);
    const qsizetype index = m_nodes.size();
    m_nodes.append({item, rect, opacity});

    if (opacity >= OpaqueOpacity && !rect.isEmpty() && paintsOpaque(item))
        m_opaque.append(index);
    // A modal overlay: a dimming layer over the whole window with something on it that takes every touch.
    if (isRectangle(item) && bounds.contains(m_window) &&
        item->property("color").value<QColor>().alpha() > 0) {
        bool blocks = takesTouches(item);
        for (const QQuickItem *child : item->childItems()) {
            if (!blocks && takesTouches(child) &&
                child->mapRectToScene(QRectF(0, 0, child->width(), child->height())).contains(m_window))
                blocks = true;
        }
        if (blocks)
            m_blockers.append(index);
    }

    if (isWebEngineView(item))
        return;
    const QRectF childClip = item->clip() ? rect : clip;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : children)
        collect(child, opacity, childClip);
}

// An open modal Controls pop-up blocks everything drawn before its own item in the window's overlay.
void SceneQuery::markModalPopups(QQuickWindow *window)
{
    const QList<QObject *> objects = window->findChildren<QObject *>();
    for (QObject *object : objects) {
        // "opened" is true only once the enter transition is over, so a pop-up still sliding in
        // does not block yet.
        if (!object->inherits("QQuickPopup") || !object->property("modal").toBool() ||
            !object->property("opened").toBool())
            continue;
        auto *content = object->property("contentItem").value<QQuickItem *>();
        // The pop-up's own item is the content item's ancestor that sits in the overlay.
        QQuickItem *popupItem = content;
        while (popupItem && popupItem->parentItem() && !popupItem->parentItem()->inherits("QQuickOverlay"))
            popupItem = popupItem->parentItem();
        // A pop-up without a content item, or one whose item was not collected, marks nothing.
        for (qsizetype i = 0; popupItem && i < m_nodes.size(); ++i) {
            if (m_nodes[i].item == popupItem)
                m_blockers.append(i);
        }
    }
}

bool SceneQuery::isCovered(qsizetype index) const
{
    const Node &node = m_nodes[index];
    // Ancestors are spared because the blocker is part of them. With root 0, page 1, button 2 and
    // an overlay 3 under the root, blocker 3 hides 1 and 2 but not 0, and the overlay's own button
    // 4 stays.
    for (qsizetype b : m_blockers) {
        if (b > index && !node.item->isAncestorOf(m_nodes[b].item))
            return true;
    }
    for (qsizetype o : m_opaque) {
        // One rectangle must contain the whole visible part; two that each cover half do not hide
        // it.
        if (o > index && !node.item->isAncestorOf(m_nodes[o].item) && m_nodes[o].rect.contains(node.rect))
            return true;
    }
    return false;
}

bool SceneQuery::isShown(const QQuickItem *item) const
{
    return std::any_of(m_shown.begin(), m_shown.end(), [item](const Shown &s) { return s.item == item; });
}

std::optional<SceneQuery::Shown> SceneQuery::topmost(const std::function<bool(const QQuickItem *)> &match) const
{
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        if (it->item && match(it->item))
            return *it;
    }
    return std::nullopt;
}

std::optional<SceneQuery::Shown> SceneQuery::byText(const QString &text) const
{
    return topmost([&](const QQuickItem *item) { return item->isEnabled() && shownText(item) == text; });
}

std::optional<SceneQuery::Shown> SceneQuery::byName(const QString &name) const
{
    return topmost([&](const QQuickItem *item) { return item->isEnabled() && item->objectName() == name; });
}

std::optional<SceneQuery::Shown> SceneQuery::containing(const QString &part) const
{
    return topmost([&](const QQuickItem *item) { return shownText(item).contains(part); });
}

std::optional<SceneQuery::Shown> SceneQuery::byAccessibleName(const QString &name) const
{
    return topmost([&](const QQuickItem *item) { return item->isEnabled() && accessibleName(item) == name; });
}

std::optional<SceneQuery::Shown> SceneQuery::accessibleNameContaining(const QString &part) const
{
    return topmost([&](const QQuickItem *item) { return accessibleName(item).contains(part); });
}

QQuickItem *SceneQuery::input(const QString &field) const
{
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) {
        QQuickItem *item = it->item;
        if (!item || !item->isEnabled() || !isTextInput(item) || item->property("readOnly").toBool())
            continue;
        // Name and placeholder rank equally: the topmost input that matches either one is taken.
        if (item->objectName() == field || item->property("placeholderText").toString() == field)
            return item;
    }
    return nullptr;
}

QString SceneQuery::accessibleName(const QQuickItem *item)
{
    // An item that shows a text is found by it: its name often says more ("prompt: choice"), and a
    // step written against the screen must not wait on words only a screen reader hears.
    if (!shownText(item).isEmpty())
        return {};
    // QML makes an item's Accessible attached object on first use, as a child of the item; an item
    // that never mentions Accessible has none, and reading it here must not make one.
    for (const QObject *child : item->children()) {
        if (!child->inherits("QQuickAccessibleAttached"))
            continue;
        if (child->property("ignored").toBool())
            return {};
        return child->property("name").toString();
    }
    return {};
}

bool SceneQuery::isTextInput(const QQuickItem *item)
{
    return item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

QString SceneQuery::shownText(const QQuickItem *item)
{
    // Must come before "text" is read, since that property would give a password's real letters.
    if (item->inherits("QQuickTextInput"))
        return item->property("displayText").toString();
    const QVariant text = item->property("text");
    // Also covers items without a "text" property, whose variant is invalid.
    if (text.typeId() != QMetaType::QString)
        return {};
    const QString value = text.toString();
    if (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) {
        // Text.AutoText is 2, Text.RichText 1, Text.StyledText 3, Text.MarkdownText 4.
        const int format = item->property("textFormat").toInt();
        // "<b>Hi</b>" in automatic format is seen as rich and gives "Hi". Markdown is not
        // converted, so its marks stay in the result.
        const bool rich = format == 1 || format == 3 || (format == 2 && Qt::mightBeRichText(value));
        if (rich)
            return QTextDocumentFragment::fromHtml(value).toPlainText();
    }
    return value;
}

} // namespace zeq
