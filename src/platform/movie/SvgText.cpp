/*
 * Extracts the text of an SVG in reading order without drawing it. The reader walks the XML once,
 * keeping a stack of inherited state (transform, font size, space handling) and a counter that
 * skips whole subtrees. Each text element, and each tspan that moves, opens a piece at the current
 * position; characters are added to the open piece, and closing it maps it to document
 * coordinates. The collected pieces go to readingOrder, which sorts them into lines. Widths stay
 * unknown, so readingOrder puts a space between neighbouring pieces on a line.
 */
#include "SvgText.h"

#include "MovieText.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtMath>

#include <cmath>
#include <optional>
#include <vector>

namespace zeq::movie {

namespace {

constexpr double kDefaultFontSize = 16;
// Where a piece ends is not known without the font: a character's advance is taken as about this part of the
// size, enough to tell which of two pieces on a line comes first.
constexpr double kAverageAdvance = 0.55;
// Elements nested deeper than this are not read: each level keeps a transform, and no drawing nests so deep.
constexpr size_t kMaxNesting = 256;

// Matches the local name with exact case, as XML does; the caller has already cut off any prefix.
bool neverDrawn(QStringView local)
{
    static const QStringList names{
        QStringLiteral("defs"),     QStringLiteral("symbol"),   QStringLiteral("clipPath"),
        QStringLiteral("mask"),     QStringLiteral("pattern"),  QStringLiteral("marker"),
        QStringLiteral("title"),    QStringLiteral("desc"),     QStringLiteral("metadata"),
        QStringLiteral("script"),   QStringLiteral("style"),    QStringLiteral("foreignObject"),
    };
    return names.contains(local.toString());
}

// The value of a presentation property, from its attribute or from the style attribute (which wins).
QString property(const QXmlStreamAttributes &attrs, QLatin1String name)
{
    QString value = attrs.value(name).toString();
    const QStringView style = attrs.value(QLatin1String("style"));
    // Later declarations overwrite earlier ones. The whole name must match, so font-size-adjust is
    // not taken for font-size, and empty parts such as the one after a final semicolon have no
    // colon and are passed over.
    for (QStringView decl : style.split(u';')) {
        const qsizetype colon = decl.indexOf(u':');
        if (colon > 0 && decl.left(colon).trimmed() == name)
            value = decl.mid(colon + 1).trimmed().toString();
    }
    return value.trimmed();
}

bool hidden(const QXmlStreamAttributes &attrs)
{
    return property(attrs, QLatin1String("display")) == QLatin1String("none")
           || property(attrs, QLatin1String("visibility")) == QLatin1String("hidden");
}

// Applies the same href test as SvgMovie::sanitize, which drops such elements before drawing. Text
// inside a link to a web address is thus left out here as well.
bool namesOutside(const QXmlStreamAttributes &attrs)
{
    for (const QXmlStreamAttribute &a : attrs) {
        const QStringView n = a.qualifiedName();
        if (n != QLatin1String("href") && !n.endsWith(QLatin1String(":href")))
            continue;
        const QStringView v = a.value().trimmed();
        if (!v.isEmpty() && !v.startsWith(u'#') && !v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A length in user units; em and ex count in the font size. Nothing when it is not a number.
std::optional<double> length(QStringView s, double fontSize)
{
    s = s.trimmed();
    // Counts the characters that belong to the number; what follows them is the unit. For "12pt" n
    // ends at 2, giving 12 and "pt", which comes out as 16 user units.
    qsizetype n = 0;
    while (n < s.size() && (s[n].isDigit() || s[n] == u'.' || s[n] == u'-' || s[n] == u'+' || s[n] == u'e'
                            || s[n] == u'E')) {
        // "1em": the e of a unit, not an exponent.
        if ((s[n] == u'e' || s[n] == u'E') && (n + 1 >= s.size() || !(s[n + 1].isDigit() || s[n + 1] == u'-')))
            break;
        ++n;
    }
    bool ok = false;
    const double v = s.left(n).toDouble(&ok);
    // An empty string or a bare word such as "large" fails here, and callers fall back to their
    // own default.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const QStringView unit = s.mid(n).trimmed();
    if (unit == QLatin1String("em"))
        return v * fontSize;
    if (unit == QLatin1String("ex"))
        return v * fontSize / 2;
    if (unit == QLatin1String("pt"))
        return v * 4 / 3;
    if (unit == QLatin1String("pc"))
        return v * 16;
    if (unit == QLatin1String("mm"))
        return v * 96 / 25.4;
    if (unit == QLatin1String("cm"))
        return v * 96 / 2.54;
    if (unit == QLatin1String("in"))
        return v * 96;
    // A plain number and px are already in user units.
    return v;
}

// The first length of a list attribute (x="10 20 30" places each character; the first places the piece).
std::optional<double> firstLength(const QXmlStreamAttributes &attrs, QLatin1String name, double fontSize)
{
    if (!attrs.hasAttribute(name))
        return std::nullopt;
    // Trimmed first, because a leading space would make the first section empty and lose the
    // value.
    const QString v = attrs.value(name).toString().trimmed();
    static const QRegularExpression separator(QStringLiteral("[\\s,]+"));
    return length(v.section(separator, 0, 0), fontSize);
}

// Builds one matrix from a transform list. Function names the pattern does not know are passed
// over, and an argument that is not a number counts as 0.
QTransform parseTransform(QStringView s)
{
    static const QRegularExpression item(QStringLiteral("(matrix|translate|scale|rotate|skewX|skewY)\\s*\\(([^)]*)\\)"));
    static const QRegularExpression separator(QStringLiteral("[\\s,]+"));
    QTransform local;
    auto it = item.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        std::vector<double> a;
        for (const QString &part : m.captured(2).split(separator, Qt::SkipEmptyParts))
            a.push_back(part.toDouble());
        // Missing arguments take the defaults SVG gives them: translate(5) leaves y alone,
        // scale(2) scales both axes and rotate(90) turns about the origin.
        auto arg = [&a](size_t i, double fallback) { return i < a.size() ? a[i] : fallback; };
        // Stays the identity when no branch below applies, as for a matrix with fewer than six
        // numbers.
        QTransform t;
        if (name == QLatin1String("matrix") && a.size() >= 6)
            t = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
        else if (name == QLatin1String("translate"))
            t = QTransform::fromTranslate(arg(0, 0), arg(1, 0));
        else if (name == QLatin1String("scale"))
            t = QTransform::fromScale(arg(0, 1), arg(1, arg(0, 1)));
        else if (name == QLatin1String("rotate"))
            t = QTransform::fromTranslate(-arg(1, 0), -arg(2, 0)) * QTransform().rotate(arg(0, 0))
                * QTransform::fromTranslate(arg(1, 0), arg(2, 0));
        else if (name == QLatin1String("skewX"))
            t = QTransform(1, 0, std::tan(qDegreesToRadians(arg(0, 0))), 1, 0, 0);
        else if (name == QLatin1String("skewY"))
            t = QTransform(1, std::tan(qDegreesToRadians(arg(0, 0))), 0, 1, 0, 0);
        // Listed transforms apply right to left: the last one acts on the points first.
        local = t * local;
    }
    // With "translate(10,0) scale(2)" the point x=1 becomes 2 and then 12, since Qt applies the
    // left factor of a product first.
    return local;
}

// The state an element passes down. A start tag copies its parent's entry and changes the copy, so
// popping it at the end tag restores the parent's values.
struct Element {
    QTransform ctm;
    double fontSize = kDefaultFontSize;
    bool preserveSpace = false;
};

// Serves one document per object: read moves the collected pieces out at its end.
class Reader {
public:
    QString read(const QByteArray &svg)
    {
        QXmlStreamReader r(svg);
        r.setNamespaceProcessing(false);
        // The first entry stands for the document itself, so back() is valid before the root
        // element and after it closes.
        std::vector<Element> stack{Element{}};
        int skip = 0;  // depth inside an element that is never drawn
        int textDepth = 0;  // depth inside a <text>
        while (!r.atEnd()) {
            switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                if (skip) {
                    ++skip;
                    break;
                }
                const QStringView local = r.qualifiedName().mid(r.qualifiedName().lastIndexOf(u':') + 1);
                const QXmlStreamAttributes attrs = r.attributes();
                // Skipped elements are never pushed; their end tags only lower skip, which keeps
                // stack and tags in step. The extra first entry means 256 open elements are still
                // read and the next level is skipped.
                if (stack.size() > kMaxNesting || neverDrawn(local) || hidden(attrs) || namesOutside(attrs)) {
                    skip = 1;
                    break;
                }
                Element e = stack.back();
                // An em size counts in the parent's font size: 2em under 16 gives 32. A size that
                // cannot be read keeps the inherited one.
                if (const QString fs = property(attrs, QLatin1String("font-size")); !fs.isEmpty())
                    e.fontSize = length(fs, stack.back().fontSize).value_or(e.fontSize);
                if (attrs.hasAttribute(QLatin1String("xml:space")))
                    e.preserveSpace = attrs.value(QLatin1String("xml:space")) == QLatin1String("preserve");
                // The element's own transform is the left factor, so it acts on the points before
                // those of its ancestors.
                if (attrs.hasAttribute(QLatin1String("transform")))
                    e.ctm = parseTransform(attrs.value(QLatin1String("transform"))) * e.ctm;
                stack.push_back(e);
                if (local == QLatin1String("text")) {
                    if (textDepth == 0)
                        startText(attrs, e);
                    // Every element inside a text raises the depth, not only tspan, so that each
                    // end tag can lower it by one.
                    ++textDepth;
                } else if (textDepth > 0) {
                    ++textDepth;
                    if (local == QLatin1String("tspan"))
                        startSpan(attrs, e);
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                if (skip) {
                    --skip;
                    break;
                }
                if (stack.size() > 1)
                    stack.pop_back();
                // Only the end of the outermost text closes the piece. Characters after a closed
                // tspan therefore continue whichever piece is open, even one the tspan started.
                if (textDepth > 0 && --textDepth == 0)
                    endPiece();
                break;
            case QXmlStreamReader::Characters:
                if (!skip && textDepth > 0)
                    addCharacters(r.text(), stack.back().preserveSpace);
                break;
            default:
                break;
            }
        }
        // A parse error also ends the loop, possibly inside a text; this keeps the piece read so
        // far. After a complete document no piece is open and the call does nothing.
        endPiece();
        return readingOrder(std::move(m_pieces));
    }

private:
    // Sets the position afresh for each text, with missing attributes as 0: x="10" dx="5" starts
    // at 15.
    void startText(const QXmlStreamAttributes &attrs, const Element &e)
    {
        m_x = firstLength(attrs, QLatin1String("x"), e.fontSize).value_or(0)
              + firstLength(attrs, QLatin1String("dx"), e.fontSize).value_or(0);
        m_y = firstLength(attrs, QLatin1String("y"), e.fontSize).value_or(0)
              + firstLength(attrs, QLatin1String("dy"), e.fontSize).value_or(0);
        startPiece(e);
    }

    // A tspan that moves to a place of its own starts a piece there; one that only changes the style goes on.
    void startSpan(const QXmlStreamAttributes &attrs, const Element &e)
    {
        const auto x = firstLength(attrs, QLatin1String("x"), e.fontSize);
        const auto y = firstLength(attrs, QLatin1String("y"), e.fontSize);
        const double dy = firstLength(attrs, QLatin1String("dy"), e.fontSize).value_or(0);
        const double dx = firstLength(attrs, QLatin1String("dx"), e.fontSize).value_or(0);
        // A dx alone shifts only the estimated position, for the sake of a later piece; the open
        // piece keeps its pen.
        if (!x && !y && dy == 0) {
            m_x += dx;
            return;
        }
        endPiece();
        // A missing coordinate continues from the current position. After "ab" in size 20 from
        // x=10, m_x is 10 + 2 * 0.55 * 20 = 32, so a tspan with only dy="24" starts at 32, 24
        // lower. The old piece must be closed first, as startPiece overwrites it.
        m_x = x.value_or(m_x) + dx;
        m_y = y.value_or(m_y) + dy;
        startPiece(e);
    }

    void startPiece(const Element &e)
    {
        m_piece = TextPiece{};
        m_piece.pen = QPointF(m_x, m_y);
        m_piece.size = e.fontSize;
        // Kept with the piece, because the element's stack entry is already popped when the end
        // tag closes the piece.
        m_pieceCtm = e.ctm;
        m_open = true;
    }

    void addCharacters(QStringView text, bool preserve)
    {
        if (!m_open)
            return;
        QString s = text.toString();
        for (QChar &c : s)
            if (c == u'\n' || c == u'\r' || c == u'\t')
                c = u' ';
        // Collapsing matters mainly for the advance below, which counts every remaining space;
        // readingOrder simplifies the spaces of the finished line in either case.
        if (!preserve) {
            static const QRegularExpression spaces(QStringLiteral(" {2,}"));
            s.replace(spaces, QStringLiteral(" "));
        }
        m_piece.text += s;
        // Uses the size the piece started with, even for characters in a tspan with another font
        // size.
        m_x += s.size() * kAverageAdvance * m_piece.size;
    }

    void endPiece()
    {
        if (!m_open)
            return;
        m_open = false;
        // Pieces of nothing but spaces, such as the indentation before a placed tspan, are
        // discarded; they have still moved m_x.
        if (!m_piece.text.trimmed().isEmpty())
            m_pieces.push_back(m_piece.mapped(m_pieceCtm));
    }

    std::vector<TextPiece> m_pieces;
    TextPiece m_piece;
    QTransform m_pieceCtm;
    bool m_open = false;
    // Kept across pieces, so that a tspan giving only one coordinate can take the other from here.
    double m_x = 0, m_y = 0;  // the text position in the text's user units
};

} // namespace

QString readSvgText(const QByteArray &svg)
{
    return Reader().read(svg);
}

} // namespace zeq::movie
