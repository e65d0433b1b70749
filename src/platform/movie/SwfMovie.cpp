/*
 * Presents a parsed SWF document as a movie measured in pixels. Geometry is converted from the
 * document's twips, 20 to the pixel, and drawing goes to the renderer. What a paint skips is noted
 * under the mutex, and warnings() adds those notes to the load's own.
 */
#include "SwfMovie.h"

namespace zeq::movie {

// The header declares m_doc before m_renderer, so the pointer is set when the renderer's
// initialiser dereferences it.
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
    // Positions count from the frame's corner: with the frame's left at 200 twips, a left of 300
    // gives 5 pixels.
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
    const swf::RenderReport report = m_renderer.paint(painter);
    if (report.filtersSkipped == 0 && report.shapesSkipped == 0)
        return;
    // One line each however often it happens: a view re-renders the same movie at every zoom.
    QMutexLocker lock(&m_mutex);
    auto note = [this](const QString &line) {
        if (!m_renderWarnings.contains(line))
            m_renderWarnings << line;
    };
    if (report.filtersSkipped > 0)
        note(QStringLiteral("filters skipped: the filter work of one render passed its budget"));
    if (report.shapesSkipped > 0)
        note(QStringLiteral("shapes skipped: the drawing work of one render passed its budget"));
}

QStringList SwfMovie::warnings() const
{
    QMutexLocker lock(&m_mutex);
    return m_doc->warnings + m_renderWarnings;
}

} // namespace zeq::movie
