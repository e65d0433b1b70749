#pragma once

#include "MovieLimits.h"
#include "swf/SwfShape.h"
#include "swf/SwfTypes.h"

#include <QByteArray>
#include <QStringList>

#include <map>
#include <memory>
#include <unordered_map>

namespace zeq::movie::swf {

// An embedded (or device) font as DefineFont 1-3 and DefineFontInfo describe it.
struct Font {
    quint16 id = 0;
    QString name;
    bool bold = false;
    bool italic = false;
    bool hasLayout = false;
    double emSize = 1024;  // glyph units per EM: 1024, or 20480 for DefineFont3
    double ascent = 0, descent = 0, leading = 0;  // glyph units
    std::vector<QPainterPath> glyphs;              // glyph units, y down, baseline at 0
    std::vector<quint16> codes;
    std::vector<double> advances;                  // glyph units
    std::unordered_map<quint32, double> kerning;   // (left << 16 | right) -> adjustment, glyph units
    std::unordered_map<quint16, int> glyphByCode;

    [[nodiscard]] int glyphFor(uint code) const
    {
        const auto it = glyphByCode.find(quint16(code));
        return it == glyphByCode.end() ? -1 : it->second;
    }
    void indexCodes()
    {
        glyphByCode.clear();
        for (size_t i = 0; i < codes.size(); ++i)
            glyphByCode.emplace(codes[i], int(i));
    }
};

struct FontChar : Character {
    FontChar() : Character(Kind::Font) {}
    Font font;
};

// A morph shape: its start and end forms, and the shapes built for every ratio frame 1 places it at.
struct MorphChar : Character {
    MorphChar() : Character(Kind::Morph) {}
    ShapeRecords start;  // tables hold the start styles
    std::vector<ShapeRecord> endRecords;
    std::vector<FillStyle> endFills;
    std::vector<LineStyle> endLines;
    QRectF startBounds, endBounds;
    std::map<quint16, std::unique_ptr<ShapeChar>> byRatio;

    [[nodiscard]] const ShapeChar *shapeAt(quint16 ratio) const
    {
        const auto it = byRatio.find(ratio);
        return it == byRatio.end() ? nullptr : it->second.get();
    }
};

// Everything frame 1 of an SWF needs, immutable once parsed.
struct Document {
    int version = 0;
    QRectF frame;  // twips
    double frameRate = 0;
    int frameCount = 0;
    bool hasBackground = false;
    Rgba background{255, 255, 255, 255};
    bool usesAs3 = false;
    std::unordered_map<quint16, std::unique_ptr<Character>> dictionary;
    SpriteChar root;
    QStringList warnings;
    qint64 displayObjectCount = 0;

    [[nodiscard]] const Character *character(quint16 id) const
    {
        const auto it = dictionary.find(id);
        return it == dictionary.end() ? nullptr : it->second.get();
    }
};

struct ParseResult {
    std::unique_ptr<Document> document;
    QString error;
};

// Parses an SWF file (any compression) up to the end of frame 1. Never runs or interprets scripts.
[[nodiscard]] ParseResult parseSwf(const QByteArray &file, const MovieLimits &limits);

} // namespace zeq::movie::swf
