#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace zeq::server {

// The sort key of one row of a paged list: the value it is ordered by, then its id, which breaks ties.
struct RowKey {
    std::variant<std::int64_t, QString> order;
    std::int64_t id = 0;
};

// One reader's walk through one list: the same user, list order and filters.
struct PageWalk {
    std::string list;
    std::int64_t user = 0;
    std::int64_t branch = -1;
    std::int64_t type = -1;

    auto operator<=>(const PageWalk &) const = default;
};

// Where the last page served on each walk ended (its row count so far and the key of its last row), so the
// next page can seek past that key on the list's index instead of stepping over every row before it: the
// app asks by offset, and the offset it sends next is the end of the page it was given. Holds the walks
// used most recently only; thread-safe.
class PageEnds {
public:
    explicit PageEnds(std::size_t capacity = 512) : m_capacity(capacity) {}

    // The key of the last row served on `walk` when its last page ended at `offset`; nothing otherwise (a
    // page asked again or out of order, a walk not seen or forgotten), and the offset has to be walked.
    [[nodiscard]] std::optional<RowKey> after(const PageWalk &walk, std::int64_t offset);
    // A page of `walk` was served and ended at `offset` with the row `last`.
    void served(const PageWalk &walk, std::int64_t offset, RowKey last);

private:
    struct End {
        PageWalk walk;
        std::int64_t offset = 0;
        RowKey last;
    };

    std::mutex m_lock;
    std::size_t m_capacity;
    std::list<End> m_recent; // most recently used first
    std::map<PageWalk, std::list<End>::iterator> m_byWalk;
};

} // namespace zeq::server
