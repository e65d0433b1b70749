#include "AccessibilityAudit.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QQuickItem>
#include <QQuickWindow>

namespace zeq {

namespace {

// Deeper than any screen of the app; a guard against a tree that loops.
constexpr int MaxDepth = 128;

bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

QString roleName(QAccessible::Role role)
{
    const char *key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? QString::fromLatin1(key) : QString::number(int(role));
}

// The item by its object name (or type) and the named items around it, innermost first:
// "loginMail in screenLogin".
QString describe(const QObject *object)
{
    if (!object)
        return QStringLiteral("an item without an object");
    auto nameOf = [](const QObject *o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                         : QLatin1Char('"') + o->objectName() + QLatin1Char('"');
    };
    QString text = nameOf(object);
    QStringList around;
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        for (const QQuickItem *up = item->parentItem(); up && around.size() < 2; up = up->parentItem()) {
            if (!up->objectName().isEmpty())
                around << up->objectName();
        }
    }
    if (!around.isEmpty())
        text += QStringLiteral(" in ") + around.join(QStringLiteral(" in "));
    return text;
}

void check(QAccessibleInterface *node, QStringList *problems)
{
    const QAccessible::Role role = node->role();
    const QAccessible::State state = node->state();
    const QObject *object = node->object();
    // A password input has no name in the accessibility layer (it could say the letters); its prompt
    // is its description.
    const QString name = node->text(state.passwordEdit ? QAccessible::Description : QAccessible::Name);
    if (isInteractive(role) && name.trimmed().isEmpty())
        problems->append(QStringLiteral("an unnamed %1 %2").arg(roleName(role), describe(object)));
    if (!object)
        return;
    const QVariant chosen = object->property("chosen");
    if (chosen.metaType() == QMetaType::fromType<bool>()) {
        if (!state.checkable)
            problems->append(QStringLiteral("%1 can be chosen but is not checkable").arg(describe(object)));
        else if (bool(state.checked) != chosen.toBool())
            problems->append(chosen.toBool()
                                 ? QStringLiteral("%1 is chosen but not checked").arg(describe(object))
                                 : QStringLiteral("%1 is checked but not chosen").arg(describe(object)));
    }
}

void walk(QAccessibleInterface *node, int depth, QStringList *problems)
{
    if (depth > MaxDepth)
        return;
    const int count = node->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || !child->isValid() || child->state().invisible)
            continue;
        check(child, problems);
        // A web engine view is a leaf: what is under it is the publisher's page, in the engine's own
        // nodes (built without type information, which the sanitizer build takes for bad objects).
        if (child->object() && child->object()->inherits("QQuickWebEngineView"))
            continue;
        walk(child, depth + 1, problems);
    }
}

} // namespace

QStringList auditAccessibility(QQuickWindow *window)
{
    QStringList problems;
    if (!window)
        return problems;
    // Without a screen reader nothing switches the layer on, and the controls then report no roles.
    if (!QAccessible::isActive())
        QAccessible::setActive(true);
    if (QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window))
        walk(root, 0, &problems);
    return problems;
}

} // namespace zeq
