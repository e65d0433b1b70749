#include "PictureMovie.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace zeq::movie {

std::unique_ptr<PictureMovie> PictureMovie::load(const QByteArray &data, const MovieLimits &limits, QString &error)
{
    if (data.size() > limits.maxInputBytes) {
        error = QStringLiteral("file exceeds the limit of %1 bytes").arg(limits.maxInputBytes);
        return nullptr;
    }
    QByteArray copy = data;
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > limits.maxBitmapPixels) {
        error = QStringLiteral("picture of %1x%2 pixels exceeds the limit").arg(size.width()).arg(size.height());
        return nullptr;
    }
    QImage img;
    if (!reader.read(&img) || img.isNull()) {
        error = QStringLiteral("undecodable picture (%1)").arg(reader.errorString());
        return nullptr;
    }
    if (qint64(img.width()) * img.height() > limits.maxBitmapPixels) {
        error = QStringLiteral("picture of %1x%2 pixels exceeds the limit").arg(img.width()).arg(img.height());
        return nullptr;
    }
    auto m = std::make_unique<PictureMovie>();
    m->m_image = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return m;
}

void PictureMovie::paint(QPainter &painter) const
{
    painter.drawImage(QPointF(0, 0), m_image);
}

} // namespace zeq::movie
