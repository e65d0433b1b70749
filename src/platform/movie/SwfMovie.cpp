#include "SwfMovie.h"

namespace zeq::movie {

SwfMovie::SwfMovie(std::unique_ptr<swf::Document> doc, const MovieLimits &limits)
    : m_doc(std::move(doc)), m_renderer(*m_doc, limits)
{
}

QSizeF SwfMovie::stageSize() const
{
    return m_doc->frame.size() / 20.0;
}

QRectF SwfMovie::bounds() const
{
    const QRectF b = m_doc->root.bounds;
    if (b.isNull())
        return {};
    return QRectF((b.left() - m_doc->frame.left()) / 20.0, (b.top() - m_doc->frame.top()) / 20.0, b.width() / 20.0,
                  b.height() / 20.0);
}

QColor SwfMovie::backgroundColor() const
{
    const swf::Rgba c = m_doc->background;
    return m_doc->hasBackground ? QColor(c.r, c.g, c.b) : QColor(Qt::white);
}

void SwfMovie::paint(QPainter &painter) const
{
    m_renderer.paint(painter);
}

} // namespace zeq::movie
