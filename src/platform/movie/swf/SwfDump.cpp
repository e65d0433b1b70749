/*
 * Turns a parsed Document into indented plain text. dumpDocument writes a header line, the
 * warnings and the dictionary's fonts and bitmaps, then hands the root display list to dumpList,
 * which writes one line per placement and calls itself for sprites and buttons. Small formatters
 * turn matrices, colour transforms, rectangles and fills into strings. The document is read
 * through const references, and one QTextStream is passed down the whole recursion, so lines come
 * out in traversal order.
 */
#include "swf/SwfDump.h"

#include <QTextStream>

namespace zeq::movie::swf {
namespace {

// The switch has no default; a value outside the listed kinds falls through to "?", so the result
// is never null and can be streamed directly.
const char *kindName(Character::Kind k)
{
    switch (k) {
    case Character::Kind::Shape: return "shape";
    case Character::Kind::Morph: return "morph";
    case Character::Kind::Sprite: return "sprite";
    case Character::Kind::Button: return "button";
    case Character::Kind::Text: return "text";
    case Character::Kind::EditText: return "edittext";
    case Character::Kind::Bitmap: return "bitmap";
    case Character::Kind::Font: return "font";
    }
    return "?";
}

// The four scale and rotation terms get four significant digits; the translation after the bar
// follows as dx and dy. The identity is shortened to "I" to keep common lines short.
QString matrixText(const QTransform &m)
{
    if (m.isIdentity())
        return QStringLiteral("I");
    return QStringLiteral("[%1 %2 %3 %4 | %5 %6]")
        .arg(m.m11(), 0, 'g', 4).arg(m.m12(), 0, 'g', 4).arg(m.m21(), 0, 'g', 4).arg(m.m22(), 0, 'g', 4)
        .arg(m.dx()).arg(m.dy());
}

// The leading space is part of the result because dumpList appends it straight after the matrix;
// an identity transform yields an empty string and so leaves no trace on the line.
QString cxText(const CxForm &c)
{
    if (c.isIdentity())
        return {};
    return QStringLiteral(" cx*(%1 %2 %3 %4)+(%5 %6 %7 %8)")
        .arg(c.mult[0]).arg(c.mult[1]).arg(c.mult[2]).arg(c.mult[3])
        .arg(c.add[0]).arg(c.add[1]).arg(c.add[2]).arg(c.add[3]);
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Colour channels are padded to two hex digits while alpha follows the slash in decimal, so opaque
// red reads "solid #ff0000/255".
QString fillText(const FillStyle &f)
{
    switch (f.type) {
    case FillStyle::Solid:
        return QStringLiteral("solid #%1%2%3/%4").arg(f.color.r, 2, 16, QLatin1Char('0')).arg(f.color.g, 2, 16, QLatin1Char('0'))
            .arg(f.color.b, 2, 16, QLatin1Char('0')).arg(f.color.a);
    case FillStyle::Linear:
    case FillStyle::Radial:
    case FillStyle::Focal: {
        QString s = f.type == FillStyle::Linear ? QStringLiteral("linear") : f.type == FillStyle::Radial ? QStringLiteral("radial")
                                                                                                       : QStringLiteral("focal %1").arg(f.gradient.focal);
        s += QStringLiteral(" spread=%1 lin=%2 %3").arg(int(f.gradient.spread)).arg(f.gradient.linearRGB).arg(matrixText(f.gradient.matrix));
        // Each stop prints its position, as stored, before the colon and then its colour in the
        // same hex and decimal mix as a solid fill.
        for (const GradientStop &st : f.gradient.stops)
            s += QStringLiteral(" %1:#%2%3%4/%5").arg(st.pos, 0, 'g', 3).arg(st.color.r, 2, 16, QLatin1Char('0'))
                     .arg(st.color.g, 2, 16, QLatin1Char('0')).arg(st.color.b, 2, 16, QLatin1Char('0')).arg(st.color.a);
        return s;
    }
    // Bitmap fills name their character by id; the picture's size is in the bitmap line that
    // dumpDocument writes for that id.
    case FillStyle::Bitmap:
        return QStringLiteral("bitmap %1 repeat=%2 smooth=%3 %4").arg(f.bitmapId).arg(f.repeat).arg(f.smooth).arg(matrixText(f.bitmapMatrix));
    }
    return {};
}

// Writes a list in its stored order. The indent grows by two spaces per nesting level, while depth
// counts the levels for the recursion limit and has nothing to do with the placement's own depth.
void dumpList(QTextStream &out, const Document &doc, const std::vector<Placement> &list, int indent, int depth)
{
    const QString pad(indent, QLatin1Char(' '));
    for (const Placement &p : list) {
        out << pad << "depth " << p.depth << ": id " << p.charId;
        // A placement may have no character; it is still listed, with its id, so that the gap
        // shows in the outline.
        if (p.character)
            out << " " << kindName(p.character->kind) << " " << rectText(p.character->bounds);
        else
            out << " (nothing)";
        out << " m=" << matrixText(p.matrix) << cxText(p.cxform);
        if (p.clipDepth)
            out << " clipDepth=" << p.clipDepth;
        if (p.blend != BlendMode::Normal)
            out << " blend=" << int(p.blend);
        if (p.hasRatio)
            out << " ratio=" << p.ratio;
        if (!p.visible)
            out << " invisible";
        if (p.cacheAsBitmap)
            out << " cacheAsBitmap";
        if (p.hasOpaqueBackground)
            out << " opaqueBg";
        for (const Filter &f : p.filters)
            out << " filter" << int(f.type) << "(blur " << f.blurX << "x" << f.blurY << " passes " << f.passes << " dist "
                << f.distance << " angle " << f.angle << " strength " << f.strength << (f.inner ? " inner" : "")
                << (f.knockout ? " knockout" : "") << (f.compositeSource ? "" : " hide") << (f.onTop ? " ontop" : "") << ")";
        out << "\n";
        // The limit comes after the placement's own line is written: a list at level 21 still
        // prints its placements, but nothing inside them. This ends the recursion even if a sprite
        // were to contain itself.
        if (!p.character || depth > 20)
            continue;
        const Character *c = p.character;
        // Buttons are read through SpriteChar too, so a character with either kind must really be
        // a SpriteChar or derive from it, or this cast is invalid.
        if (c->kind == Character::Kind::Sprite || c->kind == Character::Kind::Button)
            dumpList(out, doc, static_cast<const SpriteChar *>(c)->displayList, indent + 2, depth + 1);
        const ShapeChar *shape = nullptr;
        if (c->kind == Character::Kind::Shape)
            shape = static_cast<const ShapeChar *>(c);
        // Morphs have no outline of their own here: shapeAt looks up the form built for exactly
        // this ratio, and a ratio that was not built gives null, which skips the layer output.
        if (c->kind == Character::Kind::Morph)
            shape = static_cast<const MorphChar *>(c)->shapeAt(p.ratio);
        if (shape) {
            for (const ShapeLayer &l : shape->layers) {
                for (const FillPath &f : l.fills)
                    out << pad << "    fill " << fillText(f.style) << " path " << rectText(f.path.boundingRect())
                        << " n=" << f.path.elementCount() << "\n";
                // Stroke colours are printed as one hex number with alpha first, unlike the fills:
                // opaque blue is ff0000ff. Leading zeros are not padded, so a colour with low
                // alpha has fewer than eight digits.
                for (const StrokePath &s : l.strokes)
                    out << pad << "    stroke w=" << s.style.width << " #" << QString::number(s.style.color.toQRgb(), 16)
                        << (s.style.hasFill ? " " + fillText(s.style.fill) : QString()) << " cap " << int(s.style.cap)
                        << " join " << int(s.style.join) << (s.style.noHScale ? " noH" : "") << (s.style.noVScale ? " noV" : "")
                        << " path " << rectText(s.path.boundingRect()) << "\n";
            }
        }
        if (c->kind == Character::Kind::Text) {
            const auto *t = static_cast<const TextChar *>(c);
            out << pad << "    text m=" << matrixText(t->matrix) << " runs " << t->runs.size() << "\n";
            for (const TextRun &r : t->runs)
                out << pad << "      #" << QString::number(r.color.toQRgb(), 16) << " " << rectText(r.path.boundingRect()) << "\n";
        }
        if (c->kind == Character::Kind::EditText) {
            const auto *t = static_cast<const EditTextChar *>(c);
            // The text is cut at 200 characters to keep a long field from swamping the outline.
            out << pad << "    edittext border=" << t->border << " runs " << t->runs.size() << " text '" << t->text.left(200) << "'\n";
            for (const TextRun &r : t->runs)
                out << pad << "      #" << QString::number(r.color.toQRgb(), 16) << " " << rectText(r.path.boundingRect()) << "\n";
        }
    }
}

} // namespace

// Fonts and bitmaps are listed from the dictionary, whether placed or not, since dumpList does not
// print their details. Dictionary entries are dereferenced unchecked and must not be null.
QString dumpDocument(const Document &doc)
{
    QString s;
    QTextStream out(&s);
    out << "SWF " << doc.version << " frame " << rectText(doc.frame) << " rate " << doc.frameRate << " frames "
        << doc.frameCount << " background " << (doc.hasBackground ? QString::number(doc.background.toQRgb(), 16) : QStringLiteral("none"))
        << " objects " << doc.displayObjectCount << "\n";
    for (const QString &w : doc.warnings)
        out << "warning: " << w << "\n";
    // The dictionary is an unordered_map, so these lines follow no particular id order; sort them
    // before comparing two dumps line by line.
    for (const auto &[id, c] : doc.dictionary) {
        if (c->kind == Character::Kind::Font) {
            const Font &f = static_cast<const FontChar *>(c.get())->font;
            out << "font " << id << " '" << f.name << "' bold " << f.bold << " italic " << f.italic << " glyphs "
                << f.glyphs.size() << " layout " << f.hasLayout << " em " << f.emSize << " ascent " << f.ascent
                << " descent " << f.descent << "\n";
            QString codes;
            // The advances may be fewer than the codes; a code without one is shown with -1
            // instead of reading past the end.
            for (size_t i = 0; i < f.codes.size(); ++i)
                codes += QStringLiteral(" '%1'=%2").arg(QChar(f.codes[i])).arg(i < f.advances.size() ? f.advances[i] : -1);
            out << "   " << codes << "\n";
        }
        if (c->kind == Character::Kind::Bitmap)
            out << "bitmap " << id << " " << static_cast<const BitmapChar *>(c.get())->image.width() << "x"
                << static_cast<const BitmapChar *>(c.get())->image.height() << "\n";
    }
    dumpList(out, doc, doc.root.displayList, 0, 0);
    return s;
}

} // namespace zeq::movie::swf
