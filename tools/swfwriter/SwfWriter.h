#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <vector>

// A small SWF writer: enough tags to build shapes, bitmaps, fonts, text, sprites, masks, colour
// transforms, blend modes and filters, plus raw tags for malformed input. Coordinates are twips unless a name
// says pixels.
namespace zeq::swf::writer {

class BitWriter {
public:
    void ub(quint32 v, int bits);
    void sb(qint32 v, int bits);
    void fb(double v, int bits) { sb(qint32(std::lround(v * 65536.0)), bits); }
    void align();
    void u8(quint8 v);
    void u16(quint16 v);
    void u32(quint32 v);
    void s16(qint16 v) { u16(quint16(v)); }
    void bytes(const QByteArray &b);
    void cstring(const QByteArray &s);
    void rgb(QColor c);
    void rgba(QColor c);
    void rect(const QRect &twips);
    void matrix(const QTransform &m);
    [[nodiscard]] QByteArray data();

    // Bits needed to store v signed / unsigned.
    static int sbits(qint64 v);
    static int ubits(quint64 v);

private:
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_used = 0;
};

struct ColorTransform {
    double mult[4] = {1, 1, 1, 1};
    int add[4] = {0, 0, 0, 0};
};

struct GradientStop {
    int ratio;  // 0..255
    QColor color;
};

// Fill styles, line styles and edges of one shape; encode() writes the DefineShape body after id and bounds.
class ShapeBuilder {
public:
    int solidFill(QColor c);
    int linearGradient(const QTransform &m, const std::vector<GradientStop> &stops, int spread = 0, bool linearRgb = false);
    int radialGradient(const QTransform &m, const std::vector<GradientStop> &stops, int spread = 0);
    int focalGradient(const QTransform &m, const std::vector<GradientStop> &stops, double focal);
    int bitmapFill(quint16 bitmapId, const QTransform &m, bool repeat, bool smooth);
    int lineStyle(int widthTwips, QColor c);

    void setFill0(int i);
    void setFill1(int i);
    void setLine(int i);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void curveTo(int cx, int cy, int x, int y);
    // A closed rectangle drawn clockwise (screen y down) with fill1 = fill (and the current line style).
    void rect(const QRect &twips, int fill);
    // Starts a new set of styles (NewStyles); later indices refer to the new arrays.
    void newStyles();

    [[nodiscard]] QByteArray encode(int shapeVersion) const;
    // A glyph SHAPE: no style arrays, one implicit fill (index 1), no lines; coordinates as given.
    [[nodiscard]] QByteArray encodeGlyph() const;
    [[nodiscard]] QRect bounds() const;

private:
    struct Fill {
        int type;
        QColor color;
        QTransform matrix;
        std::vector<GradientStop> stops;
        int spread = 0;
        bool linearRgb = false;
        double focal = 0;
        quint16 bitmap = 0;
    };
    struct Line {
        int width;
        QColor color;
    };
    struct Record {
        enum Kind { Style, Line, Curve } kind;
        bool move = false, f0 = false, f1 = false, ln = false, newStyles = false;
        int fill0 = 0, fill1 = 0, line = 0;
        int x = 0, y = 0, cx = 0, cy = 0;  // absolute
        int styleSet = 0;
    };
    struct StyleSet {
        std::vector<Fill> fills;
        std::vector<Line> lines;
    };
    std::vector<StyleSet> m_sets{StyleSet{}};
    std::vector<Record> m_records;
    Record &styleRecord();
    int m_penX = 0, m_penY = 0;
    QRect m_bounds;
    void grow(int x, int y, int margin = 0);
    static void writeFill(BitWriter &w, const Fill &f, int shapeVersion);
    [[nodiscard]] QByteArray encodeImpl(int shapeVersion, bool glyph) const;
};

struct PlaceOptions {
    QTransform matrix;
    bool hasCxform = false;
    ColorTransform cxform;
    int clipDepth = 0;
    int ratio = -1;
    int blendMode = 0;           // PlaceObject3 when non-zero or with filters
    QByteArray filters;          // an encoded FILTERLIST (count byte included)
    bool move = false;
    QString name;
};

// Encoders for filter lists.
QByteArray blurFilter(double bx, double by, int passes);
QByteArray dropShadowFilter(QColor c, double blur, double angle, double distance, double strength, int passes,
                            bool inner = false, bool knockout = false);
QByteArray glowFilter(QColor c, double blur, double strength, int passes, bool inner = false);
QByteArray colorMatrixFilter(const float m[20]);
QByteArray filterList(const std::vector<QByteArray> &filters);

// The tags of one timeline (the movie, or a sprite).
class Timeline {
public:
    void tag(int code, const QByteArray &body);
    void place(quint16 id, quint16 depth, const PlaceOptions &opt = {});
    void placeObject1(quint16 id, quint16 depth, const QTransform &m);
    void remove(quint16 depth);
    void showFrame() { tag(1, {}); }
    void doAction(const QByteArray &actions) { tag(12, actions); }
    [[nodiscard]] const QByteArray &tags() const { return m_tags; }

private:
    QByteArray m_tags;
};

class SwfWriter : public Timeline {
public:
    enum class Compression { None, Zlib };
    explicit SwfWriter(int version = 10, QSize stagePx = QSize(100, 100), int frameRate = 24);

    void setBackground(QColor c);
    quint16 nextId() { return m_nextId++; }

    quint16 defineShape(const ShapeBuilder &s, int version = 3);
    quint16 defineSprite(const Timeline &content, int frames = 1);
    // DefineBitsLossless2 (32-bit ARGB; premultiplied on the wire) or DefineBitsLossless (24-bit).
    quint16 defineLossless(const QImage &img, bool withAlpha);
    // DefineBitsLossless with a colour table (format 3).
    quint16 defineLosslessIndexed(const QImage &indexed8, bool withAlpha);
    // DefineBitsJPEG2 with the erroneous FF D9 FF D8 header in front, as old authoring tools wrote it.
    quint16 defineJpeg2(const QImage &img, bool erroneousHeader = true);
    // JPEGTables + DefineBits, splitting one JPEG into its tables and its image data.
    quint16 defineJpegWithTables(const QImage &img);
    // DefineBitsJPEG3: a JPEG plus zlib alpha.
    quint16 defineJpeg3(const QImage &img);
    // DefineFont3 with one glyph per (code, outline in DefineFont3 units: 20480 per EM), with layout; the
    // advance, ascent and descent are given per 1024 EM and stored 20 times larger.
    quint16 defineFont3(const QString &name, const std::vector<std::pair<char16_t, ShapeBuilder>> &glyphs,
                        int advance1024, int ascent1024 = 900, int descent1024 = 200);
    // DefineText2 with one record: font, height (twips), colour, start (twips), glyph indices and advances.
    quint16 defineText2(const QRect &bounds, quint16 font, int height, QColor c, QPoint start,
                        const std::vector<std::pair<int, int>> &glyphsAndAdvances);
    // DefineEditText with an embedded font (useOutlines) or a device font (font 0 = none).
    quint16 defineEditText(const QRect &bounds, quint16 font, int height, QColor c, const QString &text, bool html,
                           bool border = false, bool useOutlines = true, bool wordWrap = false);
    // DefineButton2 with one record in the given states (bit 0 up, 1 over, 2 down, 3 hit).
    quint16 defineButton2(const std::vector<std::tuple<int, quint16, quint16, QTransform>> &records);
    // DefineMorphShape with one solid fill morphing between two rectangles.
    quint16 defineMorphRect(const QRect &start, QColor startColor, const QRect &end, QColor endColor);

    [[nodiscard]] QByteArray finish(Compression c = Compression::None, int declaredLengthAdjust = 0) const;

private:
    int m_version;
    QSize m_stage;
    int m_frameRate;
    quint16 m_nextId = 1;
};

} // namespace zeq::swf::writer

// Older callers name the writer zeq::swf::test.
namespace zeq::swf {
namespace test = writer;
}
