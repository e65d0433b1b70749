#pragma once

#include "Movie.h"
#include "MovieLimits.h"

#include <QImage>

#include <memory>

namespace zeq::movie {

// A PNG, JPEG or GIF (first frame) decoded once with QImage.
class PictureMovie final : public Movie {
public:
    static std::unique_ptr<PictureMovie> load(const QByteArray &data, const MovieLimits &limits, QString &error);

    [[nodiscard]] QSizeF stageSize() const override { return QSizeF(m_image.size()); }
    [[nodiscard]] QRectF bounds() const override { return QRectF(QPointF(0, 0), QSizeF(m_image.size())); }
    void paint(QPainter &painter) const override;
    [[nodiscard]] Format format() const override { return Format::Picture; }
    [[nodiscard]] const QImage &image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace zeq::movie
