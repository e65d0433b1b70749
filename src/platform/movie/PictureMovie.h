#pragma once

#include "Movie.h"
#include "MovieLimits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

namespace zeq::movie {

// A PNG, JPEG or GIF (first frame). Checked by decoding it whole once, then kept compressed: the
// pixels are decoded again when it is painted and held in a small cache shared by all pictures, so
// an exam of a hundred phone-page pictures does not hold a hundred full-size images.
class PictureMovie final : public Movie {
public:
    // Decoded pictures kept at once, across all picture movies.
    static constexpr int kCachedPictures = 8;

    static std::unique_ptr<PictureMovie> load(const QByteArray &data, const MovieLimits &limits,
                                              QString &error);
    ~PictureMovie() override;

    [[nodiscard]] QSizeF stageSize() const override { return QSizeF(m_size); }
    [[nodiscard]] QRectF bounds() const override { return QRectF(QPointF(0, 0), QSizeF(m_size)); }
    void paint(QPainter &painter) const override;
    [[nodiscard]] Format format() const override { return Format::Picture; }
    // The pixels (premultiplied ARGB), from the cache or decoded now.
    [[nodiscard]] QImage image() const;
    // The compressed bytes as loaded.
    [[nodiscard]] qsizetype compressedBytes() const { return m_data.size(); }
    // How many decoded pictures the shared cache holds now.
    [[nodiscard]] static int cachedPictures();

private:
    [[nodiscard]] static QImage decode(const QByteArray &data, QString *error);

    QByteArray m_data;
    QSize m_size;
};

} // namespace zeq::movie
