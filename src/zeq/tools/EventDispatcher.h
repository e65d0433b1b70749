#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace zeq {

// Named events with an optional value: the one way services and screens signal each other.
// Listeners run in the order they subscribed, before dispatchEvent returns. A listener tied to an
// owner object is dropped when that owner is destroyed.
class EventDispatcher {
public:
    using Listener = std::function<void(const QVariant &)>;

    // Returns an id for removeEventListener(type, id).
    int addEventListener(const QString &type, Listener listener, const QObject *owner = nullptr);
    void removeEventListener(const QString &type, int id);
    // Removes every listener of the type that belongs to the owner.
    void removeEventListener(const QString &type, const QObject *owner);
    // Removes every listener of the owner, whatever its type.
    void removeAllListeners(const QObject *owner);
    void removeAllListeners();
    [[nodiscard]] bool hasEventListener(const QString &type) const;
    // Whether the owner has a listener of the type.
    [[nodiscard]] bool hasListener(const QString &type, const QObject *owner) const;
    void dispatchEvent(const QString &type, const QVariant &data = {});

private:
    struct Entry {
        int id;
        Listener listener;
        QPointer<const QObject> owner;
        bool hasOwner;
    };
    QHash<QString, std::vector<Entry>> m_listeners;
    int m_nextId = 1;
};

} // namespace zeq
