#pragma once

#include "movie/Movie.h"

#include <QString>

#include <memory>

namespace zeq {

// One background movie of a lesson: its address and, once downloaded, the movie itself.
struct MovieEntry {
    QString url;
    std::shared_ptr<const movie::Movie> swf;
};

} // namespace zeq
