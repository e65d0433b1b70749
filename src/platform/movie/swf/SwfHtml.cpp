/*
 * Turns the HTML subset or the plain text of a text field into paragraphs of characters, each
 * carrying an index into the format table kept by the TextParagraphs passed in. The HTML path
 * makes a single pass over the string with two stacks, one for character formats and one for
 * paragraph formats: an opening tag pushes an altered copy of the top and a closing tag pops it.
 * Text always goes to the last paragraph, so both parsers append one before reading any input.
 * Malformed markup is tolerated and no error is reported.
 */
#include "swf/SwfHtml.h"

namespace zeq::movie::swf {
namespace {

// Returns an empty string both for a missing attribute and for one with an empty value, so callers
// can't tell them apart. The name must be passed in lower case, since it is searched for in a
// lower-cased copy of the tag; the value is cut from the original and keeps its case.
QString attribute(const QString &tag, const QString &name)
{
    // name="value" or name='value' or name=value, case-insensitive name.
    const QString lower = tag.toLower();
    qsizetype pos = 0;
    while ((pos = lower.indexOf(name, pos)) >= 0) {
        // A match counts only at the start or after whitespace, and only when '=' follows, so
        // "color" is not found inside "bgcolor=". A rejected match moves pos past itself, which
        // keeps the loop advancing.
        const bool boundary = pos == 0 || lower[pos - 1].isSpace();
        qsizetype p = pos + name.size();
        while (p < lower.size() && lower[p].isSpace())
            ++p;
        if (!boundary || p >= lower.size() || lower[p] != u'=') {
            pos += name.size();
            continue;
        }
        ++p;
        while (p < lower.size() && lower[p].isSpace())
            ++p;
        if (p >= tag.size())
            return {};
        const QChar q = tag[p];
        if (q == u'"' || q == u'\'') {
            // Without a closing quote the value runs to the end of the tag.
            const qsizetype e = tag.indexOf(q, p + 1);
            return tag.mid(p + 1, e < 0 ? -1 : e - p - 1);
        }
        qsizetype e = p;
        while (e < tag.size() && !tag[e].isSpace() && tag[e] != u'>' && tag[e] != u'/')
            ++e;
        return tag.mid(p, e - p);
    }
    return {};
}

// Accepts hex digits after '#', "0x" or nothing. On failure, which includes empty input, out is
// untouched, and alpha is never written, so the caller decides it.
bool parseColor(const QString &s, Rgba &out)
{
    QString v = s.trimmed();
    if (v.startsWith(u'#'))
        v = v.mid(1);
    else if (v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = v.mid(2);
    bool ok = false;
    const uint rgb = v.toUInt(&ok, 16);
    if (!ok)
        return false;
    // "#FF8000" parses to 0xFF8000 and gives r 255, g 128, b 0. Digits above the low six are
    // dropped by the casts.
    out.r = quint8(rgb >> 16);
    out.g = quint8(rgb >> 8);
    out.b = quint8(rgb);
    return true;
}

// Takes the text between '&' and ';'. Names are case-sensitive, and 0 means not recognised, which
// is why a numeric reference to 0 is refused as well. Both "#65" and "#x41" give 'A'.
char32_t entity(const QString &name)
{
    if (name == QLatin1String("lt"))
        return U'<';
    if (name == QLatin1String("gt"))
        return U'>';
    if (name == QLatin1String("amp"))
        return U'&';
    if (name == QLatin1String("quot"))
        return U'"';
    if (name == QLatin1String("apos"))
        return U'\'';
    if (name == QLatin1String("nbsp"))
        return 0xA0;
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint v = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                                  : name.mid(1).toUInt(&ok, 10);
        if (ok && v > 0 && v < 0x110000)
            return char32_t(v);
    }
    return 0;
}

} // namespace

// Appends to st. Closing tags pop the top entry without checking which tag pushed it, so correct
// formats depend on proper nesting; p, li and textformat share paraStack, while font, b, i, u, a
// and span share stack.
void parseHtml(const QString &html, const TextFormat &base, const ParagraphFormat &basePara, TextParagraphs &st)
{
    // The bottom entry of each stack is the base format. Every pop first checks for size above 1,
    // so stray closing tags can't empty a stack and back() stays valid.
    std::vector<TextFormat> stack{base};
    std::vector<ParagraphFormat> paraStack{basePara};
    st.paragraphs.push_back(Paragraph{basePara, {}, st.formatIndex(base)});
    bool inParagraph = false;  // inside an explicit <p>
    // The new paragraph records the current character format, so even one that never receives text
    // has a format index.
    auto newParagraph = [&](const ParagraphFormat &pf) {
        st.paragraphs.push_back(Paragraph{pf, {}, st.formatIndex(stack.back())});
    };
    auto addChar = [&](char32_t c) {
        Paragraph &p = st.paragraphs.back();
        const int f = st.formatIndex(stack.back());
        p.items.push_back(TextItem{c, f});
        p.lastFmt = f;
    };
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            const qsizetype e = html.indexOf(u'>', i + 1);
            // A '<' with no '>' after it ends parsing, and the rest of the input is dropped.
            if (e < 0)
                break;
            QString tag = html.mid(i + 1, e - i - 1).trimmed();
            i = e + 1;
            const bool closing = tag.startsWith(u'/');
            if (closing)
                tag = tag.mid(1);
            qsizetype nameEnd = 0;
            // Stopping at '/' as well as whitespace lets "<br/>" yield the name "br".
            while (nameEnd < tag.size() && !tag[nameEnd].isSpace() && tag[nameEnd] != u'/')
                ++nameEnd;
            const QString name = tag.left(nameEnd).toLower();
            if (name == QLatin1String("p")) {
                if (!closing) {
                    ParagraphFormat pf = paraStack.back();
                    const QString a = attribute(tag, QStringLiteral("align")).toLower();
                    if (a == QLatin1String("left"))
                        pf.align = 0;
                    else if (a == QLatin1String("right"))
                        pf.align = 1;
                    else if (a == QLatin1String("center"))
                        pf.align = 2;
                    else if (a == QLatin1String("justify"))
                        pf.align = 3;
                    paraStack.push_back(pf);
                    Paragraph &cur = st.paragraphs.back();
                    // An empty paragraph is reused instead of adding another. In
                    // "<p>a</p><p>b</p>" the first <p> takes over the initial paragraph, </p>
                    // opens an empty one and the second <p> takes that over, so no blank line
                    // appears between a and b.
                    if (cur.items.empty())
                        cur.pf = pf;
                    else
                        newParagraph(pf);
                    inParagraph = true;
                } else {
                    if (paraStack.size() > 1)
                        paraStack.pop_back();
                    // Text after </p> goes into a fresh paragraph with the enclosing format, not
                    // the alignment of the one just closed.
                    newParagraph(paraStack.back());
                    inParagraph = false;
                }
            } else if (name == QLatin1String("br") || name == QLatin1String("sbr")) {
                // A break copies the format of the current paragraph rather than the stack top, so
                // alignment, margins and bullet carry over. The closing flag isn't consulted, so
                // "</br>" breaks too.
                newParagraph(st.paragraphs.back().pf);
            } else if (name == QLatin1String("li")) {
                if (!closing) {
                    ParagraphFormat pf = paraStack.back();
                    pf.bullet = true;
                    paraStack.push_back(pf);
                    if (st.paragraphs.back().items.empty())
                        st.paragraphs.back().pf = pf;
                    else
                        newParagraph(pf);
                } else {
                    if (paraStack.size() > 1)
                        paraStack.pop_back();
                    newParagraph(paraStack.back());
                }
            } else if (name == QLatin1String("textformat")) {
                // Opening this tag never starts a paragraph. If the current one already has text,
                // the new format waits on the stack until a later tag such as <p> or <li> copies
                // it.
                if (!closing) {
                    ParagraphFormat pf = paraStack.back();
                    bool ok = false;
                    double v = attribute(tag, QStringLiteral("leftmargin")).toDouble(&ok);
                    if (ok)
                        pf.leftMargin = v * 20;
                    v = attribute(tag, QStringLiteral("rightmargin")).toDouble(&ok);
                    if (ok)
                        pf.rightMargin = v * 20;
                    v = attribute(tag, QStringLiteral("indent")).toDouble(&ok);
                    if (ok)
                        pf.indent = v * 20;
                    v = attribute(tag, QStringLiteral("blockindent")).toDouble(&ok);
                    if (ok)
                        pf.blockIndent = v * 20;
                    v = attribute(tag, QStringLiteral("leading")).toDouble(&ok);
                    if (ok)
                        pf.leading = v * 20;
                    paraStack.push_back(pf);
                    if (st.paragraphs.back().items.empty())
                        st.paragraphs.back().pf = pf;
                } else if (paraStack.size() > 1) {
                    // Only the stack changes here; the current paragraph keeps the format it was
                    // given.
                    paraStack.pop_back();
                }
            } else if (name == QLatin1String("font") || name == QLatin1String("b") || name == QLatin1String("i")
                       || name == QLatin1String("u")) {
                if (closing) {
                    if (stack.size() > 1)
                        stack.pop_back();
                    continue;
                }
                TextFormat f = stack.back();
                if (name == QLatin1String("b"))
                    f.bold = true;
                else if (name == QLatin1String("i"))
                    f.italic = true;
                else if (name == QLatin1String("u"))
                    f.underline = true;
                else {
                    const QString face = attribute(tag, QStringLiteral("face"));
                    if (!face.isEmpty())
                        f.face = face;
                    const QString size = attribute(tag, QStringLiteral("size")).trimmed();
                    if (!size.isEmpty()) {
                        bool ok = false;
                        const double v = size.toDouble(&ok);
                        if (ok) {
                            // A sign makes the size relative to the enclosing format: with 240 in
                            // effect, "+2" gives 280, while "-20" would give -160 and is held at
                            // 20. An unsigned "12" gives 240 whatever was in effect.
                            if (size.startsWith(u'+') || size.startsWith(u'-'))
                                f.size = std::max(20.0, f.size + v * 20);
                            else
                                f.size = std::max(0.0, v * 20);
                        }
                    }
                    Rgba col = f.color;
                    if (parseColor(attribute(tag, QStringLiteral("color")), col)) {
                        col.a = f.color.a;
                        f.color = col;
                    }
                    bool ok = false;
                    const double ls = attribute(tag, QStringLiteral("letterspacing")).toDouble(&ok);
                    if (ok)
                        f.letterSpacing = ls * 20;
                }
                // Pushed even when no attribute was usable, so that the matching closing tag has
                // an entry to pop.
                stack.push_back(f);
            } else if (name == QLatin1String("a") || name == QLatin1String("span")) {
                // No visual change; keep the stack balanced.
                if (closing) {
                    if (stack.size() > 1)
                        stack.pop_back();
                } else {
                    stack.push_back(stack.back());
                }
            }
            // Unknown tags vanish here, but the text between them is still read as content.
            continue;
        }
        if (c == u'&') {
            const qsizetype e = html.indexOf(u';', i + 1);
            // The limit allows names of up to 9 characters, enough for "#x10FFFF", and keeps a
            // distant ';' from being paired with a plain ampersand. The e > i test also covers the
            // -1 of a failed search.
            if (e > i && e - i <= 10) {
                const char32_t v = entity(html.mid(i + 1, e - i - 1));
                if (v) {
                    addChar(v);
                    i = e + 1;
                    continue;
                }
            }
            // An unrecognised entity yields a literal '&' and advances by one, so the characters
            // after it are read as ordinary text.
            addChar(U'&');
            ++i;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            // CR, LF and CRLF each count as one line break.
            if (c == u'\r' && i + 1 < n && html[i + 1] == u'\n')
                ++i;
            newParagraph(st.paragraphs.back().pf);
            ++i;
            continue;
        }
        char32_t code = c.unicode();
        // A surrogate pair is joined into one code point, so it becomes a single item; an unpaired
        // surrogate passes through as it is.
        if (c.isHighSurrogate() && i + 1 < n && html[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, html[i + 1]);
            ++i;
        }
        // Tabs become spaces only on this path. Characters decoded from entities go straight to
        // addChar, so "&#10;" adds an item instead of starting a paragraph.
        addChar(code == U'\t' ? U' ' : code);
        ++i;
    }
    Q_UNUSED(inParagraph);
    // A closing </p> at the very end leaves an empty paragraph that is not shown as a line.
    if (st.paragraphs.size() > 1 && st.paragraphs.back().items.empty())
        st.paragraphs.pop_back();
}

// Markup characters are kept as text and one format index serves every item. Unlike parseHtml, a
// trailing empty paragraph stays: "a\r\n" gives two paragraphs, and empty text gives one with no
// items.
void parsePlain(const QString &text, const TextFormat &base, const ParagraphFormat &pf, TextParagraphs &st)
{
    const int f = st.formatIndex(base);
    st.paragraphs.push_back(Paragraph{pf, {}, f});
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            st.paragraphs.push_back(Paragraph{pf, {}, f});
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        st.paragraphs.back().items.push_back(TextItem{code == U'\t' ? U' ' : code, f});
    }
}

} // namespace zeq::movie::swf
