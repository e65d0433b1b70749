/*
 * Reads SWF font, static text and edit text tags and turns them into glyph outlines and colour
 * runs in twips, ready to be filled. Fonts come first: both text readers look up fonts already
 * read, and the font info reader sizes its code table by the glyphs the font holds. Static text
 * places glyph indexes straight from the tag. Edit text holds characters, so it is parsed into
 * formatted paragraphs, matched to embedded or device fonts, broken into lines, autosized and only
 * then placed. Both also record the readable text with its pen position, width and size.
 */
#include "swf/SwfText.h"

#include "swf/SwfHtml.h"

#include <QFont>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace zeq::movie::swf {
namespace {

// Glyph outlines go into paths of about this many elements: QPainter fills many small paths much faster than
// one large one, and glyphs never overlap in a way that needs them in one path.
constexpr int kMaxRunElements = 100;

// From SWF 6 on strings are decoded as UTF-8; below that each byte becomes one Latin-1 character.
QString decodeString(const QByteArray &bytes, int swfVersion)
{
    return swfVersion >= 6 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

// Parses one glyph's records and merges the fill contours into a single winding path in the font's
// own units. The caller passes the same budget for each glyph, so a font's glyphs draw on one
// shared record allowance.
QPainterPath glyphFromShape(Reader &r, qint64 *budget)
{
    ShapeRecords rec;
    StyleTable t;
    FillStyle solid;
    // Glyph records refer to a fill by index but bring no styles of their own, so one default fill
    // is put in the initial table for them to refer to.
    t.fills.push_back(solid);
    rec.tables.push_back(t);
    ShapeParseContext ctx;
    ctx.shapeVersion = 1;
    ctx.recordBudget = budget;
    readShapeRecords(r, ctx, rec, false);
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (const ShapeLayer &l : buildShapeLayers(rec, true))
        for (const FillPath &f : l.fills)
            out.addPath(f.path);
    return out;
}

// A drawn advance wider than the glyph's ink by this part of the size holds a word space without a glyph.
constexpr double kSpaceInAdvance = 0.25;

// The character glyph `index` stands for, through the font's code table (nothing without one), and a space
// after it when its advance leaves room for one.
void appendGlyphChar(QString &text, const Font *font, quint32 index, qint32 advance, double height)
{
    // Without a font or a code for this glyph nothing is added, and the text simply lacks that
    // character; the outline is drawn by the caller either way.
    if (!font || index >= font->codes.size())
        return;
    const char16_t code = font->codes[index];
    // Control codes are dropped from the readable text, except that a tab becomes a space.
    if (code < 0x20) {
        if (code == u'\t')
            text += u' ';
        return;
    }
    text += QChar(code);
    // A space already typed needs no second one, and a glyph without ink gives no right edge to
    // compare the advance with.
    if (code == u' ' || index >= font->glyphs.size() || font->glyphs[index].isEmpty() || height <= 0)
        return;
    // Scales the ink edge from glyph units to twips. With em size 1024, height 240 and an edge at
    // 512 the ink ends at 120; an advance of 200 leaves 80, more than 0.25 * 240 = 60, so a space
    // is added.
    const double inkRight = font->glyphs[index].controlPointRect().right() * height / font->emSize;
    if (advance - inkRight > kSpaceInAdvance * height)
        text += u' ';
}

} // namespace

// Handles tag 10 as a bare list of outlines and treats other tags as the later layout, with name,
// style flags, codes and optional metrics. Returns false when the header or offset table cannot be
// read; damage after that leaves a usable font with empty glyphs or shorter tables.
bool readDefineFont(Reader &r, int tagCode, Font &font, qint64 *budget)
{
    if (tagCode == 10) {
        font.emSize = 1024;
        const qsizetype tableStart = r.pos();
        // The table holds no glyph count, but its first offset equals the table's length in bytes,
        // as outlines follow directly: a first offset of 20 means 10 glyphs of two bytes each.
        // Reading it through a copy leaves r at the start, so the loop below picks up that offset
        // again as glyph 0.
        Reader peek = r;
        const quint16 first = peek.u16();
        const int count = first / 2;
        std::vector<quint32> offsets;
        for (int i = 0; i < count && r.ok(); ++i)
            offsets.push_back(r.u16());
        if (!r.ok())
            return false;
        const qsizetype end = r.size();
        for (int i = 0; i < count; ++i) {
            const qsizetype a = tableStart + offsets[i];
            const qsizetype b = i + 1 < count ? tableStart + offsets[i + 1] : end;
            // A range outside the data adds an empty glyph instead of being skipped, because text
            // refers to glyphs by index and later ones must keep theirs.
            if (a < tableStart || a > end || b < a || b > end) {
                font.glyphs.emplace_back();
                continue;
            }
            Reader g(r.data() + a, b - a);
            font.glyphs.push_back(glyphFromShape(g, budget));
        }
        return true;
    }
    // DefineFont2 / DefineFont3
    font.emSize = tagCode == 75 ? 20480 : 1024;
    const quint8 flags = r.u8();
    font.hasLayout = flags & 0x80;
    const bool wideOffsets = flags & 0x08;
    const bool wideCodes = flags & 0x04;
    font.italic = flags & 0x02;
    font.bold = flags & 0x01;
    r.u8();  // language
    const int nameLen = r.u8();
    QByteArray name = r.bytesView(nameLen);
    // Zero bytes at the end of the stored name would make it differ from the face names it is
    // compared with later.
    while (name.endsWith('\0'))
        name.chop(1);
    font.name = QString::fromUtf8(name);
    const int numGlyphs = r.u16();
    if (!r.ok())
        return false;
    // Offsets count from the first byte of the offset table, so the position is kept before the
    // table is read.
    const qsizetype tableStart = r.pos();
    std::vector<quint32> offsets;
    // The glyph count comes from the file; capping the reservation by the bytes left keeps a large
    // count in a short tag from allocating much.
    offsets.reserve(std::min<qsizetype>(numGlyphs, r.remaining()));
    for (int i = 0; i < numGlyphs && r.ok(); ++i)
        offsets.push_back(wideOffsets ? r.u32() : r.u16());
    quint32 codeTableOffset = 0;
    // A font without glyphs may end before this offset, so it is then read only when enough bytes
    // remain.
    if (numGlyphs > 0 || r.remaining() >= (wideOffsets ? 4 : 2))
        codeTableOffset = wideOffsets ? r.u32() : r.u16();
    if (!r.ok())
        return numGlyphs == 0;
    const qsizetype end = r.size();
    const qsizetype codeTable = tableStart + qsizetype(codeTableOffset);
    for (int i = 0; i < numGlyphs; ++i) {
        const qsizetype a = tableStart + offsets[size_t(i)];
        // Each outline ends where the next begins, and the last one ends at the code table.
        const qsizetype b = i + 1 < numGlyphs ? tableStart + offsets[size_t(i) + 1] : codeTable;
        if (a > end || b < a || b > end) {
            font.glyphs.emplace_back();
            continue;
        }
        Reader g(r.data() + a, b - a);
        font.glyphs.push_back(glyphFromShape(g, budget));
    }
    if (numGlyphs == 0)
        return true;
    // Without a reachable code table the font still counts as read: static text can draw it by
    // glyph index, though characters cannot be looked up.
    if (codeTable > end)
        return true;
    // Outlines were parsed through readers of their own and did not move r, so the code table gets
    // a new reader at its offset.
    Reader c(r.data() + codeTable, end - codeTable);
    for (int i = 0; i < numGlyphs && c.ok(); ++i)
        font.codes.push_back(wideCodes ? c.u16() : c.u8());
    // Must follow the filling of codes, since edit text finds its glyphs by character.
    font.indexCodes();
    if (font.hasLayout && c.ok()) {
        font.ascent = c.u16();
        font.descent = c.u16();
        font.leading = c.s16();
        for (int i = 0; i < numGlyphs && c.ok(); ++i)
            font.advances.push_back(c.s16());
        // The glyph bounds are read only to get past them to the kerning table.
        for (int i = 0; i < numGlyphs && c.ok(); ++i)
            c.rect();
        const int kernCount = c.u16();
        for (int i = 0; i < kernCount && c.ok(); ++i) {
            const quint32 a = wideCodes ? c.u16() : c.u8();
            const quint32 b = wideCodes ? c.u16() : c.u8();
            const double adj = c.s16();
            // The key packs both codes, the left one in the upper 16 bits: 65 followed by 86 gives
            // 0x00410056. The check drops a pair cut off by the end of the data.
            if (c.ok())
                font.kerning[(a << 16) | b] = adj;
        }
        // A table cut short is padded with zeros so that every glyph index has an advance.
        if (font.advances.size() != size_t(numGlyphs))
            font.advances.resize(size_t(numGlyphs), 0);
    }
    return true;
}

// Supplies name, style and character codes for a font whose outlines are already loaded. There is
// no count in the tag: one code is read per glyph present, so calling this before the outlines are
// read would leave the code table empty.
void readDefineFontInfo(Reader &r, int tagCode, Font &font)
{
    const int nameLen = r.u8();
    QByteArray name = r.bytesView(nameLen);
    while (name.endsWith('\0'))
        name.chop(1);
    font.name = QString::fromUtf8(name);
    const quint8 flags = r.u8();
    // The style bits sit one place higher here than in readDefineFont.
    font.italic = flags & 0x04;
    font.bold = flags & 0x02;
    const bool wide = flags & 0x01;
    if (tagCode == 62)
        r.u8();  // language
    // Codes are replaced, not appended, to keep entry i belonging to glyph i; the index is then
    // rebuilt.
    font.codes.clear();
    for (size_t i = 0; i < font.glyphs.size() && r.ok(); ++i)
        font.codes.push_back(wide ? r.u16() : r.u8());
    font.indexCodes();
}

// Walks the style records, each of which may change font, colour or position before listing its
// glyphs. Returns null only for impossible bit widths; if the data ends early, what was read up to
// there is returned.
std::unique_ptr<TextChar> readDefineText(Reader &r, int tagCode, const FontLookup &fonts)
{
    auto text = std::make_unique<TextChar>();
    text->bounds = r.rect();
    text->matrix = r.matrix();
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    if (glyphBits > 32 || advanceBits > 32)
        return nullptr;
    // These values live outside the loop because a record states only what changes. The pen x also
    // carries on from the advances of the record before unless a new one is given.
    const Font *font = nullptr;
    Rgba color;
    double x = 0, y = 0, height = 0;
    while (r.ok()) {
        const quint8 flags = r.u8();
        if (flags == 0 || !r.ok())
            break;
        if (flags & 0x08) {
            font = fonts.byId(r.u16());
        }
        if (flags & 0x04)
            color = tagCode == 33 ? r.rgba() : r.rgb();
        if (flags & 0x01)
            x = r.s16();
        if (flags & 0x02)
            y = r.s16();
        // The height depends on the same flag as the font id but is stored after the colour and
        // offsets, so it cannot be read together with the id.
        if (flags & 0x08)
            height = r.u16();
        const int count = r.u8();
        // Starts a new run on a colour change or when the path has grown past the limit. Size is
        // tested before adding, so a run can exceed the limit by the glyphs of its last addition.
        if (text->runs.empty() || !(text->runs.back().color == color)
            || text->runs.back().path.elementCount() > kMaxRunElements) {
            TextRun run;
            run.color = color;
            run.path.setFillRule(Qt::WindingFill);
            text->runs.push_back(run);
        }
        TextPiece piece;
        piece.pen = QPointF(x, y);
        piece.size = height;
        for (int i = 0; i < count && r.ok(); ++i) {
            const quint32 index = r.ub(glyphBits);
            const qint32 advance = r.sb(advanceBits);
            if (r.ok())
                appendGlyphChar(piece.text, font, index, advance, height);
            // A glyph that is missing or empty draws nothing, yet the pen below still moves by its
            // advance, which keeps the following glyphs in place.
            if (font && index < font->glyphs.size() && !font->glyphs[index].isEmpty()) {
                if (text->runs.back().path.elementCount() > kMaxRunElements) {
                    TextRun run;
                    run.color = color;
                    run.path.setFillRule(Qt::WindingFill);
                    text->runs.push_back(run);
                }
                // Only the outline is scaled; advances are already in twips. Height 240 with em
                // size 1024 gives a factor of 0.234375.
                const double s = height / font->emSize;
                QTransform t(s, 0, 0, s, x, y);
                text->runs.back().path.addPath(t.map(font->glyphs[index]));
            }
            x += advance;
        }
        // Advances are signed, so the pen may end left of where it began.
        piece.width = std::abs(x - piece.pen.x());
        if (!piece.text.isEmpty())
            text->pieces.push_back(std::move(piece));
        // Glyph entries are packed in bits, while the next record starts on a whole byte.
        r.align();
    }
    // Runs are opened before it is known whether their glyphs have ink, so those that stayed empty
    // are removed.
    std::erase_if(text->runs, [](const TextRun &run) { return run.path.isEmpty(); });
    return text;
}

// ---------------------------------------------------------------------------------------------------------------
// Edit text

namespace {

// A format resolved to an embedded font or a device font, with its metrics in twips.
struct ResolvedFormat {
    const Font *font = nullptr;  // embedded outlines; null = device font
    QFont qfont;
    // Set only for embedded fonts; device metrics come in twips already because the font is sized
    // in twips.
    double scale = 0;  // glyph units to twips (embedded)
    double ascent = 0, descent = 0;
    // Null for embedded fonts and also when no GUI application exists; such device text measures
    // zero and is not drawn.
    std::unique_ptr<QFontMetricsF> metrics;
    // Device advances by character, kept because measuring, wrapping and placing ask for the same
    // ones repeatedly.
    QHash<char32_t, double> advanceCache;

    // Pen movement for one character without letter spacing, which callers add. A character the
    // embedded font lacks gives 0.
    double advance(char32_t c)
    {
        if (font) {
            const int g = font->glyphFor(uint(c));
            if (g < 0)
                return 0;
            // Text is laid out in whole twips: each advance is cut to an integer.
            if (size_t(g) < font->advances.size() && font->hasLayout)
                return std::floor(font->advances[size_t(g)] * scale);
            // With no advance table the width is estimated as the ink's right edge plus 5% of the
            // em.
            const QRectF b = font->glyphs[size_t(g)].boundingRect();
            return (b.right() + font->emSize * 0.05) * scale;
        }
        if (!metrics)
            return 0;
        const auto it = advanceCache.constFind(c);
        if (it != advanceCache.constEnd())
            return *it;
        const double a = metrics->horizontalAdvance(QString::fromUcs4(&c, 1));
        advanceCache.insert(c, a);
        return a;
    }

    // Right edge of the glyph's ink from the pen position (the advance when there is no outline).
    double inkRight(char32_t c)
    {
        if (font) {
            const int g = font->glyphFor(uint(c));
            if (g < 0)
                return 0;
            const QPainterPath &path = font->glyphs[size_t(g)];
            return path.isEmpty() ? advance(c) : path.controlPointRect().right() * scale;
        }
        if (!metrics)
            return 0;
        return metrics->boundingRect(QString::fromUcs4(&c, 1)).right();
    }
};

} // namespace

// Reads the field's tag and lays its text out completely, so painting needs no further measuring.
// The optional values follow each other in a fixed order with only the flags to tell which are
// present, so the reads below must not be reordered.
std::unique_ptr<EditTextChar> readDefineEditText(Reader &r, const FontLookup &fonts, const EditTextOptions &opts)
{
    auto et = std::make_unique<EditTextChar>();
    QRectF bounds = r.rect();
    const quint8 lo = r.u8();
    const quint8 hi = r.u8();
    const bool hasFont = lo & 0x01;
    const bool hasMaxLength = lo & 0x02;
    const bool hasColor = lo & 0x04;
    const bool password = lo & 0x10;
    const bool multiline = lo & 0x20;
    const bool wordWrap = lo & 0x40;
    const bool hasText = lo & 0x80;
    const bool useOutlines = hi & 0x01;
    const bool html = hi & 0x02;
    const bool border = hi & 0x08;
    const bool hasLayout = hi & 0x20;
    const bool autoSize = hi & 0x40;
    const bool hasFontClass = hi & 0x80;
    const Font *baseFont = nullptr;
    TextFormat base;
    ParagraphFormat basePara;
    if (hasFont)
        baseFont = fonts.byId(r.u16());
    // The class name is not used but has to be read to reach the font size behind it.
    if (hasFontClass)
        r.cstring();
    if (hasFont || hasFontClass)
        base.size = r.u16();
    if (hasColor)
        base.color = r.rgba();
    if (hasMaxLength)
        r.u16();
    if (hasLayout) {
        basePara.align = r.u8();
        basePara.leftMargin = r.u16();
        basePara.rightMargin = r.u16();
        basePara.indent = r.s16();
        basePara.leading = r.s16();
    }
    r.cstring();  // variable name
    QString text;
    if (hasText)
        text = decodeString(r.cstring(), opts.swfVersion);
    if (!r.ok() && !hasText)
        return nullptr;
    // The cut is made before HTML is parsed, so markup counts towards the limit.
    if (text.size() > opts.maxTextLength)
        text.truncate(opts.maxTextLength);
    if (baseFont) {
        base.face = baseFont->name;
        // Plain text uses the field's font as it is; in HTML the tags alone make text bold or italic.
        base.bold = !html && baseFont->bold;
        base.italic = !html && baseFont->italic;
    }
    et->border = border;
    et->deviceFont = !useOutlines;
    et->text = text;

    TextParagraphs st;
    if (html)
        parseHtml(text, base, basePara, st);
    else
        parsePlain(text, base, basePara, st);
    // Masking comes before layout, so wrapping, alignment and autosize all work with the width of
    // the asterisks.
    if (password)
        for (Paragraph &p : st.paragraphs)
            for (TextItem &it : p.items)
                it.ch = U'*';

    // Resolve every format to a font.
    std::vector<ResolvedFormat> resolved(st.formats.size());
    for (size_t i = 0; i < st.formats.size(); ++i) {
        const TextFormat &f = st.formats[i];
        ResolvedFormat &rf = resolved[i];
        const Font *font = nullptr;
        if (useOutlines) {
            font = fonts.byName(f.face, f.bold, f.italic);
            // The field's own font stands in when the exact style is not found, but only if the
            // format names no face or the same one.
            if (!font && baseFont && (f.face.isEmpty() || f.face.compare(baseFont->name, Qt::CaseInsensitive) == 0))
                font = baseFont;
            // A font without outlines could draw nothing, so the format falls through to a device
            // font.
            if (font && font->glyphs.empty())
                font = nullptr;
        }
        if (font) {
            rf.font = font;
            rf.scale = f.size / font->emSize;
            rf.ascent = font->ascent * rf.scale;
            rf.descent = font->descent * rf.scale;
            // Missing or zero metrics would give lines no height, so they are estimated from the
            // size: 240 gives 216 above the baseline and 60 below.
            if (!font->hasLayout || (font->ascent == 0 && font->descent == 0)) {
                rf.ascent = f.size * 0.9;
                rf.descent = f.size * 0.25;
            }
        } else if (!qGuiApp) {
            // Device fonts need a GUI application (font database); without one such text is left out.
            rf.ascent = f.size * 0.9;
            rf.descent = f.size * 0.25;
        } else {
            QFont qf(opts.deviceFontFamily);
            // The pixel size is the size in twips, so that metrics and outlines share the field's
            // coordinates. Qt requires a size above zero, hence the minimum of 1.
            qf.setPixelSize(std::max(1, int(std::lround(f.size))));
            qf.setBold(f.bold);
            qf.setItalic(f.italic);
            qf.setHintingPreference(QFont::PreferNoHinting);
            // Widths are summed character by character; kerning would make the drawn text differ
            // from them.
            qf.setKerning(false);
            rf.qfont = qf;
            rf.metrics = std::make_unique<QFontMetricsF>(qf);
            rf.ascent = rf.metrics->ascent();
            rf.descent = rf.metrics->descent();
        }
    }

    constexpr double gutter = 40;  // 2 px on every side
    const double fieldWidth = bounds.width();
    struct Line {
        size_t para;
        // Half-open range of item indexes within the paragraph.
        size_t begin, end;  // items
        double width = 0;
        double ascent = 0, descent = 0, leading = 0;
        double startX = 0;
    };
    std::vector<Line> lines;
    for (size_t pi = 0; pi < st.paragraphs.size(); ++pi) {
        const Paragraph &p = st.paragraphs[pi];
        // The first line's indent is not taken off here because the wrapping loop starts its x at
        // the indent instead.
        const double avail = fieldWidth - 2 * gutter - p.pf.leftMargin - p.pf.rightMargin - p.pf.blockIndent;
        size_t begin = 0;
        bool first = true;
        auto measure = [&](size_t a, size_t b) {
            double w = 0;
            for (size_t k = a; k < b; ++k)
                w += resolved[size_t(p.items[k].fmt)].advance(p.items[k].ch) + st.formats[size_t(p.items[k].fmt)].letterSpacing;
            return w;
        };
        auto pushLine = [&](size_t a, size_t b) {
            Line l;
            l.para = pi;
            l.begin = a;
            l.end = b;
            // Spaces at the end stay in the line but not in its width, otherwise right-aligned and
            // centred text would be shifted.
            size_t visibleEnd = b;
            while (visibleEnd > a && p.items[visibleEnd - 1].ch == U' ')
                --visibleEnd;
            l.width = measure(a, visibleEnd);
            l.startX = first ? p.pf.indent : 0;
            // An empty line has no items to take its height from, so it uses the paragraph's last
            // format.
            if (a == b) {
                const ResolvedFormat &rf = resolved[size_t(p.lastFmt)];
                l.ascent = rf.ascent;
                l.descent = rf.descent;
            }
            for (size_t k = a; k < b; ++k) {
                const ResolvedFormat &rf = resolved[size_t(p.items[k].fmt)];
                l.ascent = std::max(l.ascent, rf.ascent);
                l.descent = std::max(l.descent, rf.descent);
            }
            l.leading = p.pf.leading;
            lines.push_back(l);
            first = false;
        };
        if (p.items.empty()) {
            pushLine(0, 0);
            continue;
        }
        double x = p.pf.indent;
        size_t lastSpace = SIZE_MAX;
        // x is the pen position within the line. With 1920 available, x at 1850, ink of 60 and an
        // advance of 90, the character stays, since 1910 fits although the pen moves on to 1940.
        for (size_t k = 0; k < p.items.size(); ++k) {
            const char32_t ch = p.items[k].ch;
            const double adv = resolved[size_t(p.items[k].fmt)].advance(ch) + st.formats[size_t(p.items[k].fmt)].letterSpacing;
            // A character still fits while its ink does (a word is kept whose last advance overhangs).
            if (wordWrap && multiline && ch != U' ' && k > begin
                && x + resolved[size_t(p.items[k].fmt)].inkRight(ch) > avail) {
                // Breaks at the last space, which is dropped, or before this character if the line
                // has none. For "ab cd" overflowing at d, the line keeps items 0 and 1 and the
                // next begins at 3. Requiring k > begin leaves at least one character on a line
                // too narrow for it.
                size_t breakAt = k;
                size_t next = k;
                if (lastSpace != SIZE_MAX && lastSpace >= begin) {
                    breakAt = lastSpace;
                    next = lastSpace + 1;
                }
                pushLine(begin, breakAt);
                begin = next;
                lastSpace = SIZE_MAX;
                // The characters carried over, this one included, are already on the new line, so
                // x restarts at their width and the usual advance below is skipped.
                x = measure(begin, k + 1);
                continue;
            }
            if (ch == U' ')
                lastSpace = k;
            x += adv;
        }
        pushLine(begin, p.items.size());
    }

    // Autosize grows the field around its text before alignment.
    double textHeight = 0, textWidth = 0;
    for (const Line &l : lines) {
        textHeight += l.ascent + l.descent + l.leading;
        textWidth = std::max(textWidth, l.width + l.startX + st.paragraphs[l.para].pf.leftMargin
                                            + st.paragraphs[l.para].pf.rightMargin);
    }
    // Leading separates lines, so none counts after the last. Two lines of 216 + 60 with leading
    // 40 give 592.
    if (!lines.empty())
        textHeight -= lines.back().leading;
    if (autoSize) {
        const double w = textWidth + 2 * gutter;
        const double h = textHeight + 2 * gutter;
        // Wrapped text was broken to the existing width, so only its height changes. Otherwise the
        // width follows the text while the aligned edge stays put: the right edge for 1, the
        // centre for 2, the left for the rest.
        if (!wordWrap) {
            const int align = lines.empty() ? 0 : st.paragraphs[lines.front().para].pf.align;
            if (align == 1)
                bounds.setLeft(bounds.right() - w);
            else if (align == 2)
                bounds = QRectF(bounds.center().x() - w / 2, bounds.top(), w, bounds.height());
            else
                bounds.setWidth(w);
        }
        bounds.setHeight(h);
    }
    et->bounds = bounds;

    double y = bounds.top() + gutter;
    std::vector<TextRun> runs;
    // Returns the path to add to for a colour. The reference points into the runs vector, so it is
    // valid only until the next call, which may add a run and move the others.
    auto runFor = [&](const Rgba &c) -> QPainterPath & {
        if (runs.empty() || !(runs.back().color == c) || runs.back().path.elementCount() > kMaxRunElements) {
            TextRun run;
            run.color = c;
            run.path.setFillRule(Qt::WindingFill);
            runs.push_back(run);
        }
        return runs.back().path;
    };
    // Taken from the bounds after autosizing, so alignment uses the final field.
    const double innerWidth = bounds.width() - 2 * gutter;
    for (const Line &l : lines) {
        const Paragraph &p = st.paragraphs[l.para];
        const double baseline = y + l.ascent;
        const double avail = innerWidth - p.pf.leftMargin - p.pf.rightMargin - p.pf.blockIndent - l.startX;
        double x = bounds.left() + gutter + p.pf.leftMargin + p.pf.blockIndent + l.startX;
        if (p.pf.align == 1)
            x += avail - l.width;
        else if (p.pf.align == 2)
            x += (avail - l.width) / 2;
        // A password field's text is not recorded as readable lines, though its asterisks are
        // still drawn.
        if (!password && l.end > l.begin) {
            TextPiece line;
            for (size_t q = l.begin; q < l.end; ++q) {
                const char32_t ch = p.items[q].ch;
                line.text += QString::fromUcs4(&ch, 1);
            }
            line.pen = QPointF(x, baseline);
            line.width = l.width;
            line.size = st.formats[size_t(p.items[l.begin].fmt)].size;
            et->lines.push_back(std::move(line));
        }
        // The bullet belongs to the paragraph's first line and hangs left of the text without
        // moving it. At size 240 it is a circle of radius 28.8 centred 144 left of the pen.
        if (p.pf.bullet && l.begin == 0 && !p.items.empty()) {
            ResolvedFormat &rf = resolved[size_t(p.items[0].fmt)];
            const double r0 = st.formats[size_t(p.items[0].fmt)].size * 0.12;
            QPainterPath &path = runFor(st.formats[size_t(p.items[0].fmt)].color);
            path.addEllipse(QPointF(x - st.formats[size_t(p.items[0].fmt)].size * 0.6, baseline - rf.ascent * 0.35), r0, r0);
        }
        size_t k = l.begin;
        while (k < l.end) {
            const int fi = p.items[k].fmt;
            ResolvedFormat &rf = resolved[size_t(fi)];
            const TextFormat &f = st.formats[size_t(fi)];
            // Finds the stretch of items with the same format, which is drawn and underlined as
            // one.
            size_t e = k;
            while (e < l.end && p.items[e].fmt == fi)
                ++e;
            const double runStart = x;
            if (rf.font) {
                QPainterPath &path = runFor(f.color);
                for (size_t q = k; q < e; ++q) {
                    const char32_t ch = p.items[q].ch;
                    const int g = rf.font->glyphFor(uint(ch));
                    if (g >= 0 && !rf.font->glyphs[size_t(g)].isEmpty()) {
                        QTransform t(rf.scale, 0, 0, rf.scale, x, baseline);
                        path.addPath(t.map(rf.font->glyphs[size_t(g)]));
                    }
                    x += rf.advance(ch) + f.letterSpacing;
                }
            } else {
                QString s;
                for (size_t q = k; q < e; ++q) {
                    const char32_t ch = p.items[q].ch;
                    if (!rf.metrics) {
                        continue;
                    } else if (f.letterSpacing != 0) {
                        runFor(f.color).addText(QPointF(x, baseline), rf.qfont, QString::fromUcs4(&ch, 1));
                        x += rf.advance(ch) + f.letterSpacing;
                    } else {
                        // Without letter spacing the characters are collected and added in one
                        // call; with it each is placed alone, as the extra gap has to go between
                        // them.
                        s += QString::fromUcs4(&ch, 1);
                    }
                }
                if (!s.isEmpty() && rf.metrics) {
                    runFor(f.color).addText(QPointF(x, baseline), rf.qfont, s);
                    x += rf.metrics->horizontalAdvance(s);
                }
            }
            // Offset and thickness grow with the size but are at least 20 twips, one pixel. Size
            // 640 gives 40 and 32, while 240 gives 20 for both. Rectangles and colours are pushed
            // in pairs and must stay matched by index.
            if (f.underline) {
                et->underlines.push_back(QRectF(runStart, baseline + std::max(20.0, f.size / 16), x - runStart,
                                                std::max(20.0, f.size / 20)));
                et->underlineColors.push_back(f.color);
            }
            k = e;
        }
        y += l.ascent + l.descent + l.leading;
    }
    // Spaces and missing glyphs can leave a run without outlines.
    std::erase_if(runs, [](const TextRun &run) { return run.path.isEmpty(); });
    et->runs = std::move(runs);
    return et;
}

} // namespace zeq::movie::swf
