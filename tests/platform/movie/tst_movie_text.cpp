// A movie's words in reading order: the ordering itself, SVG text and tspans, SWF text records through their
// fonts' code tables, edit fields, placement through sprites, fonts without codes, corrupt records, and the
// shared fixture and sample files.
#include "MovieLoader.h"
#include "MovieText.h"
#include "SvgText.h"
#include "SwfWriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <map>

using namespace zeq::movie;
using namespace zeq::swf::writer;

namespace {

// Twips per pixel: SWF stores lengths in twentieths of a pixel, so pixel values are multiplied by
// this before they are written.
constexpr int T = 20;

// A movie's text as the loader reads it; a marker when it does not load.
QString textOf(const QByteArray &bytes)
{
    // The marker carries the loader's error into the failed comparison. An empty string would not
    // do, since some tests expect a movie that loads and has no text.
    const LoadResult r = MovieLoader::load(bytes);
    return r.ok() ? r.movie->text() : QStringLiteral("<not loaded: %1>").arg(r.error);
}

// An embedded font of block glyphs for the characters given, in the order given (its glyph indices).
struct BlockFont {
    quint16 id = 0;
    // From a character to its glyph's position in the font, which is what text records store in
    // place of character codes.
    std::map<char16_t, int> index;
};

// Repeated characters are skipped, so an index counts distinct characters in order of first
// appearance: "üstalt" gives ü 0, s 1, t 2, a 3, l 4, and the second t adds nothing.
BlockFont defineBlockFont(SwfWriter &w, const QString &chars)
{
    BlockFont f;
    std::vector<std::pair<char16_t, ShapeBuilder>> glyphs;
    for (const QChar c : chars) {
        if (f.index.count(c.unicode()))
            continue;
        // A space gets a glyph with no ink, so it still has an index and a code and can be written
        // in a record like a letter.
        ShapeBuilder g;
        if (c != u' ')
            g.rect(QRect(1000, -14000, 8000, 14000), 1);  // ink inside a half-EM advance
        // The index is the glyph count before the append. Swapping this line with the next would
        // shift every index by one.
        f.index.emplace(c.unicode(), int(glyphs.size()));
        glyphs.emplace_back(c.unicode(), g);
    }
    f.id = w.defineFont3(QStringLiteral("Blocks"), glyphs, 512);
    return f;
}

// One text record of `text` in `font`, each glyph advancing half the height; placed at `pen` (pixels).
quint16 placeLine(SwfWriter &w, const BlockFont &font, quint16 depth, QPointF pen, const QString &text,
                  int height = 24 * T, Timeline *into = nullptr)
{
    std::vector<std::pair<int, int>> run;
    // The lookup throws for a character the font was not given, so the string passed to
    // defineBlockFont has to cover each text placed with it. At the default height of 480 twips a
    // glyph advances 240, which is 12 pixels.
    for (const QChar c : text)
        run.emplace_back(font.index.at(c.unicode()), height / 2);
    const quint16 id = w.defineText2(QRect(0, -height, int(text.size()) * height / 2 + T, height * 2), font.id,
                                     height, Qt::black, QPoint(0, 0), run);
    // The definition above goes into the movie itself even when the placement goes into a sprite's
    // timeline, because characters are defined once for the whole file and only placed per
    // timeline.
    PlaceOptions o;
    o.matrix = QTransform::fromTranslate(pen.x() * T, pen.y() * T);
    (into ? *into : static_cast<Timeline &>(w)).place(id, depth, o);
    return id;
}

QByteArray finished(SwfWriter &w)
{
    // Placements take effect in the frame that this ends, so it has to come before the file is
    // closed.
    w.showFrame();
    return w.finish();
}

// DefineFont (10) of `count` block glyphs: outlines only, codes come from DefineFontInfo if at all.
QByteArray defineFont1Body(quint16 id, int count)
{
    // The glyphs are encoded first because the offset table stands ahead of them and needs their
    // sizes.
    std::vector<QByteArray> shapes;
    for (int i = 0; i < count; ++i) {
        ShapeBuilder g;
        g.rect(QRect(50, -700, 400, 700), 1);
        shapes.push_back(g.encodeGlyph());
    }
    BitWriter w;
    w.u16(id);
    // Offsets count from the start of the table, which takes two bytes per glyph. With three
    // glyphs the first outline is therefore at 6 and the second at 6 plus the first one's size.
    quint16 offset = quint16(2 * count);
    for (const QByteArray &s : shapes) {
        w.u16(offset);
        offset += quint16(s.size());
    }
    for (const QByteArray &s : shapes)
        w.bytes(s);
    return w.data();
}

// One run of glyphs as the tag stores it, with room for a wrong count so that damaged records can
// be written too.
struct Record {
    quint16 font = 0;  // 0: keeps the font of the record before
    QPoint pen;        // twips
    // Written to the tag only together with a font, but the advances are half of it in either
    // case, so a record that keeps the earlier font should repeat that font's height.
    int height = 480;
    std::vector<int> glyphs;
    int declaredCount = -1;  // a glyph count other than the glyphs written
};

// DefineText (11) or DefineText2 (33) with the records given; the body cut to `keep` bytes when non-negative.
QByteArray defineTextBody(quint16 id, int code, const std::vector<Record> &records, int keep = -1)
{
    BitWriter w;
    w.u16(id);
    w.rect(QRect(0, 0, 4000, 4000));
    w.matrix(QTransform());
    // The two widths hold for all records of the tag: a glyph index has to stay below 256, and a
    // signed 12-bit advance reaches 2047, enough for the 240 of a 480-twip height.
    w.u8(8);  // glyph bits
    w.u8(12); // advance bits
    for (const Record &r : records) {
        // The top bit marks a text record, 0x08 and 0x04 announce a font and a colour, 0x02 and
        // 0x01 the y and x offsets. A record with a font starts with 0x8F, one without with 0x83,
        // and the fields below must match these bits.
        w.u8(quint8(0x80 | (r.font ? 0x08 | 0x04 : 0) | 0x02 | 0x01));
        if (r.font) {
            // DefineText2 colours carry an alpha byte and DefineText colours do not. The wrong
            // form would shift everything after it by a byte.
            w.u16(r.font);
            if (code == 33)
                w.rgba(Qt::black);
            else
                w.rgb(Qt::black);
        }
        w.s16(qint16(r.pen.x()));
        w.s16(qint16(r.pen.y()));
        // The height belongs to the font but stands after the offsets in the format, hence the
        // second test of the font.
        if (r.font)
            w.u16(quint16(r.height));
        w.u8(quint8(r.declaredCount >= 0 ? r.declaredCount : int(r.glyphs.size())));
        for (const int g : r.glyphs) {
            w.ub(quint32(g), 8);
            w.sb(r.height / 2, 12);
        }
        // Entries take 20 bits, so an odd number of them ends inside a byte, while the next record
        // has to start on a whole one.
        w.align();
    }
    // A zero byte where the next record's flags would stand ends the list.
    w.u8(0);
    QByteArray body = w.data();
    // Cutting the finished body leaves the tag's own length consistent with what it holds, so just
    // the records inside are damaged and the tags after it can still be found.
    if (keep >= 0)
        body.truncate(keep);
    return body;
}

QString sharedDir()
{
    // The environment variable wins over the folder built in at compile time.
    return qEnvironmentVariable("ZEQ_SHARED_DIR", QStringLiteral(ZEQ_SHARED_DIR_DEFAULT));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each slot once for every row its _data partner adds. The ordering and the SVG
// reader are called directly; the other tests build or read a whole file and send it through the
// loader, so they cover recognising the format as well.
class TestMovieText : public QObject {
    Q_OBJECT
private slots:
    void readingOrder_data();
    void readingOrder();
    void svgText_data();
    void svgText();
    void svgMovieCarriesItsText();
    void swfTurkishText();
    void swfReadingOrder();
    void swfPlacedThroughSprites();
    void swfEditText_data();
    void swfEditText();
    void swfFontsWithoutCodeTable();
    void swfCorruptRecordKeepsTextBeforeIt();
    void pictureHasNoText();
    void sharedFixtures_data();
    void sharedFixtures();
};

void TestMovieText::readingOrder_data()
{
    QTest::addColumn<std::vector<TextPiece>>("pieces");
    QTest::addColumn<QString>("expected");
    // The default width of -1 stands for a width that is not known, so the piece's right edge
    // cannot be worked out.
    auto piece = [](const char *text, double x, double y, double width = -1, double size = 20) {
        return TextPiece{QString::fromUtf8(text), QPointF(x, y), width, size};
    };
    QTest::newRow("nothing") << std::vector<TextPiece>{} << QString();
    QTest::newRow("lines from top to bottom")
        << std::vector<TextPiece>{piece("üçüncü", 0, 90), piece("birinci", 0, 10), piece("ikinci", 0, 50)}
        << QStringLiteral("birinci\nikinci\nüçüncü");
    // Given right piece first. "sol" ends at 30 and "sağ" starts at 200 on the same baseline, so x
    // alone decides.
    QTest::newRow("left to right within a line")
        << std::vector<TextPiece>{piece("sağ", 200, 10, 30), piece("sol", 0, 10, 30)} << QStringLiteral("sol sağ");
    // A record a little lower (a different font's baseline, a superscript) still stands on its line.
    QTest::newRow("baselines a little apart")
        << std::vector<TextPiece>{piece("x", 0, 50, 10), piece("2", 10, 44, 6, 12), piece("alt", 0, 80, 30)}
        << QStringLiteral("x2\nalt");
    // "Mer" covers 0 to 30 and "haba" starts at 30, so there is no gap and no space is put between
    // them.
    QTest::newRow("touching pieces make one word")
        << std::vector<TextPiece>{piece("haba", 30, 10, 40), piece("Mer", 0, 10, 30)} << QStringLiteral("Merhaba");
    // "A" ends at 12 and "Elma" starts at 40: the 28 between them, more than the text size of 20,
    // reads as a space.
    QTest::newRow("a gap is a word space")
        << std::vector<TextPiece>{piece("A", 0, 10, 12), piece("Elma", 40, 10, 40)} << QStringLiteral("A Elma");
    // Without a width there is no gap to measure, and a space is expected rather than two words
    // run together.
    QTest::newRow("unknown widths are spaced")
        << std::vector<TextPiece>{piece("bir", 0, 10), piece("iki", 25, 10)} << QStringLiteral("bir iki");
    // The gap, the trailing space and the two leading ones together come out as a single space.
    QTest::newRow("spaces of the pieces are not doubled")
        << std::vector<TextPiece>{piece("bir ", 0, 10, 40), piece("  iki", 200, 10, 40)}
        << QStringLiteral("bir iki");
    QTest::newRow("blank pieces leave no empty line")
        << std::vector<TextPiece>{piece("  ", 0, 10), piece("dolu", 0, 50), piece("\t", 0, 90)}
        << QStringLiteral("dolu");
    // Neither y nor x tells these apart, so the sort has to leave equal pieces in the order they
    // came.
    QTest::newRow("same place keeps the given order")
        << std::vector<TextPiece>{piece("önce", 0, 10), piece("sonra", 0, 10)} << QStringLiteral("önce sonra");
    // NaN compares false with every number, which would upset the ordering of the other pieces too
    // if it were let in.
    QTest::newRow("not a number is left out")
        << std::vector<TextPiece>{piece("bozuk", qQNaN(), 10), piece("sağlam", 0, 10)} << QStringLiteral("sağlam");
}

void TestMovieText::readingOrder()
{
    QFETCH(std::vector<TextPiece>, pieces);
    QFETCH(QString, expected);
    QCOMPARE(zeq::movie::readingOrder(pieces), expected);
}

void TestMovieText::svgText_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("expected");
    auto svg = [](const char *body) {
        return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\">") + body
               + QByteArray("</svg>");
    };
    // An x together with a dy starts a new line: at size 20, 1.2em is 24, giving baselines 30, 54
    // and 78. The bold tspan sets no position and so stays within its line.
    QTest::newRow("several lines with tspans")
        << svg("<text x=\"10\" y=\"30\" font-size=\"20\">1. Aşağıdakilerden hangisi"
               "<tspan x=\"10\" dy=\"1.2em\">doğrudur?</tspan>"
               "<tspan x=\"10\" dy=\"1.2em\">A) <tspan font-weight=\"bold\">İğne</tspan> ve çuvaldız</tspan></text>")
        << QStringLiteral("1. Aşağıdakilerden hangisi\ndoğrudur?\nA) İğne ve çuvaldız");
    QTest::newRow("elements out of document order")
        << svg("<text x=\"10\" y=\"200\">alt satır</text><text x=\"200\" y=\"40\">sağ</text>"
               "<text x=\"10\" y=\"40\">sol</text>")
        << QStringLiteral("sol sağ\nalt satır");
    // The flip puts the first text at 300 - 250 = 50 and the matrix puts the last at 80 + 200 =
    // 280, around the plain one at 150. By their bare y values the order would be altta, ortada,
    // üstte.
    QTest::newRow("transforms of groups")
        << svg("<g transform=\"translate(0 300) scale(1 -1)\"><text x=\"0\" y=\"250\">üstte</text></g>"
               "<text x=\"0\" y=\"150\">ortada</text>"
               "<g transform=\"matrix(1 0 0 1 0 200)\"><text x=\"0\" y=\"80\">altta</text></g>")
        << QStringLiteral("üstte\nortada\naltta");
    QTest::newRow("white space collapses")
        << svg("<text x=\"0\" y=\"20\">\n   Şu    an\n\t<tspan>burada</tspan>  \n</text>")
        << QStringLiteral("Şu an burada");
    // Text in a title, a description, definitions or a link, and text switched off by attribute or
    // by style, is expected to be left out. Each has words of its own, so a failure shows which
    // one got through.
    QTest::newRow("never drawn is not read")
        << svg("<title>Başlık</title><desc>açıklama</desc><defs><text id=\"t\">tanım</text></defs>"
               "<text x=\"0\" y=\"20\" display=\"none\">gizli</text>"
               "<text x=\"0\" y=\"40\" style=\"visibility: hidden\">görünmez</text>"
               "<a href=\"https://example.invalid/\"><text x=\"0\" y=\"60\">bağlantı</text></a>"
               "<text x=\"0\" y=\"80\">görünür</text>")
        << QStringLiteral("görünür");
    QTest::newRow("a tspan that only shifts stays on its line")
        << svg("<text x=\"0\" y=\"20\">a<tspan dx=\"30\">b</tspan></text><text x=\"0\" y=\"60\">c</text>")
        << QStringLiteral("ab\nc");
    QTest::newRow("no text") << svg("<rect width=\"10\" height=\"10\"/>") << QString();
    // The text under 300 groups is dropped, but the one after the closing tags has to be read, so
    // the depth must be counted back down. The temporary behind constData lives until the whole
    // expression ends, and svg() has copied it by then.
    QTest::newRow("nested past any drawing's depth")
        << svg((QByteArray("<g>").repeated(300) + "<text y=\"40\">derin</text>" + QByteArray("</g>").repeated(300)
                + "<text y=\"20\">sığ</text>")
                   .constData())
        << QStringLiteral("sığ");
    // Written without the svg() helper to control the whole document. The wrong closing tag comes
    // after "sonra" has been read, so that text is kept as well.
    QTest::newRow("malformed: the text up to the error")
        << QByteArray("<svg><text x=\"0\" y=\"20\">önce</text><text x=\"0\" y=\"40\">sonra</tex></svg>")
        << QStringLiteral("önce\nsonra");
}

void TestMovieText::svgText()
{
    QFETCH(QByteArray, svg);
    QFETCH(QString, expected);
    QCOMPARE(readSvgText(svg), expected);
}

void TestMovieText::svgMovieCarriesItsText()
{
    // The lower line is written first (y 90 before y 40), so the order is checked through the
    // loader too, along with the XML declaration and the UTF-8 letters.
    const QByteArray svg("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300\" height=\"120\">"
                         "<text x=\"10\" y=\"90\">B) ılık</text><text x=\"10\" y=\"40\">Soru: ğ ş ç</text></svg>");
    QCOMPARE(textOf(svg), QStringLiteral("Soru: ğ ş ç\nB) ılık"));
}

void TestMovieText::swfTurkishText()
{
    const QString line = QStringLiteral("Işık şiddeti: ğ İ ç ö ü ı ş Ğ Ç Ö Ü");
    SwfWriter w(10, QSize(800, 100));
    // Glyph indices follow first appearance in the line and have nothing to do with the character
    // codes, so the text comes out right only by way of the font's code table.
    const BlockFont font = defineBlockFont(w, line);
    placeLine(w, font, 1, QPointF(10, 50), line);
    QCOMPARE(textOf(finished(w)), line);
}

void TestMovieText::swfReadingOrder()
{
    // Written bottom first and right first; read top to bottom, left to right. The option letter and its
    // text are two records apart on one line; "Cev" and "ap" touch and make one word.
    SwfWriter w(10, QSize(800, 300));
    const BlockFont font = defineBlockFont(w, QStringLiteral("2. SORUCevapABçöz"));
    placeLine(w, font, 1, QPointF(100, 200), QStringLiteral("çöz"));
    placeLine(w, font, 2, QPointF(20, 200), QStringLiteral("B"));
    placeLine(w, font, 3, QPointF(100, 120), QStringLiteral("ap"), 24 * T);
    // Three letters of 12 pixels make 36, so "Cev" starts at 64 and ends at 100, exactly where
    // "ap" begins. "A" ends at 32, and the gap from there to 64 becomes the space.
    placeLine(w, font, 4, QPointF(100 - 36, 120), QStringLiteral("Cev"), 24 * T);
    placeLine(w, font, 5, QPointF(20, 120), QStringLiteral("A"));
    placeLine(w, font, 6, QPointF(20, 40), QStringLiteral("2. SORU"));
    QCOMPARE(textOf(finished(w)), QStringLiteral("2. SORU\nA Cevap\nB çöz"));
}

void TestMovieText::swfPlacedThroughSprites()
{
    // The sprite's matrix moves its line above the root's; a mask and a text defined but never placed say
    // nothing.
    SwfWriter w(10, QSize(400, 400));
    const BlockFont font = defineBlockFont(w, QStringLiteral("üstaltmaskeyok"));
    // The line has to be in the timeline before defineSprite takes it, and its pen at the origin
    // leaves the position entirely to the sprite's matrix.
    Timeline inner;
    placeLine(w, font, 1, QPointF(0, 0), QStringLiteral("üst"), 24 * T, &inner);
    const quint16 sprite = w.defineSprite(inner);
    placeLine(w, font, 1, QPointF(10, 300), QStringLiteral("alt"));
    PlaceOptions up;
    // Doubled in size and moved to (10, 50) pixels, above the root's line at 300. The sprite has
    // the higher depth and is placed later, so position must decide the order.
    up.matrix = QTransform(2, 0, 0, 2, 10 * T, 50 * T);
    w.place(sprite, 2, up);
    Timeline maskOnly;
    placeLine(w, font, 1, QPointF(0, 0), QStringLiteral("maske"), 24 * T, &maskOnly);
    PlaceOptions mask;
    mask.matrix = QTransform::fromTranslate(0, 150 * T);
    // A clip depth turns the placed sprite into a mask for the depths above its own up to 10, and
    // a mask is not drawn itself. At 150 pixels its word would show up between the two expected
    // lines.
    mask.clipDepth = 10;
    w.place(w.defineSprite(maskOnly), 3, mask);
    // The letters "yo" are defined as a text whose id is dropped, so nothing can place it.
    std::vector<std::pair<int, int>> run{{font.index.at(u'y'), 240}, {font.index.at(u'o'), 240}};
    w.defineText2(QRect(0, 0, 400, 400), font.id, 480, Qt::black, QPoint(0, 0), run);
    QCOMPARE(textOf(finished(w)), QStringLiteral("üst\nalt"));
}

void TestMovieText::swfEditText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("html");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain, device font") << QStringLiteral("Soru: ığüşöç İĞÜŞÖÇ") << false << false
                                        << QStringLiteral("Soru: ığüşöç İĞÜŞÖÇ");
    // A carriage return is the line break inside an edit field and is expected back as a newline.
    QTest::newRow("plain lines") << QStringLiteral("birinci\rikinci") << false << false
                                 << QStringLiteral("birinci\nikinci");
    QTest::newRow("html stripped")
        << QStringLiteral("<p align=\"left\"><font face=\"Blocks\">Birinci <b>satır</b></font></p>"
                          "<p>İkinci &amp; son</p>")
        << true << true << QStringLiteral("Birinci satır\nİkinci & son");
    // The field uses the movie's own font here, yet the words still come from the field's string.
    QTest::newRow("embedded outlines") << QStringLiteral("çözüm") << false << true << QStringLiteral("çözüm");
}

void TestMovieText::swfEditText()
{
    QFETCH(QString, text);
    QFETCH(bool, html);
    QFETCH(bool, embedded);
    QFETCH(QString, expected);
    SwfWriter w(10, QSize(400, 200));
    // Defined for every row but used by the embedded ones alone, so it has to hold all the
    // characters of those rows; the others pass font id 0.
    const BlockFont font = defineBlockFont(w, QStringLiteral("Birncsatıkçözümİ&ol "));
    const quint16 field = w.defineEditText(QRect(10 * T, 10 * T, 380 * T, 150 * T), embedded ? font.id : 0, 20 * T,
                                           Qt::black, text, html, false, embedded);
    w.place(field, 1);
    QCOMPARE(textOf(finished(w)), expected);
}

void TestMovieText::swfFontsWithoutCodeTable()
{
    // DefineFont has outlines only: without DefineFontInfo its glyphs stand for no known character and are
    // left out; with it they read through its codes. A DefineFont2 whose code table lies past its end reads
    // nothing either, and the text beside them still reads.
    SwfWriter w(6, QSize(400, 300));
    // Fonts 1 and 2 have the same outlines, and just the second gets codes below, so any
    // difference in what is read comes from the codes.
    w.tag(10, defineFont1Body(1, 3));  // no codes
    w.tag(10, defineFont1Body(2, 3));
    {
        BitWriter info;
        info.u16(2);
        info.u8(4);
        info.bytes("Kod1");
        info.u8(0x01);  // wide codes
        // The codes stand in glyph order: glyph 0 is ş, 1 is e and 2 is y, so the indices 0, 1, 2,
        // 1 used further down read as "şeye".
        for (const char16_t c : {u'ş', u'e', u'y'})
            info.u16(c);
        w.tag(13, info.data());
    }
    {
        BitWriter f2;
        f2.u16(3);
        f2.u8(0);  // narrow offsets and codes, no layout
        f2.u8(0);
        f2.u8(0);  // no name
        // Two glyph offsets and the code table's offset take six bytes, so the first glyph lies at
        // 6. The body is 14 bytes long in all, and an offset of 200 points well beyond it.
        f2.u16(2);
        f2.u16(6);
        f2.u16(7);
        f2.u16(200);  // code table far past the end
        f2.u8(0);
        w.tag(48, f2.data());
    }
    // The baselines are 40, 100 and 160 pixels down, so text wrongly read from the first or third
    // would appear as a line of its own.
    w.tag(11, defineTextBody(10, 11, {{1, QPoint(200, 800), 480, {0, 1, 2}}}));
    w.tag(11, defineTextBody(11, 11, {{2, QPoint(200, 2000), 480, {0, 1, 2, 1}}}));
    w.tag(11, defineTextBody(12, 11, {{3, QPoint(200, 3200), 480, {0, 1}}}));
    w.place(10, 1);
    w.place(11, 2);
    w.place(12, 3);
    QCOMPARE(textOf(finished(w)), QStringLiteral("şeye"));
}

void TestMovieText::swfCorruptRecordKeepsTextBeforeIt()
{
    SwfWriter w(10, QSize(400, 300));
    const BlockFont font = defineBlockFont(w, QStringLiteral("öncesonra"));
    auto idx = [&font](const QString &s) {
        std::vector<int> out;
        for (const QChar c : s)
            out.push_back(font.index.at(c.unicode()));
        return out;
    };
    // The second record names no font and goes on with the first one's, so its glyphs read
    // correctly only if the font is carried over between records.
    const std::vector<Record> records{{font.id, QPoint(200, 800), 480, idx(QStringLiteral("önce"))},
                                      {0, QPoint(200, 2000), 480, idx(QStringLiteral("sonra")), 200}};
    // The second record claims 200 glyphs and its tag ends after two of them (20 bits each).
    const QByteArray full = defineTextBody(20, 33, records);
    // "sonra" takes 5 times 20 bits, padded to 13 bytes, and the end marker one more. Cutting 9 of
    // these 14 leaves 5 bytes, or 40 bits, which is the two glyphs of "so".
    w.tag(33, defineTextBody(20, 33, records, int(full.size()) - 9));
    w.place(20, 1);
    // A record naming a font that does not exist reads nothing, and the movie still loads.
    w.tag(33, defineTextBody(21, 33, {{77, QPoint(200, 3000), 480, {0, 1}}}));
    // Placed at 150 pixels, below the other two lines, so anything read from it would add a third
    // line.
    w.place(21, 2);
    QCOMPARE(textOf(finished(w)), QStringLiteral("önce\nso"));
}

void TestMovieText::pictureHasNoText()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    // The image can be written only into a buffer that is already open for writing.
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // Loaded directly rather than through textOf, so that a picture which fails to load is told
    // apart from one that has text.
    const LoadResult r = MovieLoader::load(png);
    QVERIFY(r.ok());
    QCOMPARE(r.movie->text(), QString());
}

void TestMovieText::sharedFixtures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    const QString compress = QStringLiteral("Have to put some text in here to ensure\n"
                                            "the file is big enough for Flash to compress.");
    // The same movie text in three containers, so all three rows share one expected string. The
    // file name also serves as the row's name.
    for (const char *name : {"uncompressed.swf", "zlib.swf", "lzma.swf"})
        QTest::newRow(name) << QStringLiteral("swf-fixtures/") + QLatin1String(name) << compress;
    QTest::newRow("DefineFont3") << QStringLiteral("swf-fixtures/DefineFont3-CS6.swf") << QStringLiteral("AB");
    QTest::newRow("DefineText2") << QStringLiteral("swf-fixtures/DefineText2-MX.swf") << QStringLiteral("-_-");
    QTest::newRow("DefineEditText") << QStringLiteral("swf-fixtures/DefineEditText-MX.swf") << QStringLiteral("-_-");
    QTest::newRow("device text") << QStringLiteral("swf-fixtures/DefineFont3-DeviceText.swf") << QStringLiteral("asd");
    // No text is expected, but the movie must still load: a failure would give the marker of
    // textOf and not an empty string.
    QTest::newRow("shapes only") << QStringLiteral("swf-fixtures/DefineShape.swf") << QString();
    QTest::newRow("static texts on one line and two")
        << QStringLiteral("swf-samples/ruffle__from_shumway__acid__acid-text/test.swf")
        << QStringLiteral("Hello\nHello World Hello World World");
    QTest::newRow("entities of html fields")
        << QStringLiteral("swf-samples/ruffle__from_shumway__acid__acid-text-escape/test.swf")
        << QStringLiteral("&bg; <\n&\" ' > Ķ");
    QTest::newRow("html style changes")
        << QStringLiteral("swf-samples/ruffle__text__style_changes_in_html/test.swf")
        << QStringLiteral("Bold and Italic and Both and Regular\nRegular and Bold and Italic and Both\n"
                          "Italic and Both and Regular and Bold");
}

void TestMovieText::sharedFixtures()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QString file = sharedDir() + u'/' + path;
    // Checked row by row, so a single absent file skips its own row and the others still run.
    if (!QFile::exists(file))
        QSKIP(qPrintable(QStringLiteral("no %1 here (../shared is absent)").arg(path)));
    QCOMPARE(textOf(fileBytes(file)), expected);
}

QTEST_MAIN(TestMovieText)
#include "tst_movie_text.moc"
