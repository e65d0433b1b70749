/*
 * Builds SWF movies of a single frame in memory: a header band, then panels, option marks or ruled
 * lines, then all text. Layout is computed in points and multiplied by T where it reaches the
 * writer. A running depth passes through the whole build: header() returns the next free one,
 * every placed shape takes one, and the text goes last so that it lies above the shapes. Lines
 * must be added to the TextLayer before its place() call, because the embedded font is made from
 * the characters collected by then.
 */
#include "SwfMedia.h"

#include "MediaGenerator.h"
#include "SwfWriter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>

namespace zeq::server {

namespace {

using namespace zeq::swf::writer;

constexpr int T = 20; // twips per point
// Glyph outlines are taken at 1024 pixels per EM and stored in the font's 20480 units per EM.
constexpr int kEm = 1024;

// One embedded font holding exactly the characters of the movie's texts, and the texts placed with it.
class TextLayer {
public:
    explicit TextLayer(bool bold)
    {
        m_font.setFamily(QStringLiteral("DejaVu Sans"));
        // With a pixel size of kEm, outlines and advances come out in EM units, so size / kEm
        // scales them to any text size.
        m_font.setPixelSize(kEm);
        m_font.setBold(bold);
    }

    // Notes a line to be drawn at `baseline` (points) in `size` points; drawn by place().
    void add(double x, double baseline, double size, QColor color, const QString &text)
    {
        m_lines.push_back({x, baseline, size, color, text});
        // Each distinct character gets one entry; the 0 only holds the place until place() numbers
        // the glyphs.
        for (const QChar c : text)
            m_glyphs.emplace(c.unicode(), 0);
    }

    // Defines the font and one text per line, and places them from `depth` on; returns the next free depth.
    int place(SwfWriter &w, int depth)
    {
        if (m_lines.empty())
            return depth;
        std::vector<std::pair<char16_t, ShapeBuilder>> glyphs;
        // The map runs in ascending character code, so the glyph list is sorted by code and each
        // index equals the glyph's position in it. The text runs below refer to glyphs by these
        // indexes.
        for (auto &[code, index] : m_glyphs) {
            index = static_cast<int>(glyphs.size());
            glyphs.emplace_back(code, outline(QChar(code)));
        }
        const quint16 font = w.defineFont3(m_font.family(), glyphs, kEm / 2);
        const QFontMetricsF metrics(m_font);
        for (const Line &line : m_lines) {
            const double scale = line.size / kEm;
            std::vector<std::pair<int, int>> run;
            double width = 0;
            for (const QChar c : line.text) {
                // An advance of 616 at size 24 is 616 * 24 / 1024 = 14.44 points, stored as 289
                // twips. The width sums the unrounded values, so rounding errors do not add up in
                // the bounds.
                const double advance = metrics.horizontalAdvance(c) * scale;
                run.emplace_back(m_glyphs.at(c.unicode()), qRound(advance * T));
                width += advance;
            }
            const int height = qRound(line.size * T);
            // The box reaches one text size above the baseline and one below it, which leaves room
            // for descenders, plus one spare point on the right.
            const QRect bounds(0, -height, qRound(width * T) + T, height * 2);
            const quint16 text = w.defineText2(bounds, font, height, line.color, QPoint(0, 0), run);
            PlaceOptions o;
            // The text is defined with its baseline at the origin; this matrix alone moves it to
            // its spot.
            o.matrix = QTransform::fromTranslate(line.x * T, line.baseline * T);
            w.place(text, static_cast<quint16>(depth++), o);
        }
        return depth;
    }

private:
    // Position and size are in points, and the vertical position is the baseline, not the top of
    // the line.
    struct Line {
        double x;
        double baseline;
        double size;
        QColor color;
        QString text;
    };

    // The glyph's outline with each cubic piece split in two and each half drawn as one quadratic curve.
    [[nodiscard]] ShapeBuilder outline(QChar c) const
    {
        QPainterPath path;
        path.addText(0, 0, m_font, QString(c));
        ShapeBuilder g;
        g.setFill1(1);
        // This 20 is the ratio between the font's 20480 units and kEm, not the twips factor T: an
        // outline point at 512 becomes 10240.
        auto pt = [](QPointF p) { return QPoint(qRound(p.x() * 20), qRound(p.y() * 20)); };
        QPointF current;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo()) {
                current = e;
                g.moveTo(pt(current).x(), pt(current).y());
            } else if (e.isLineTo()) {
                current = e;
                g.lineTo(pt(current).x(), pt(current).y());
            } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
                // A cubic fills three path elements, the two control points and the end, so the
                // index skips two more. The size check above keeps these reads inside the path.
                const QPointF c1 = path.elementAt(i), c2 = path.elementAt(i + 1), p3 = path.elementAt(i + 2);
                i += 2;
                const QPointF p0 = current;
                // Halves the cubic by repeated midpoints: `mid` lies on the curve, and the halves
                // are p0, a, ab, mid and mid, bd, d, p3.
                const QPointF a = (p0 + c1) / 2, b = (c1 + c2) / 2, d = (c2 + p3) / 2;
                const QPointF ab = (a + b) / 2, bd = (b + d) / 2, mid = (ab + bd) / 2;
                auto quad = [&](QPointF s, QPointF k1, QPointF k2, QPointF e2) {
                    // One control point stands in for the cubic's two. With ends 0 and 6 and
                    // controls 2 and 4 it is (3 * 6 - 6) / 4 = 3, which is exact whenever the
                    // cubic is really a quadratic.
                    const QPoint control = pt((3 * (k1 + k2) - (s + e2)) / 4);
                    const QPoint end = pt(e2);
                    g.curveTo(control.x(), control.y(), end.x(), end.y());
                };
                quad(p0, a, ab, mid);
                quad(mid, bd, d, p3);
                current = p3;
            }
        }
        return g;
    }

    QFont m_font;
    // Character to glyph index; the indexes mean nothing until place() has assigned them.
    std::map<char16_t, int> m_glyphs;
    std::vector<Line> m_lines;
};

// A gradient matrix spanning the box (in twips) horizontally, or as a circle when radial.
QTransform gradientBox(const QRect &box)
{
    // SWF gradients are defined on a square from -16384 to 16384. For the 800-point band the scale
    // is 16000 / 32768, so the square's half width becomes 8000 twips on either side of the box's
    // centre.
    return QTransform(box.width() / 32768.0, 0, 0, box.height() / 32768.0, box.center().x(),
                      box.center().y());
}

// The publisher's small badge as a bitmap: a tinted square with a light diagonal.
QImage badge()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(QColor(0x32, 0x5E, 0x81));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xFF, 0xC1, 0x07), 4));
    p.drawLine(4, 28, 28, 4);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QRectF(8, 8, 16, 16));
    return img;
}

// Returns the id of a defined shape, which stays invisible until the caller places it. Without a
// valid line colour there is no outline and lineWidth is ignored.
quint16 filledRect(SwfWriter &w, const QRect &twips, QColor fill, QColor line = QColor(), int lineWidth = 0)
{
    ShapeBuilder s;
    if (line.isValid())
        s.setLine(s.lineStyle(lineWidth, line));
    s.rect(twips, s.solidFill(fill));
    return w.defineShape(s);
}

// The header band every movie shares: a horizontal gradient, the badge bitmap at its left.
int header(SwfWriter &w, int width, int depth, QColor from, QColor to)
{
    ShapeBuilder band;
    const QRect box(0, 0, width * T, 56 * T);
    band.rect(box, band.linearGradient(gradientBox(box), {{0, from}, {255, to}}));
    w.place(w.defineShape(band), static_cast<quint16>(depth++));
    const quint16 bitmap = w.defineLossless(badge(), true);
    ShapeBuilder icon;
    // The fill matrix makes one bitmap pixel one point and starts at the rectangle's own corner,
    // so the 32-pixel badge covers the 32-point square exactly once.
    icon.rect(QRect(12 * T, 12 * T, 32 * T, 32 * T),
              icon.bitmapFill(bitmap, QTransform(T, 0, 0, T, 12 * T, 12 * T), false, true));
    w.place(w.defineShape(icon), static_cast<quint16>(depth++));
    return depth;
}

// A round option mark with a radial gradient; `filled` marks the correct one in a solution.
quint16 optionMark(SwfWriter &w, QPointF centre, bool filled)
{
    ShapeBuilder s;
    const QRect box(qRound((centre.x() - 18) * T), qRound((centre.y() - 18) * T), 36 * T, 36 * T);
    const int fill =
        filled ? s.radialGradient(gradientBox(box),
                                  {{0, QColor(0xA5, 0xD6, 0xA7)}, {255, QColor(0x2E, 0x7D, 0x32)}})
               : s.radialGradient(gradientBox(box), {{0, Qt::white}, {255, QColor(0xBB, 0xDE, 0xFB)}});
    s.setLine(s.lineStyle(3 * T, QColor(0x32, 0x5E, 0x81)));
    s.setFill1(fill);
    // A circle from eight quadratic arcs.
    const double r = 18 * T;
    const double cx = centre.x() * T, cy = centre.y() * T;
    // Distance from an arc's start, along the tangent, to the point where the tangents of both its
    // ends meet: 360 * tan(22.5°) = 149 twips. Using that point as the control makes neighbouring
    // arcs join without a corner.
    const double k = r * std::tan(M_PI / 8);
    s.moveTo(qRound(cx + r), qRound(cy));
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * M_PI / 4, a1 = (i + 1) * M_PI / 4;
        const double tx = -std::sin(a0), ty = std::cos(a0);
        s.curveTo(qRound(cx + r * std::cos(a0) + k * tx), qRound(cy + r * std::sin(a0) + k * ty),
                  qRound(cx + r * std::cos(a1)), qRound(cy + r * std::sin(a1)));
    }
    return w.defineShape(s);
}

// Ends the movie: the frame must be shown after everything is placed and before the bytes are
// packed.
QByteArray finished(SwfWriter &w)
{
    w.showFrame();
    return w.finish(SwfWriter::Compression::Zlib);
}

} // namespace

QByteArray SwfMedia::questionMovie(int number, const BankQuestion &question, int optionCount)
{
    const QStringList lines = wrapped(question.text, 46);
    // Limited by both the requested count and the choices present, so at(i) below stays in range.
    const int options = std::min(optionCount, static_cast<int>(question.choices.size()));
    // The frame size is fixed when the writer is created, so the height is added up beforehand and
    // must follow the steps of y below. Two lines and four options give 56 + 40 + 80 + 20 + 224 +
    // 20 = 440.
    const int height = 56 + 40 + static_cast<int>(lines.size()) * 40 + 20 + options * 56 + 20;
    SwfWriter w(10, QSize(800, height), 24);
    w.setBackground(Qt::white);
    int depth = header(w, 800, 1, QColor(0x32, 0x5E, 0x81), QColor(0x5C, 0x9B, 0xD1));
    // Placed before the option marks, so the white panel lies under them; it ends 20 points above
    // the bottom edge.
    w.place(filledRect(w, QRect(20 * T, 66 * T, 760 * T, (height - 86) * T), Qt::white,
                       QColor(0xE0, 0xE0, 0xE0), 2 * T),
            static_cast<quint16>(depth++));
    TextLayer text(false);
    text.add(56, 37, 24, Qt::white, QStringLiteral("%1. SORU").arg(number));
    double y = 56 + 50;
    for (const QString &line : lines) {
        text.add(40, y, 26, QColor(0x21, 0x21, 0x21), line);
        y += 40;
    }
    y += 20;
    for (int i = 0; i < options; ++i) {
        // y is the letter's baseline; raising the centre by 9 points puts the circle around the
        // letter.
        w.place(optionMark(w, QPointF(62, y - 9), false), static_cast<quint16>(depth++));
        text.add(54, y, 20, QColor(0x32, 0x5E, 0x81), QString(QChar(u'A' + i)));
        text.add(100, y, 24, QColor(0x21, 0x21, 0x21), question.choices.at(i));
        y += 56;
    }
    text.place(w, depth);
    return finished(w);
}

QByteArray SwfMedia::solutionMovie(const BankQuestion &question)
{
    const QStringList lines = wrapped(question.text, 40);
    // "C" gives 2; an empty answer gives -1, which matches no row, so no option is highlighted.
    const int answer = question.answer.isEmpty() ? -1 : question.answer.at(0).unicode() - u'A';
    // Room for five choices is reserved whatever the question has. Two lines give 56 + 60 + 88 +
    // 40 + 300 + 120 = 664.
    const int height = 56 + 60 + static_cast<int>(lines.size()) * 44 + 40 + 5 * 60 + 120;
    SwfWriter w(10, QSize(900, height), 24);
    w.setBackground(QColor(0xFA, 0xFA, 0xFA));
    int depth = header(w, 900, 1, QColor(0x2E, 0x7D, 0x32), QColor(0x81, 0xC7, 0x84));
    TextLayer text(false);
    text.add(56, 37, 24, Qt::white, QStringLiteral("ÇÖZÜM"));
    double y = 56 + 56;
    for (const QString &line : lines) {
        text.add(40, y, 28, QColor(0x21, 0x21, 0x21), line);
        y += 44;
    }
    y += 40;
    for (int i = 0; i < question.choices.size() && i < 5; ++i) {
        w.place(optionMark(w, QPointF(64, y - 10), i == answer), static_cast<quint16>(depth++));
        text.add(56, y, 20, QColor(0x32, 0x5E, 0x81), QString(QChar(u'A' + i)));
        text.add(104, y, 26, i == answer ? QColor(0x2E, 0x7D, 0x32) : QColor(0x75, 0x75, 0x75),
                 question.choices.at(i));
        y += 60;
    }
    // y has moved past the last choice, so the answer box follows the rows actually drawn: after
    // two lines and five choices y is 540 and the box spans 530 to 610.
    w.place(filledRect(w, QRect(20 * T, qRound((y - 10) * T), 860 * T, 80 * T), QColor(0xE8, 0xF5, 0xE9),
                       QColor(0x2E, 0x7D, 0x32), 2 * T),
            static_cast<quint16>(depth++));
    text.add(40, y + 40, 28, QColor(0x1B, 0x5E, 0x20),
             QStringLiteral("Doğru cevap: %1").arg(question.answer));
    text.place(w, depth);
    return finished(w);
}

QByteArray SwfMedia::lessonBoard(const QString &title, const QString &style)
{
    SwfWriter w(10, QSize(800, 600), 24);
    w.setBackground(QColor(0xFF, 0xFD, 0xF5));
    int depth = header(w, 800, 1, QColor(0x4C, 0xAF, 0x50), QColor(0xC5, 0xE1, 0xA5));
    ShapeBuilder rules;
    rules.setLine(rules.lineStyle(T, QColor(0xBB, 0xDE, 0xFB)));
    // Any style other than "grid" gets horizontal lines only.
    const bool grid = style == QLatin1String("grid");
    // Lines run from 96 to 576, clear of the 56-point header. They all go into one shape and so
    // use a single depth.
    for (int y = 96; y < 600; y += 40) {
        rules.moveTo(20 * T, y * T);
        rules.lineTo(780 * T, y * T);
    }
    if (grid) {
        for (int x = 40; x < 800; x += 40) {
            rules.moveTo(x * T, 76 * T);
            rules.lineTo(x * T, 580 * T);
        }
    }
    w.place(w.defineShape(rules), static_cast<quint16>(depth++));
    TextLayer text(false);
    text.add(56, 37, 24, Qt::white, title);
    text.place(w, depth);
    return finished(w);
}

} // namespace zeq::server
