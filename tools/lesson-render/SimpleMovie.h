#pragma once

#include "movie/Movie.h"

#include <QImage>
#include <QString>

#include <memory>

class QSvgRenderer;

namespace zeq {

// Stand-in background movie for the lesson render tool: a PNG/JPEG picture or an SVG drawing,
// until the tool is switched to the full movie loader.
class SimpleMovie : public movie::Movie {
public:
    ~SimpleMovie() override;
    // Loads a picture or an SVG file; nullptr with a reason when the file is neither.
    [[nodiscard]] static std::shared_ptr<SimpleMovie> load(const QString &path, QString *error);

    [[nodiscard]] QSizeF stageSize() const override { return m_size; }
    [[nodiscard]] QRectF bounds() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter &painter) const override;

private:
    QImage m_image;
    std::unique_ptr<QSvgRenderer> m_svg;
    QSizeF m_size;
};

} // namespace zeq
