#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "ScreenId.h"

#include <functional>

namespace zeq {

class Screen;

// A screen change's look: the kind and its duration. All ease out.
struct Transition {
    Q_GADGET
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(int duration MEMBER duration)
public:
    // "default" (cover from the right on push, fade on pop), "iris", "slide", "cover"
    QString kind = QStringLiteral("default");
    int duration = 250;
    bool operator==(const Transition &) const = default;
};

// The stack navigator: screens registered by identifier, each with its events (push to a screen or
// run a handler) and pop event; drives the screens' transition hooks. The QML stack follows its signals.
class ScreenNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the root")
    Q_PROPERTY(QStringList stack READ stackNames NOTIFY stackChanged)
    Q_PROPERTY(QObject *activeScreen READ activeScreen NOTIFY stackChanged)
public:
    struct Item {
        QPointer<Screen> screen;
        // event name -> target screen
        QHash<QString, ScreenId> pushEvents;
        // event name -> handler with the event's data
        QHash<QString, std::function<void(const QVariant &)>> handlers;
        QString popEvent;
        Transition pushTransition;
        Transition popTransition;
    };

    explicit ScreenNavigator(QObject *parent = nullptr);

    void addScreen(ScreenId id, const Item &item);
    void removeScreen(ScreenId id);
    [[nodiscard]] bool hasScreen(ScreenId id) const { return m_items.contains(id); }
    [[nodiscard]] Screen *screen(ScreenId id) const;
    void setRootScreen(ScreenId id);
    // data, when valid, goes to the screen's receive first.
    void pushScreen(ScreenId id, const QVariant &data = {});
    void popScreen();

    [[nodiscard]] QList<ScreenId> stack() const { return m_stack; }
    // The stack by the identifiers' texts, for the views and logs.
    [[nodiscard]] QStringList stackNames() const { return ScreenIds::names(m_stack); }
    [[nodiscard]] QObject *activeScreen() const;
    // Screens waiting for the end of their transition hooks (for tests and the benchmark).
    [[nodiscard]] bool transitioning() const { return m_pending > 0; }

signals:
    void stackChanged();
    // For the QML stack: the screen object to show and the transition to use.
    void rootSet(QObject *screen);
    void pushed(QObject *screen, const zeq::Transition &transition);
    void popped(const zeq::Transition &transition);

private:
    void activate(ScreenId id);
    void deactivate(ScreenId id);
    void runHooks(Screen *in, Screen *out, int duration);

    QHash<ScreenId, Item> m_items;
    QList<ScreenId> m_stack;
    int m_pending = 0;
};

} // namespace zeq
