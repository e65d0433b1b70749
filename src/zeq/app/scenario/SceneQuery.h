#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QQuickItem;
class QQuickWindow;

namespace zeq {

// What a user can see and touch in a Qt Quick window at one moment: the items that are visible
// (with their ancestors, at non-zero opacity, inside the window and their clipping ancestors) and not
// hidden under an opaque item drawn above them (a screen that covers another) or under a modal
// overlay (a dimming layer that takes every touch, or an open modal Controls pop-up).
class SceneQuery {
public:
    struct Shown {
        QPointer<QQuickItem> item;
        QRectF rect; // the visible part, in window coordinates
    };

    explicit SceneQuery(QQuickWindow *window);

    // Every shown item, bottom first (paint order).
    [[nodiscard]] const QList<Shown> &shown() const { return m_shown; }
    [[nodiscard]] bool isShown(const QQuickItem *item) const;
    // The topmost shown, enabled item whose shown text is exactly text.
    [[nodiscard]] std::optional<Shown> byText(const QString &text) const;
    // The topmost shown, enabled item with that objectName.
    [[nodiscard]] std::optional<Shown> byName(const QString &name) const;
    // The topmost shown item whose shown text contains part.
    [[nodiscard]] std::optional<Shown> containing(const QString &part) const;
    // The same by accessible name: what a screen reader says of an icon button that shows no text.
    [[nodiscard]] std::optional<Shown> byAccessibleName(const QString &name) const;
    [[nodiscard]] std::optional<Shown> accessibleNameContaining(const QString &part) const;
    // The topmost shown, enabled, editable text input whose objectName or placeholder text is field.
    [[nodiscard]] QQuickItem *input(const QString &field) const;

    // The text an item shows: what a text input displays (dots for a password), a rich text's plain
    // letters, or a control's "text"; empty for items that show none.
    [[nodiscard]] static QString shownText(const QQuickItem *item);
    // The Accessible.name of an item that shows no text itself (an icon button); empty when it has none,
    // shows a text, or asks assistive technology to skip it.
    [[nodiscard]] static QString accessibleName(const QQuickItem *item);
    [[nodiscard]] static bool isTextInput(const QQuickItem *item);

private:
    struct Node {
        QQuickItem *item;
        QRectF rect;
        double opacity;
    };
    // The topmost shown item that `match` accepts.
    [[nodiscard]] std::optional<Shown> topmost(const std::function<bool(const QQuickItem *)> &match) const;
    void collect(QQuickItem *item, double opacity, const QRectF &clip);
    void markModalPopups(QQuickWindow *window);
    [[nodiscard]] bool isCovered(qsizetype index) const;

    QRectF m_window;
    QList<Node> m_nodes;         // paint order
    QList<qsizetype> m_opaque;   // nodes that hide what lies wholly under them
    QList<qsizetype> m_blockers; // nodes that hide everything drawn before them
    QList<Shown> m_shown;
};

} // namespace zeq
