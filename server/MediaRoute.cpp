/*
 * Turns the path of a media request into a file below the media folder and picks its content type
 * from the extension. The path is checked twice: first as text, segment by segment, then on disk
 * after links are resolved. A refusal and a missing file give the same empty result, so the caller
 * cannot tell them apart.
 */
#include "MediaRoute.h"

#include <algorithm>
#include <map>

namespace zeq::server {

std::optional<std::filesystem::path> resolveMediaPath(const std::filesystem::path &root,
                                                      const std::string &relative)
{
    if (relative.empty() || relative.size() > 512 || relative.find('\0') != std::string::npos ||
        relative.find('\\') != std::string::npos || relative.front() == '/')
        return std::nullopt;
    std::size_t start = 0;
    // `<=` lets the loop see the empty segment after a trailing slash, so "a/" is refused just
    // like "a//b" and "a/../b".
    while (start <= relative.size()) {
        const std::size_t slash = relative.find('/', start);
        const std::string segment =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return std::nullopt;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::error_code ec;
    const auto base = std::filesystem::canonical(root, ec);
    if (ec)
        return std::nullopt;
    // canonical() follows links and fails for a path that does not exist, so missing files end
    // here.
    const auto file = std::filesystem::canonical(base / relative, ec);
    if (ec)
        return std::nullopt;
    // A link inside the folder may still point outside it; the resolved path must stay under the root.
    const auto [baseEnd, fileIt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    // The comparison goes by path component, so with the root /media a file in /media2 does not
    // count as inside.
    if (baseEnd != base.end() || !std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

std::string contentTypeFor(const std::filesystem::path &file)
{
    static const std::map<std::string, std::string> types = {
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".mp3", "audio/mpeg"},
        {".avi", "video/x-msvideo"},
        {".txt", "text/plain; charset=utf-8"},
        {".swf", "application/x-shockwave-flash"},
        {".json", "application/json"},
        {".html", "text/html; charset=utf-8"},
        {".xml", "application/xml"},
    };
    std::string ext = file.extension().string();
    // Lower case first, so ".PNG" finds ".png"; tolower() needs an unsigned value, hence the
    // parameter type.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

} // namespace zeq::server
