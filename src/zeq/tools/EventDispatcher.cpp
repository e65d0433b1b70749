/*
 * Keeps a list of listeners per event type and calls them synchronously on dispatch. Ids come from
 * one counter shared by all types and are not reused, which lets a dispatch in progress recognise
 * entries that have gone. An entry whose owner has been destroyed is passed over, and is erased
 * when its type is next dispatched.
 */
#include "EventDispatcher.h"

#include <algorithm>

namespace zeq {

int EventDispatcher::addEventListener(const QString &type, Listener listener, const QObject *owner)
{
    const int id = m_nextId++;
    // hasOwner is stored apart from the pointer because the QPointer turns null once the owner
    // dies; without it, a dead owner would look like no owner at all.
    m_listeners[type].push_back(Entry{id, std::move(listener), owner, owner != nullptr});
    return id;
}

void EventDispatcher::removeEventListener(const QString &type, int id)
{
    auto it = m_listeners.find(type);
    if (it == m_listeners.end())
        return;
    std::erase_if(*it, [id](const Entry &e) { return e.id == id; });
}

void EventDispatcher::removeEventListener(const QString &type, const QObject *owner)
{
    auto it = m_listeners.find(type);
    if (it == m_listeners.end())
        return;
    // Passing null does not remove ownerless listeners, since hasOwner is false for them; it
    // matches entries whose owner has died.
    std::erase_if(*it, [owner](const Entry &e) { return e.hasOwner && e.owner == owner; });
}

void EventDispatcher::removeAllListeners(const QObject *owner)
{
    for (auto &list : m_listeners)
        std::erase_if(list, [owner](const Entry &e) { return e.hasOwner && e.owner == owner; });
}

void EventDispatcher::removeAllListeners()
{
    m_listeners.clear();
}

bool EventDispatcher::hasListener(const QString &type, const QObject *owner) const
{
    const auto it = m_listeners.find(type);
    if (it == m_listeners.end())
        return false;
    return std::any_of(it->begin(), it->end(),
                       [owner](const Entry &e) { return e.hasOwner && e.owner == owner; });
}

bool EventDispatcher::hasEventListener(const QString &type) const
{
    auto it = m_listeners.constFind(type);
    if (it == m_listeners.constEnd())
        return false;
    // Entries of dead owners do not count, although they may still be in the list.
    return std::any_of(it->begin(), it->end(), [](const Entry &e) { return !e.hasOwner || e.owner; });
}

void EventDispatcher::dispatchEvent(const QString &type, const QVariant &data)
{
    auto it = m_listeners.find(type);
    if (it == m_listeners.end())
        return;
    // Listeners may subscribe or unsubscribe while running: run over a snapshot of the ids and
    // look each one up again, so a listener removed by an earlier one does not run.
    std::vector<int> ids;
    ids.reserve(it->size());
    for (const Entry &e : *it)
        ids.push_back(e.id);
    // A listener added during this dispatch is not in ids and first runs at the next one.
    for (int id : ids) {
        // Looked up anew each round: a listener may have added a type or cleared the table, which
        // would invalidate the earlier iterator.
        auto list = m_listeners.find(type);
        if (list == m_listeners.end())
            return;
        auto entry = std::find_if(list->begin(), list->end(), [id](const Entry &e) { return e.id == id; });
        if (entry == list->end())
            continue;
        if (entry->hasOwner && !entry->owner) {
            list->erase(entry);
            continue;
        }
        Listener call = entry->listener; // copy: the entry may go away while it runs
        call(data);
    }
}

} // namespace zeq
