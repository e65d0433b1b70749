#pragma once

#include "Movie.h"
#include "MovieLimits.h"
#include "swf/SwfDocument.h"
#include "swf/SwfRenderer.h"

#include <QMutex>

#include <memory>

namespace zeq::movie {

// The first frame of an SWF movie: parsed once into cached paths, drawn by swf::Renderer.
class SwfMovie final : public Movie {
public:
    SwfMovie(std::unique_ptr<swf::Document> doc, const MovieLimits &limits);

    [[nodiscard]] QSizeF stageSize() const override;
    [[nodiscard]] QRectF bounds() const override;
    [[nodiscard]] QColor backgroundColor() const override;
    void paint(QPainter &painter) const override;
    [[nodiscard]] Format format() const override { return Format::Swf; }
    // The load's warnings, then what renders met (filters skipped past the render's filter budget).
    [[nodiscard]] QStringList warnings() const override;

    [[nodiscard]] const swf::Document &document() const { return *m_doc; }

private:
    std::unique_ptr<swf::Document> m_doc;
    swf::Renderer m_renderer;
    mutable QMutex m_mutex;  // paint() runs on several threads at once
    mutable QStringList m_renderWarnings;
};

} // namespace zeq::movie
