/*
 * Turns SVG bytes into a paintable movie. The load step checks the byte limit, rewrites the
 * document through the sanitizer, hands the rewritten bytes to the drawing maker from the "svg"
 * plugin and settles the stage from the size the drawing reports. Each failing step returns null
 * with a message in error. A movie therefore leaves load only with a drawing and a non-empty
 * stage, and painting uses both without checking them.
 */
#include "SvgMovie.h"

#include "SvgDrawing.h"
#include "plugins/FeaturePlugins.h"

#include <QPainter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace zeq::movie {

// The interfaces' key functions live here, beside their one user, so that the plugin shares their type identity.
SvgDrawing::~SvgDrawing() = default;
SvgDrawingMaker::~SvgDrawingMaker() = default;

// Defined here because the header only forward-declares SvgDrawing, and the unique_ptr needs the
// complete type to delete it.
SvgMovie::~SvgMovie() = default;

namespace {

// An empty reference counts as local, since it names nothing to fetch.
bool isLocalReference(QStringView v)
{
    const QStringView t = v.trimmed();
    return t.isEmpty() || t.startsWith(u'#') || t.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// url(...) in a presentation attribute or style may only point inside the document.
bool hasExternalUrl(QStringView v)
{
    qsizetype pos = 0;
    while ((pos = v.indexOf(QLatin1String("url("), pos, Qt::CaseInsensitive)) >= 0) {
        // An opening quote is stepped over, so url('#a') and url(#a) are judged alike by the
        // character that follows.
        QStringView rest = v.mid(pos + 4).trimmed();
        if (rest.startsWith(u'\'') || rest.startsWith(u'"'))
            rest = rest.mid(1);
        if (!rest.startsWith(u'#') && !rest.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return true;
        pos += 4;
    }
    // An @import counts as external whatever it names, even a data: address.
    return v.contains(QLatin1String("@import"), Qt::CaseInsensitive);
}

} // namespace

QByteArray SvgMovie::sanitize(const QByteArray &data, QString &error)
{
    QByteArray out;
    QXmlStreamReader r(data);
    // With namespace processing off, prefixed names and xmlns declarations come through as plain
    // names and attributes and are copied as written.
    r.setNamespaceProcessing(false);
    QXmlStreamWriter w(&out);
    // Depth inside a dropped element: its start tag sets 1, nested start tags add one and end tags
    // take one off. A script with one child runs 1, 2, 1, 0, and copying resumes after its own end
    // tag.
    int skip = 0;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            w.writeStartDocument();
            break;
        case QXmlStreamReader::StartElement: {
            if (skip) {
                ++skip;
                break;
            }
            const QString name = r.qualifiedName().toString();
            // The part after the last colon, so svg:script is caught like script.
            const QString local = name.section(u':', -1);
            if (local == QLatin1String("script") || local == QLatin1String("foreignObject")) {
                skip = 1;
                break;
            }
            bool drop = false;
            const QXmlStreamAttributes attrs = r.attributes();
            for (const QXmlStreamAttribute &a : attrs) {
                const QString an = a.qualifiedName().toString();
                if ((an == QLatin1String("href") || an.endsWith(QLatin1String(":href"))) && !isLocalReference(a.value()))
                    drop = true;  // an element that names an outside resource goes entirely
            }
            if (drop) {
                skip = 1;
                break;
            }
            w.writeStartElement(name);
            for (const QXmlStreamAttribute &a : attrs) {
                // Only the offending attribute is left out here; the element and its other
                // attributes stay. A style attribute goes whole, with its harmless declarations
                // too.
                if (hasExternalUrl(a.value()))
                    continue;
                w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skip) {
                --skip;
                break;
            }
            w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (skip)
                break;
            if (hasExternalUrl(r.text()))
                break;  // a stylesheet that imports or links out
            if (r.isCDATA())
                w.writeCDATA(r.text().toString());
            else
                w.writeCharacters(r.text().toString());
            break;
        case QXmlStreamReader::EndDocument:
            w.writeEndDocument();
            break;
        default:
            break;  // DTDs, entity references, comments and processing instructions are dropped
        }
    }
    // The reader also stops on a parse error, when out already holds the part written so far; that
    // part is thrown away.
    if (r.hasError()) {
        error = QStringLiteral("malformed SVG: %1 (line %2)").arg(r.errorString()).arg(r.lineNumber());
        return {};
    }
    return out;
}

std::unique_ptr<SvgMovie> SvgMovie::load(const QByteArray &data, const MovieLimits &limits, QString &error)
{
    if (data.size() > limits.maxInputBytes) {
        error = QStringLiteral("file exceeds the limit of %1 bytes").arg(limits.maxInputBytes);
        return nullptr;
    }
    const QByteArray clean = sanitize(data, error);
    if (clean.isEmpty()) {
        if (error.isEmpty())
            error = QStringLiteral("empty SVG");
        return nullptr;
    }
    // Loaders run on worker threads: the plugin registry serialises the first load.
    const auto *maker = platform::FeaturePlugins::find<SvgDrawingMaker>(QStringLiteral("svg"));
    if (!maker) {
        error = QStringLiteral("SVG cannot be drawn: the plugin zeq_feature_svg is missing");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<SvgMovie> m(new SvgMovie);
    m->m_drawing = maker->make(clean);
    if (!m->m_drawing) {
        error = QStringLiteral("QtSvg could not read the document");
        return nullptr;
    }
    // A document with no declared size but a viewBox of "0 0 200 100" gets a 200 by 100 stage.
    QSizeF size = m->m_drawing->defaultSize();
    if (size.isEmpty())
        size = m->m_drawing->viewBox().size();
    if (size.isEmpty() || size.width() > 100000 || size.height() > 100000) {
        error = QStringLiteral("SVG has no usable size");
        return nullptr;
    }
    // The stage starts at the origin even when the viewBox does not; rendering fits the document
    // into this rectangle.
    m->m_stage = QRectF(QPointF(0, 0), size);
    return m;
}

void SvgMovie::paint(QPainter &painter) const
{
    // The movie is shared as const and may be painted from several worker threads, so the lock is
    // taken even in this const method.
    QMutexLocker lock(&m_mutex);
    m_drawing->render(painter, m_stage);
}

} // namespace zeq::movie
