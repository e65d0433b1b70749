/*
 * Turns the bytes of a SWF file into a Document describing its first frame. parseSwf checks the
 * size, decompresses the file and hands the body to Parser, which works in two passes. The first
 * walks the tags in file order, putting definitions into a dictionary by id and placements into a
 * map by depth. The second, resolve(), links placements to characters, cuts cycles, counts
 * objects, pads bitmaps and computes bounds; it runs last because a placement may name a character
 * defined later. Damaged characters mostly give warnings, while exceeded shape, bitmap or object
 * limits fail the load.
 */
#include "swf/SwfBitmap.h"
#include "swf/SwfDecompress.h"
#include "swf/SwfFilters.h"
#include "swf/SwfMorph.h"
#include "swf/SwfDocument.h"
#include "swf/SwfReader.h"
#include "swf/SwfShape.h"
#include "swf/SwfText.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zeq::movie::swf {
namespace {

// Values of the upper ten bits of a tag header. A code with no case in readTimeline is skipped by
// its length.
enum Tag : int {
    TagEnd = 0, TagShowFrame = 1, TagDefineShape = 2, TagPlaceObject = 4, TagRemoveObject = 5,
    TagDefineBits = 6, TagDefineButton = 7, TagJPEGTables = 8, TagSetBackgroundColor = 9, TagDefineFont = 10,
    TagDefineText = 11, TagDefineFontInfo = 13, TagDefineBitsLossless = 20, TagDefineBitsJPEG2 = 21,
    TagDefineShape2 = 22, TagDefineButtonCxform = 23, TagPlaceObject2 = 26, TagRemoveObject2 = 28,
    TagDefineShape3 = 32, TagDefineText2 = 33, TagDefineButton2 = 34, TagDefineBitsJPEG3 = 35,
    TagDefineBitsLossless2 = 36, TagDefineEditText = 37, TagDefineSprite = 39, TagDefineMorphShape = 46,
    TagDefineFont2 = 48, TagDefineFontInfo2 = 62, TagFileAttributes = 69, TagPlaceObject3 = 70,
    TagDefineFont3 = 75, TagDefineShape4 = 83, TagDefineMorphShape2 = 84, TagDefineBitsJPEG4 = 90,
    TagPlaceObject4 = 94,
};

QString deviceFamily()
{
    // The app's font; registered here too so that tools and tests find it without the app.
    if (!qGuiApp)
        return QStringLiteral("Quicksand");
    // The static initialiser runs once per process, so the files are registered a single time
    // however many movies are parsed.
    static const QString family = [] {
        for (const char *path : {"/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
                                 "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"}) {
            if (QFile::exists(QString::fromLatin1(path)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(path));
        }
        return QStringLiteral("Quicksand");
    }();
    return family;
}

// Holds the state of one parse. It fills a Document owned by the caller and keeps references to it
// and to the limits, so both must outlive it.
class Parser {
public:
    Parser(Document &doc, const MovieLimits &limits) : m_doc(doc), m_limits(limits)
    {
        m_recordBudget = limits.maxShapeRecords;
    }

    bool parse(const QByteArray &body, QString &error);

private:
    struct Timeline {
        // Ordered by depth, so copying the map into a display list gives ascending depths. A depth
        // holds one object at most.
        std::map<quint16, Placement> byDepth;
    };

    // Reads tags from r until frame 1 ends. Definitions are only taken from the root timeline.
    bool readTimeline(Reader &r, Timeline &tl, bool root, int nesting, QString &error);
    void readPlaceObject(Reader &r, int code, Timeline &tl);
    void define(std::unique_ptr<Character> c);
    void warn(const QString &w)
    {
        // Caps the list so that a badly damaged file cannot grow it without end.
        if (m_doc.warnings.size() < 50)
            m_doc.warnings << w;
    }

    void readShape(Reader &r, int code);
    void readMorphShape(Reader &r, int code);
    void readBitmapJpeg(Reader &r, int code);
    void readBitmapLossless(Reader &r, int code);
    void readButton(Reader &r, int code, int nesting);
    void readSprite(Reader &r, int nesting);
    bool addBitmap(quint16 id, QImage img);

    bool resolve(QString &error);
    void resolveList(std::vector<Placement> &list);
    QRectF boundsOf(const Character *c, std::map<const Character *, QRectF> &memo, int depth);
    qint64 countOf(const SpriteChar *s, std::map<const SpriteChar *, qint64> &memo, int depth);

    FontLookup fontLookup();

    Document &m_doc;
    const MovieLimits &m_limits;
    // Shared by the DefineBits images that follow it in the file; the first non-empty table is
    // kept.
    QByteArray m_jpegTables;
    // Counts down across the shapes, morphs and fonts of the movie together; below zero means that
    // the limit was passed.
    qint64 m_recordBudget = 0;
    // Running total over the decoded bitmaps, checked in addBitmap.
    qint64 m_bitmapPixels = 0;
    QString m_fatal;  // set by a definition that must fail the whole load
    // Sprites and buttons in definition order. The pointers stay valid because the dictionary owns
    // the objects on the heap.
    std::vector<SpriteChar *> m_sprites;
    // Held back until resolve(), when the button display lists are complete.
    std::vector<std::pair<quint16, CxForm>> m_buttonCxforms;
};

void Parser::define(std::unique_ptr<Character> c)
{
    // Readers may pass a null result straight on, as readMorphShape does for a malformed morph.
    if (!c)
        return;
    const quint16 id = c->id;
    if (m_doc.dictionary.count(id)) {
        warn(QStringLiteral("character %1 defined twice; keeping the first").arg(id));
        return;
    }
    // Buttons are built as SpriteChar too, which makes this cast valid. The pointer has to be
    // taken before ownership moves into the dictionary below.
    if (c->kind == Character::Kind::Sprite || c->kind == Character::Kind::Button)
        m_sprites.push_back(static_cast<SpriteChar *>(c.get()));
    m_doc.dictionary.emplace(id, std::move(c));
}

bool Parser::parse(const QByteArray &bodyBytes, QString &error)
{
    Reader r(reinterpret_cast<const uchar *>(bodyBytes.constData()), bodyBytes.size());
    m_doc.frame = r.rect();
    const quint16 rate = r.u16();
    // The rate is 8.8 fixed point: 0x1880 gives 24 + 128/256 = 24.5 frames per second.
    m_doc.frameRate = (rate >> 8) + (rate & 0xff) / 256.0;
    m_doc.frameCount = r.u16();
    if (!r.ok()) {
        error = QStringLiteral("truncated SWF header");
        return false;
    }
    // The frame is in twips, 20 to a pixel. The negated test below rejects zero, negative and NaN
    // sizes alike.
    const double w = m_doc.frame.width() / 20.0, h = m_doc.frame.height() / 20.0;
    if (!(w > 0 && h > 0) || w > 100000 || h > 100000) {
        error = QStringLiteral("impossible stage size %1x%2").arg(w).arg(h);
        return false;
    }
    if (m_doc.version == 0) {
        error = QStringLiteral("SWF version 0 is not a valid movie");
        return false;
    }
    Timeline root;
    if (!readTimeline(r, root, true, 0, error))
        return false;
    // readTimeline returns true when a definition sets m_fatal, so its result alone does not show
    // success.
    if (!m_fatal.isEmpty()) {
        error = m_fatal;
        return false;
    }
    for (auto &[depth, pl] : root.byDepth)
        m_doc.root.displayList.push_back(std::move(pl));
    return resolve(error);
}

// Each tag is read through its own sub-reader, so a damaged tag cannot push the outer position off
// the next header. The function returns false only for a truncated root timeline; inside a sprite
// the same damage ends the sprite and keeps what was placed so far. Data that ends without an end
// or show-frame tag is accepted.
bool Parser::readTimeline(Reader &r, Timeline &tl, bool root, int nesting, QString &error)
{
    while (!r.atEnd()) {
        if (r.remaining() < 2) {
            if (root)
                warn(QStringLiteral("stray byte after the last tag"));
            break;
        }
        const qsizetype tagStart = r.pos();
        const quint16 header = r.u16();
        // The header packs a ten-bit code and a six-bit length: 0x0243 is code 9 with 3 bytes. A
        // length field of 0x3f means that a 32-bit length follows.
        const int code = header >> 6;
        qint64 len = header & 0x3f;
        if (len == 0x3f) {
            if (r.remaining() < 4) {
                error = QStringLiteral("truncated tag header at offset %1").arg(tagStart);
                return !root;
            }
            len = r.u32();
        }
        // Must be checked before the sub-reader is made, since the declared length comes from the
        // file.
        if (len > r.remaining()) {
            if (root) {
                error = QStringLiteral("truncated file: tag %1 at offset %2 declares %3 bytes, %4 remain")
                            .arg(code).arg(tagStart).arg(len).arg(r.remaining());
                return false;
            }
            warn(QStringLiteral("sprite tag %1 runs past its sprite").arg(code));
            return true;
        }
        Reader t = r.sub(qsizetype(len));
        switch (code) {
        case TagEnd:
            return true;
        case TagShowFrame:
            return true;  // frame 1 is complete
        case TagPlaceObject:
        case TagPlaceObject2:
        case TagPlaceObject3:
        case TagPlaceObject4:
            readPlaceObject(t, code, tl);
            break;
        case TagRemoveObject:
            // The older tag stores a character id before the depth. Removal goes by depth alone,
            // so the id is read and dropped.
            t.u16();
            [[fallthrough]];
        case TagRemoveObject2: {
            const quint16 depth = t.u16();
            if (t.ok())
                tl.byDepth.erase(depth);
            break;
        }
        default:
            if (!root)
                break;  // sprites hold control tags only
            switch (code) {
            case TagSetBackgroundColor:
                // The first readable colour wins; a truncated one leaves the flag unset, so a
                // later tag can still supply it.
                if (!m_doc.hasBackground) {
                    m_doc.background = t.rgb();
                    m_doc.hasBackground = t.ok();
                }
                break;
            case TagFileAttributes:
                m_doc.usesAs3 = t.u8() & 0x08;
                break;
            case TagDefineShape:
            case TagDefineShape2:
            case TagDefineShape3:
            case TagDefineShape4:
                readShape(t, code);
                break;
            case TagDefineMorphShape:
            case TagDefineMorphShape2:
                readMorphShape(t, code);
                break;
            case TagJPEGTables:
                if (m_jpegTables.isEmpty())
                    m_jpegTables = QByteArray(reinterpret_cast<const char *>(t.current()), t.remaining());
                break;
            case TagDefineBits:
            case TagDefineBitsJPEG2:
            case TagDefineBitsJPEG3:
            case TagDefineBitsJPEG4:
                readBitmapJpeg(t, code);
                break;
            case TagDefineBitsLossless:
            case TagDefineBitsLossless2:
                readBitmapLossless(t, code);
                break;
            case TagDefineFont:
            case TagDefineFont2:
            case TagDefineFont3: {
                auto f = std::make_unique<FontChar>();
                f->id = t.u16();
                f->font.id = f->id;
                // A malformed font is still defined, so its id is taken and later lookups find
                // whatever could be read.
                if (!readDefineFont(t, code, f->font, &m_recordBudget))
                    warn(QStringLiteral("font %1 is malformed").arg(f->id));
                define(std::move(f));
                break;
            }
            case TagDefineFontInfo:
            case TagDefineFontInfo2: {
                const quint16 id = t.u16();
                auto it = m_doc.dictionary.find(id);
                // Amends a font already in the dictionary. An info tag that comes before its font,
                // or names another kind of character, has no effect.
                if (it != m_doc.dictionary.end() && it->second->kind == Character::Kind::Font)
                    readDefineFontInfo(t, code, static_cast<FontChar *>(it->second.get())->font);
                break;
            }
            case TagDefineText:
            case TagDefineText2: {
                const quint16 id = t.u16();
                // The lookup sees only fonts defined so far, so text depends on its font coming
                // earlier in the file.
                auto text = readDefineText(t, code, fontLookup());
                if (text) {
                    text->id = id;
                    define(std::move(text));
                } else {
                    warn(QStringLiteral("text %1 is malformed").arg(id));
                }
                break;
            }
            case TagDefineEditText: {
                const quint16 id = t.u16();
                EditTextOptions opts;
                opts.deviceFontFamily = deviceFamily();
                opts.swfVersion = m_doc.version;
                opts.maxTextLength = m_limits.maxTextLength;
                auto et = readDefineEditText(t, fontLookup(), opts);
                if (et) {
                    et->id = id;
                    define(std::move(et));
                } else {
                    warn(QStringLiteral("edit text %1 is malformed").arg(id));
                }
                break;
            }
            case TagDefineSprite:
                readSprite(t, nesting);
                break;
            case TagDefineButton:
            case TagDefineButton2:
                readButton(t, code, nesting);
                break;
            case TagDefineButtonCxform: {
                const quint16 id = t.u16();
                const CxForm c = t.cxform(false);
                if (t.ok())
                    m_buttonCxforms.emplace_back(id, c);
                break;
            }
            default:
                break;  // scripts, sounds, video, metadata and everything else: skipped by length
            }
        }
        // Leaves at once after a fatal definition, so no more images or shapes are decoded;
        // parse() turns the message into the error.
        if (!m_fatal.isEmpty())
            return true;
    }
    return true;
}

// Wraps the dictionary in two search functions for the text readers. They capture this and return
// pointers into the dictionary, so the lookup must not outlive the parser.
FontLookup Parser::fontLookup()
{
    FontLookup l;
    l.byId = [this](quint16 id) -> const Font * {
        const Character *c = m_doc.character(id);
        return c && c->kind == Character::Kind::Font ? &static_cast<const FontChar *>(c)->font : nullptr;
    };
    l.byName = [this](const QString &name, bool bold, bool italic) -> const Font * {
        const Font *sameName = nullptr;
        for (const auto &[id, c] : m_doc.dictionary) {
            if (c->kind != Character::Kind::Font)
                continue;
            const Font &f = static_cast<const FontChar *>(c.get())->font;
            // Fonts without glyphs are passed over, since there would be nothing to draw with
            // them.
            if (f.name.compare(name, Qt::CaseInsensitive) != 0 || f.glyphs.empty())
                continue;
            if (f.bold == bold && f.italic == italic)
                return &f;
            // Matching weight counts for more than matching slant. If bold italic is asked for and
            // the movie has regular and bold, bold is returned whichever comes first.
            if (!sameName || (f.bold == bold) > (sameName->bold == bold))
                sameName = &f;
        }
        return sameName;
    };
    return l;
}

// Applies one placement tag to the display map. The old form places an object outright; the newer
// ones carry flags for the fields present and can either place or modify. Fields follow each other
// without markers, so even unused ones must be read in this order.
void Parser::readPlaceObject(Reader &r, int code, Timeline &tl)
{
    if (code == TagPlaceObject) {
        Placement p;
        p.charId = r.u16();
        p.depth = r.u16();
        p.matrix = r.matrix();
        // The colour transform is optional in this form, and its presence shows only from the
        // bytes left in the tag.
        if (r.remaining() > 0)
            p.cxform = r.cxform(false);
        // A record that fails beyond its first four bytes, the character id and the depth, is
        // still placed with what was read.
        if (r.ok() || r.pos() > 4)
            tl.byDepth[p.depth] = std::move(p);
        return;
    }
    const quint8 f1 = r.u8();
    // The second flag byte exists only from PlaceObject3 on; with zero here the newer fields count
    // as absent.
    const quint8 f2 = code >= TagPlaceObject3 ? r.u8() : 0;
    const quint16 depth = r.u16();
    if (!r.ok())
        return;
    const bool move = f1 & 0x01;
    const bool hasChar = f1 & 0x02;
    const bool hasMatrix = f1 & 0x04;
    const bool hasCx = f1 & 0x08;
    const bool hasRatio = f1 & 0x10;
    const bool hasName = f1 & 0x20;
    const bool hasClip = f1 & 0x40;
    const bool hasFilters = f2 & 0x01;
    const bool hasBlend = f2 & 0x02;
    const bool hasCache = f2 & 0x04;
    const bool hasClass = f2 & 0x08;
    const bool hasImage = f2 & 0x10;
    const bool hasVisible = f2 & 0x20;
    const bool opaqueBg = f2 & 0x40;
    // The class name stands before the character id, so leaving it unread would make the id come
    // from the string.
    if (hasClass || (hasImage && !hasChar))
        r.cstring();

    Placement *p = nullptr;
    auto it = tl.byDepth.find(depth);
    // Without the move flag the object at this depth is replaced by a fresh one. With it, the
    // fields not present in the tag keep their earlier values.
    if (!move) {
        if (!hasChar)
            return;
        Placement fresh;
        fresh.depth = depth;
        tl.byDepth[depth] = std::move(fresh);
        p = &tl.byDepth[depth];
    } else {
        if (it == tl.byDepth.end()) {
            if (!hasChar)
                return;  // modifying nothing
            // A move that finds an empty depth but names a character is treated as a new
            // placement.
            Placement fresh;
            fresh.depth = depth;
            p = &(tl.byDepth[depth] = std::move(fresh));
        } else {
            p = &it->second;
        }
    }
    // Read into a copy so that a truncated record changes nothing.
    Placement q = *p;
    if (hasChar)
        q.charId = r.u16();
    if (hasMatrix)
        q.matrix = r.matrix();
    if (hasCx)
        q.cxform = r.cxform(true);
    if (hasRatio) {
        q.ratio = r.u16();
        q.hasRatio = true;
    }
    if (hasName)
        r.cstring();
    if (hasClip)
        q.clipDepth = r.u16();
    if (!r.ok()) {
        // The empty placement was stored before its fields were read, so it has to be taken out
        // again.
        if (!move)
            tl.byDepth.erase(depth);
        return;
    }
    // From here on the fields are optional extras: if one of them cannot be read, the placement is
    // kept with the fields before it.
    if (hasFilters) {
        std::vector<Filter> filters;
        if (readFilterList(r, filters))
            q.filters = std::move(filters);
    }
    if (hasBlend && r.ok()) {
        const quint8 b = r.u8();
        // 0 and 1 both mean normal, and values above 14 fall back to it, so the cast only sees 2
        // to 14.
        q.blend = b <= 1 || b > 14 ? BlendMode::Normal : BlendMode(b);
    }
    // The flag without its value byte counts as on.
    if (hasCache)
        q.cacheAsBitmap = r.remaining() > 0 ? r.u8() != 0 : true;
    if (hasVisible && r.remaining() > 0)
        q.visible = r.u8() != 0;
    if (opaqueBg && r.remaining() >= 4) {
        q.opaqueBackground = r.rgba();
        q.hasOpaqueBackground = true;
    }
    *p = std::move(q);
}

// Builds a drawable shape from one tag: bounds, first style table, then the edge records, which
// buildShapeLayers turns into fills and strokes.
void Parser::readShape(Reader &r, int code)
{
    auto shape = std::make_unique<ShapeChar>();
    shape->id = r.u16();
    const QRectF declared = r.rect();
    ShapeParseContext ctx;
    ctx.shapeVersion = code == TagDefineShape ? 1 : code == TagDefineShape2 ? 2 : code == TagDefineShape3 ? 3 : 4;
    ctx.swfVersion = m_doc.version;
    // Points at the shared counter, so the limit covers the whole movie and not one shape.
    ctx.recordBudget = &m_recordBudget;
    bool winding = false;
    if (ctx.shapeVersion == 4) {
        r.rect();  // edge bounds
        winding = r.u8() & 0x04;
    }
    ShapeRecords rec;
    StyleTable t;
    readFillStyles(r, ctx, t.fills);
    readLineStyles(r, ctx, t.lines);
    rec.tables.push_back(std::move(t));
    const bool complete = readShapeRecords(r, ctx, rec);
    // Tested before truncation, since going over the budget must end the load while a cut-off
    // shape keeps the edges it has.
    if (m_recordBudget < 0) {
        m_fatal = QStringLiteral("shapes exceed the limit of %1 records").arg(m_limits.maxShapeRecords);
        return;
    }
    if (!complete)
        warn(QStringLiteral("shape %1 is truncated").arg(shape->id));
    shape->layers = buildShapeLayers(rec, winding);
    shape->bounds = layersBounds(shape->layers);
    // The declared rectangle is used only when the layers yield no bounds, as for a shape without
    // edges.
    if (shape->bounds.isNull())
        shape->bounds = declared;
    define(std::move(shape));
}

void Parser::readMorphShape(Reader &r, int code)
{
    ShapeParseContext ctx;
    ctx.shapeVersion = 3;  // colours are always RGBA
    ctx.swfVersion = m_doc.version;
    ctx.recordBudget = &m_recordBudget;
    QString warning;
    auto m = readDefineMorphShape(r, code == TagDefineMorphShape2 ? 2 : 1, ctx, warning);
    // The budget comes first here as well: passing it is fatal, whereas a malformed morph gives a
    // warning and a null that define() ignores.
    if (m_recordBudget < 0) {
        m_fatal = QStringLiteral("shapes exceed the limit of %1 records").arg(m_limits.maxShapeRecords);
        return;
    }
    if (!warning.isEmpty())
        warn(warning);
    define(std::move(m));
}

bool Parser::addBitmap(quint16 id, QImage img)
{
    // The total grows before define() looks for duplicates, so a repeated id uses up the allowance
    // even though its image is dropped.
    m_bitmapPixels += qint64(img.width()) * img.height();
    if (m_bitmapPixels > m_limits.maxTotalBitmapPixels) {
        m_fatal = QStringLiteral("bitmaps exceed the limit of %1 pixels in total").arg(m_limits.maxTotalBitmapPixels);
        return false;
    }
    auto b = std::make_unique<BitmapChar>();
    b->id = id;
    // Character bounds are in twips: a 100x50 image gives 2000x1000. The size must be read before
    // the image is moved away below.
    b->bounds = QRectF(0, 0, img.width() * 20.0, img.height() * 20.0);
    b->image = std::move(img);
    define(std::move(b));
    return true;
}

void Parser::readBitmapJpeg(Reader &r, int code)
{
    const quint16 id = r.u16();
    quint32 alphaOffset = 0;
    if (code == TagDefineBitsJPEG3 || code == TagDefineBitsJPEG4)
        alphaOffset = r.u32();
    if (code == TagDefineBitsJPEG4)
        r.u16();  // deblocking
    if (!r.ok()) {
        warn(QStringLiteral("bitmap %1 is truncated").arg(id));
        return;
    }
    QByteArray data = r.rest();
    QByteArray alpha;
    // The offset is the length of the image data, with the alpha bytes behind it. With 6200 bytes
    // and an offset of 5000, the last 1200 are alpha. An offset beyond the data leaves everything
    // as image data.
    if (alphaOffset) {
        if (alphaOffset <= quint32(data.size())) {
            alpha = data.mid(alphaOffset);
            data.truncate(alphaOffset);
        }
    }
    if (code == TagDefineBits) {
        // DefineBits images leave out their JPEG tables, so the shared ones go in front. PNG and
        // GIF data is complete by itself and would no longer be recognised with a prefix.
        if (!m_jpegTables.isEmpty() && !data.startsWith("\x89PNG") && !data.startsWith("GIF8"))
            data = m_jpegTables + data;
    } else {
        // This constructor makes a deep copy, so the decoder gets a buffer that owns its bytes.
        data = QByteArray(data.constData(), data.size());
    }
    QString err;
    QImage img = decodeEmbeddedImage(data, m_limits, err);
    if (img.isNull()) {
        // The word "limit" in the decoder's message decides between failing the load and skipping
        // the image. Changing the wording there changes the outcome here and in
        // readBitmapLossless.
        if (err.contains(QLatin1String("limit")))
            m_fatal = QStringLiteral("bitmap %1: %2").arg(id).arg(err);
        else
            warn(QStringLiteral("bitmap %1: %2").arg(id).arg(err));
        return;
    }
    const bool isJpeg = !data.startsWith("\x89PNG") && !data.startsWith("GIF8");
    // The separate alpha is applied to JPEG data only; PNG and GIF keep their own transparency.
    if (!alpha.isEmpty() && isJpeg)
        img = applyJpegAlpha(img, alpha);
    addBitmap(id, std::move(img));
}

void Parser::readBitmapLossless(Reader &r, int code)
{
    const quint16 id = r.u16();
    QString err;
    QImage img = decodeLossless(r.current(), r.remaining(), code == TagDefineBitsLossless2 ? 2 : 1, m_limits, err);
    if (img.isNull()) {
        if (err.contains(QLatin1String("limit")))
            m_fatal = QStringLiteral("bitmap %1: %2").arg(id).arg(err);
        else
            warn(QStringLiteral("bitmap %1: %2").arg(id).arg(err));
        return;
    }
    addBitmap(id, std::move(img));
}

void Parser::readSprite(Reader &r, int nesting)
{
    auto s = std::make_unique<SpriteChar>();
    s->id = r.u16();
    r.u16();  // frame count
    if (!r.ok())
        return;
    Timeline tl;
    QString err;
    // The result and the error text are dropped on purpose of the nesting rule: damage inside a
    // sprite ends its list early and does not fail the movie.
    readTimeline(r, tl, false, nesting + 1, err);
    for (auto &[depth, pl] : tl.byDepth)
        s->displayList.push_back(std::move(pl));
    define(std::move(s));
}

// Shows a button as a sprite holding its up state. Records for the other states are still parsed
// in full, because the next record starts where the previous one ends.
void Parser::readButton(Reader &r, int code, int nesting)
{
    auto b = std::make_unique<SpriteChar>(Character::Kind::Button);
    b->id = r.u16();
    if (code == TagDefineButton2) {
        r.u8();   // flags
        r.u16();  // action offset
    }
    std::map<quint16, Placement> up;
    while (r.ok()) {
        const quint8 flags = r.u8();
        // A zero flag byte ends the list.
        if (flags == 0 || !r.ok())
            break;
        Placement p;
        p.charId = r.u16();
        p.depth = r.u16();
        p.matrix = r.matrix();
        if (code == TagDefineButton2) {
            p.cxform = r.cxform(true);
            if (flags & 0x10) {
                std::vector<Filter> filters;
                if (readFilterList(r, filters))
                    p.filters = std::move(filters);
            }
            if (flags & 0x20) {
                const quint8 bm = r.u8();
                p.blend = bm <= 1 || bm > 14 ? BlendMode::Normal : BlendMode(bm);
            }
        }
        // Bit 0 marks the up state. A record that was cut short is not added, and a second one at
        // the same depth replaces the first.
        if (r.ok() && (flags & 0x01))
            up[p.depth] = std::move(p);
    }
    for (auto &[depth, pl] : up)
        b->displayList.push_back(std::move(pl));
    define(std::move(b));
}

// ---------------------------------------------------------------------------------------------------------------

void Parser::resolveList(std::vector<Placement> &list)
{
    for (Placement &p : list) {
        const Character *c = m_doc.character(p.charId);
        // A font cannot be drawn as an object, so it is treated like an unknown id and the
        // placement gets a null character.
        if (c && c->kind == Character::Kind::Font)
            c = nullptr;
        if (c && c->kind == Character::Kind::Morph) {
            auto *m = static_cast<MorphChar *>(const_cast<Character *>(c));
            // Builds one shape per ratio in use, so two placements of a morph at the same ratio
            // share it. boundsOf and the bitmap padding in resolve() look these shapes up later.
            if (!m->shapeAt(p.ratio))
                m->byRatio.emplace(p.ratio, morphShapeAt(*m, p.ratio));
        }
        p.character = c;
    }
}

// Unites the bounds of what a sprite places, each mapped by its matrix, and stores the result in
// the sprite. The memo keeps a sprite used many times from being measured again. Characters of
// other kinds already know their bounds.
QRectF Parser::boundsOf(const Character *c, std::map<const Character *, QRectF> &memo, int depth)
{
    if (!c)
        return {};
    if (c->kind != Character::Kind::Sprite && c->kind != Character::Kind::Button)
        return c->bounds;
    const auto it = memo.find(c);
    if (it != memo.end())
        return it->second;
    QRectF r;
    if (depth < m_limits.maxSpriteDepth) {
        for (const Placement &p : static_cast<const SpriteChar *>(c)->displayList) {
            // Clip layers only mask other objects, so they add nothing to the visible area.
            if (p.clipDepth > 0 || !p.character)
                continue;
            QRectF b;
            // A morph changes size with its ratio, so the shape built for this ratio is measured
            // and the start bounds are only a fallback.
            if (p.character->kind == Character::Kind::Morph) {
                const ShapeChar *s = static_cast<const MorphChar *>(p.character)->shapeAt(p.ratio);
                b = s ? s->bounds : p.character->bounds;
            } else {
                b = boundsOf(p.character, memo, depth + 1);
            }
            if (!b.isNull() && !p.filters.empty()) {
                // What filters spread, at stage scale (in twips).
                const QMarginsF m = filterMargins(p.filters, 1.0);
                // The margins are in pixels, hence the factor 20, and are added after the matrix
                // so that the placement's scale does not stretch them.
                b = p.matrix.mapRect(b).marginsAdded(QMarginsF(m.left() * 20, m.top() * 20, m.right() * 20, m.bottom() * 20));
                r = r.united(b);
            } else if (!b.isNull()) {
                r = r.united(p.matrix.mapRect(b));
            }
        }
    }
    memo[c] = r;
    const_cast<Character *>(c)->bounds = r;
    return r;
}

// Counts the objects a sprite puts on stage, nested ones included. A sprite with 3 shapes placed
// twice gives 2 * (1 + 3) = 8. The memo computes a shared sprite once but still adds its count at
// each use.
qint64 Parser::countOf(const SpriteChar *s, std::map<const SpriteChar *, qint64> &memo, int depth)
{
    const auto it = memo.find(s);
    if (it != memo.end())
        return it->second;
    qint64 n = 0;
    if (depth < m_limits.maxSpriteDepth) {
        for (const Placement &p : s->displayList) {
            ++n;
            if (p.character
                && (p.character->kind == Character::Kind::Sprite || p.character->kind == Character::Kind::Button))
                n += countOf(static_cast<const SpriteChar *>(p.character), memo, depth + 1);
            if (n > m_limits.maxDisplayObjects)
                break;
        }
    }
    // Stops at one above the limit, enough for the caller's comparison. Without the cap, ten
    // placements nested twenty levels deep would come to 10^20 and overflow 64 bits.
    n = std::min(n, m_limits.maxDisplayObjects + 1);
    memo[s] = n;
    return n;
}

bool Parser::resolve(QString &error)
{
    for (auto &[id, cx] : m_buttonCxforms) {
        auto it = m_doc.dictionary.find(id);
        if (it != m_doc.dictionary.end() && it->second->kind == Character::Kind::Button)
            for (Placement &p : static_cast<SpriteChar *>(it->second.get())->displayList)
                p.cxform = cx;
    }
    // Links come first, because the cycle search, the counting and the bounds below all follow
    // p.character.
    resolveList(m_doc.root.displayList);
    for (SpriteChar *s : m_sprites)
        resolveList(s->displayList);

    // Break reference cycles between sprites (a sprite may name one defined later), so the tree is finite.
    std::set<const SpriteChar *> done, onStack;
    // Depth-first search with the current path in onStack. If A holds B and B holds A, the walk
    // from A clears B's placement of A and keeps A's placement of B.
    std::function<void(SpriteChar *, int)> visit = [&](SpriteChar *s, int depth) {
        if (done.count(s) || depth > m_limits.maxSpriteDepth + 1)
            return;
        onStack.insert(s);
        for (Placement &p : s->displayList) {
            if (!p.character
                || (p.character->kind != Character::Kind::Sprite && p.character->kind != Character::Kind::Button))
                continue;
            auto *child = static_cast<SpriteChar *>(const_cast<Character *>(p.character));
            if (onStack.count(child)) {
                p.character = nullptr;
                warn(QStringLiteral("sprite %1 contains itself").arg(child->id));
                continue;
            }
            visit(child, depth + 1);
        }
        // Taken off the path once its children are finished, so a sprite placed in two branches is
        // not mistaken for a cycle.
        onStack.erase(s);
        done.insert(s);
    };
    visit(&m_doc.root, 0);
    // Reaches sprites that are not on the stage, and those the depth test cut off, since each walk
    // starts again at depth 0.
    for (SpriteChar *s : m_sprites)
        visit(s, 0);

    std::map<const SpriteChar *, qint64> counts;
    m_doc.displayObjectCount = countOf(&m_doc.root, counts, 0);
    if (m_doc.displayObjectCount > m_limits.maxDisplayObjects) {
        error = QStringLiteral("frame 1 has more than %1 display objects").arg(m_limits.maxDisplayObjects);
        return false;
    }

    // Bitmaps used by clipped fills get an edge-padded copy (see padEdges).
    std::set<quint16> clampedIds;
    auto noteFill = [&](const FillStyle &f) {
        if (f.type == FillStyle::Bitmap && !f.repeat)
            clampedIds.insert(f.bitmapId);
    };
    auto noteShape = [&](const ShapeChar &shape) {
        for (const ShapeLayer &l : shape.layers) {
            for (const FillPath &f : l.fills)
                noteFill(f.style);
            for (const StrokePath &st : l.strokes)
                if (st.style.hasFill)
                    noteFill(st.style.fill);
        }
    };
    for (const auto &[id, c] : m_doc.dictionary) {
        if (c->kind == Character::Kind::Shape)
            noteShape(*static_cast<const ShapeChar *>(c.get()));
        else if (c->kind == Character::Kind::Morph)
            for (const auto &[ratio, shape] : static_cast<const MorphChar *>(c.get())->byRatio)
                noteShape(*shape);
    }
    for (quint16 id : clampedIds) {
        auto it = m_doc.dictionary.find(id);
        if (it != m_doc.dictionary.end() && it->second->kind == Character::Kind::Bitmap) {
            auto *b = static_cast<BitmapChar *>(it->second.get());
            // Done once per bitmap, as the set removes repeated ids. An id that names no bitmap is
            // skipped.
            b->clamped = padEdges(b->image);
        }
    }

    std::map<const Character *, QRectF> memo;
    // Sprites off the stage get their bounds too. The memo is shared with the root, which is
    // measured last.
    for (SpriteChar *sp : m_sprites)
        boundsOf(sp, memo, 0);
    m_doc.root.bounds = boundsOf(&m_doc.root, memo, 0);
    return true;
}

} // namespace

// Tests the file size before decompression, and the decompressor gets the limits as well. The
// document is attached to the result only after parsing succeeds, so a failed load returns its
// error and no half-built movie.
ParseResult parseSwf(const QByteArray &file, const MovieLimits &limits)
{
    ParseResult res;
    if (file.size() > limits.maxInputBytes) {
        res.error = QStringLiteral("file exceeds the limit of %1 bytes").arg(limits.maxInputBytes);
        return res;
    }
    SwfBody body;
    if (!decompressSwf(file, limits, body, res.error))
        return res;
    auto doc = std::make_unique<Document>();
    // Set before parsing, because parse() rejects version 0 and the shape and text readers depend
    // on the version.
    doc->version = body.version;
    Parser p(*doc, limits);
    if (!p.parse(body.body, res.error))
        return res;
    res.document = std::move(doc);
    return res;
}

} // namespace zeq::movie::swf
