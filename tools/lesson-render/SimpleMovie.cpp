/*
 * Reads a whole file, decides by its leading bytes between an SVG renderer and a raster image, and
 * keeps one of them with its size as the stage size. paint() then draws the one that is held at
 * the origin.
 */
#include "SimpleMovie.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace zeq {

// Defined here because the header only forward-declares QSvgRenderer, and unique_ptr needs the
// complete type to delete it.
SimpleMovie::~SimpleMovie() = default;

std::shared_ptr<SimpleMovie> SimpleMovie::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    auto movie = std::make_shared<SimpleMovie>();
    const QByteArray head = bytes.left(256).trimmed();
    if (head.startsWith("FWS") || head.startsWith("CWS") || head.startsWith("ZWS")) {
        *error = QStringLiteral("%1 is an SWF movie; this build of the tool reads PNG, JPEG and SVG only")
                     .arg(path);
        return nullptr;
    }
    // Checked on trimmed text, so leading blanks do not hide the tag. An XML file that is not SVG
    // fails in isValid().
    if (head.startsWith("<svg") || head.startsWith("<?xml")) {
        movie->m_svg = std::make_unique<QSvgRenderer>(bytes);
        if (!movie->m_svg->isValid()) {
            *error = QStringLiteral("%1 is not a readable SVG drawing").arg(path);
            return nullptr;
        }
        movie->m_size = movie->m_svg->viewBoxF().size();
        return movie;
    }
    if (!movie->m_image.loadFromData(bytes)) {
        *error = QStringLiteral("%1 is not a PNG, JPEG or SVG file").arg(path);
        return nullptr;
    }
    movie->m_size = movie->m_image.size();
    return movie;
}

void SimpleMovie::paint(QPainter &painter) const
{
    if (m_svg)
        m_svg->render(&painter, QRectF(QPointF(0, 0), m_size));
    else if (!m_image.isNull())
        painter.drawImage(QPointF(0, 0), m_image);
}

} // namespace zeq
