#pragma once

#include "MovieText.h"
#include "swf/SwfMipmap.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zeq::movie::swf {

// Non-premultiplied 8-bit colour as the SWF stores it.
struct Rgba {
    quint8 r = 0, g = 0, b = 0, a = 255;
    [[nodiscard]] QRgb toQRgb() const { return qRgba(r, g, b, a); }
    bool operator==(const Rgba &o) const = default;
};

// Colour transform: c' = c * mult + add per channel (mult 1.0 = identity, add in 0..255 units).
struct CxForm {
    std::array<float, 4> mult{1, 1, 1, 1};  // r, g, b, a
    std::array<float, 4> add{0, 0, 0, 0};

    [[nodiscard]] bool isIdentity() const
    {
        return mult == std::array<float, 4>{1, 1, 1, 1} && add == std::array<float, 4>{0, 0, 0, 0};
    }
    // Only the alpha channel changes (common for fades): colours can skip per-channel work.
    [[nodiscard]] bool onlyAlpha() const
    {
        return mult[0] == 1 && mult[1] == 1 && mult[2] == 1 && add[0] == 0 && add[1] == 0 && add[2] == 0;
    }
    [[nodiscard]] Rgba apply(Rgba c) const;
    // This transform applied after `inner`.
    [[nodiscard]] CxForm after(const CxForm &inner) const;
};

enum class Spread : quint8 { Pad, Reflect, Repeat };

struct GradientStop {
    float pos = 0;  // 0..1
    Rgba color;
};

struct Gradient {
    QTransform matrix;  // gradient square (-16384..16384 twips) to shape space
    Spread spread = Spread::Pad;
    bool linearRGB = false;
    float focal = 0;  // -1..1 along x, focal radial gradients only
    std::vector<GradientStop> stops;
};

struct FillStyle {
    enum Type : quint8 { Solid, Linear, Radial, Focal, Bitmap };
    Type type = Solid;
    Rgba color;
    Gradient gradient;
    quint16 bitmapId = 0;
    QTransform bitmapMatrix;  // bitmap pixels to shape space
    bool repeat = true;
    bool smooth = true;
};

struct LineStyle {
    double width = 20;  // twips
    Rgba color;
    bool hasFill = false;
    FillStyle fill;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 3;
    bool noHScale = false;
    bool noVScale = false;
    bool noClose = false;
};

struct FillPath {
    FillStyle style;
    QPainterPath path;  // twips, closed contours
};

struct StrokePath {
    LineStyle style;
    QPainterPath path;  // twips
};

// One group of paths between NewStyles records: fills first, then strokes on top.
struct ShapeLayer {
    std::vector<FillPath> fills;
    std::vector<StrokePath> strokes;
};

struct Filter {
    enum Type : quint8 { DropShadow = 0, Blur = 1, Glow = 2, Bevel = 3, GradientGlow = 4, Convolution = 5,
                         ColorMatrix = 6, GradientBevel = 7 };
    Type type = Blur;
    Rgba color;      // shadow / glow / bevel shadow colour
    Rgba highlight;  // bevel highlight colour
    double blurX = 4, blurY = 4;  // pixels
    double angle = 0;             // radians
    double distance = 0;          // pixels
    double strength = 1;
    bool inner = false;
    bool knockout = false;
    bool compositeSource = true;
    bool onTop = false;
    int passes = 1;
    std::vector<GradientStop> gradient;  // gradient glow / bevel
    std::array<float, 20> matrix{};      // colour matrix, row-major 4x5
    // Convolution
    int matrixX = 0, matrixY = 0;
    float divisor = 1, bias = 0;
    std::vector<float> kernel;
    Rgba defaultColor;
    bool clamp = true;
    bool preserveAlpha = true;
};

enum class BlendMode : quint8 { Normal = 0, Layer = 2, Multiply = 3, Screen = 4, Lighten = 5, Darken = 6,
                                Difference = 7, Add = 8, Subtract = 9, Invert = 10, Alpha = 11, Erase = 12,
                                Overlay = 13, HardLight = 14 };

struct Character;

// One object on a display list (frame 1 of the root, of a sprite, or a button's up state).
struct Placement {
    quint16 depth = 0;
    quint16 charId = 0;
    const Character *character = nullptr;  // resolved after loading; null when the id names nothing drawable
    QTransform matrix;                     // twips
    CxForm cxform;
    quint16 ratio = 0;
    bool hasRatio = false;
    quint16 clipDepth = 0;
    BlendMode blend = BlendMode::Normal;
    std::vector<Filter> filters;
    bool visible = true;
    bool cacheAsBitmap = false;
    bool hasOpaqueBackground = false;
    Rgba opaqueBackground;
};

struct Character {
    enum class Kind : quint8 { Shape, Morph, Sprite, Button, Text, EditText, Bitmap, Font };
    explicit Character(Kind k) : kind(k) {}
    virtual ~Character() = default;
    Kind kind;
    quint16 id = 0;
    QRectF bounds;  // twips, local; what it draws (strokes included)
};

struct ShapeChar : Character {
    ShapeChar() : Character(Kind::Shape) {}
    std::vector<ShapeLayer> layers;
};

struct BitmapChar : Character {
    BitmapChar() : Character(Kind::Bitmap) {}
    QImage image;    // ARGB32_Premultiplied
    QImage clamped;  // the image with its edge pixels repeated once around it, for clipped (non-tiling) fills
    std::shared_ptr<const MipPyramid> mips = std::make_shared<MipPyramid>();  // for fills shrunk several times
};

// Sprites and buttons (up state): a list of placements sorted by depth.
struct SpriteChar : Character {
    explicit SpriteChar(Kind k = Kind::Sprite) : Character(k) {}
    std::vector<Placement> displayList;
};

// Drawn text: glyph outlines already placed, one path per colour run (local twips, before the text matrix).
struct TextRun {
    Rgba color;
    QPainterPath path;
};

struct TextChar : Character {
    TextChar() : Character(Kind::Text) {}
    QTransform matrix;
    std::vector<TextRun> runs;
    std::vector<TextPiece> pieces;  // its characters, one piece per record (local twips, before the matrix)
};

struct EditTextChar : Character {
    EditTextChar() : Character(Kind::EditText) {}
    bool border = false;
    bool deviceFont = false;           // drawn in a device font (no embedded outlines)
    QString text;                      // the initial text as stored (HTML or plain)
    std::vector<TextRun> runs;         // laid-out text in local twips
    std::vector<QRectF> underlines;    // drawn in the run colour below (paired with underlineColors)
    std::vector<Rgba> underlineColors;
    std::vector<TextPiece> lines;      // its text as laid out, one piece per line (none for a password)
};

} // namespace zeq::movie::swf
