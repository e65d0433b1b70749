#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zeq::server {

// The file a media request names, when it is a regular file inside the media folder; nothing for any path
// that climbs out of it (".." segments, absolute paths, links leading elsewhere) or names no file.
[[nodiscard]] std::optional<std::filesystem::path> resolveMediaPath(const std::filesystem::path &root,
                                                                    const std::string &relative);

[[nodiscard]] std::string contentTypeFor(const std::filesystem::path &file);

} // namespace zeq::server
