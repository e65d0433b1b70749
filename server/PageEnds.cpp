/*
 * Remembers where each walk's last page ended, in a list ordered by use and a map from walk to
 * list node, which change together under one lock.
 */
#include "PageEnds.h"

namespace zeq::server {

std::optional<RowKey> PageEnds::after(const PageWalk &walk, std::int64_t offset)
{
    const std::lock_guard lock(m_lock);
    const auto it = m_byWalk.find(walk);
    if (it == m_byWalk.end() || it->second->offset != offset)
        return std::nullopt;
    // splice moves the node without invalidating the iterator the map holds.
    m_recent.splice(m_recent.begin(), m_recent, it->second);
    return it->second->last;
}

void PageEnds::served(const PageWalk &walk, std::int64_t offset, RowKey last)
{
    const std::lock_guard lock(m_lock);
    const auto it = m_byWalk.find(walk);
    if (it != m_byWalk.end()) {
        it->second->offset = offset;
        it->second->last = std::move(last);
        m_recent.splice(m_recent.begin(), m_recent, it->second);
        return;
    }
    if (m_capacity == 0)
        return;
    if (m_byWalk.size() == m_capacity) {
        // The map entry goes first, because its key is read from the node that pop_back destroys.
        m_byWalk.erase(m_recent.back().walk);
        m_recent.pop_back();
    }
    m_recent.push_front(End{walk, offset, std::move(last)});
    m_byWalk.emplace(walk, m_recent.begin());
}

} // namespace zeq::server
