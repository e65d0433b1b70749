#pragma once

#include "swf/SwfReader.h"
#include "swf/SwfTypes.h"

namespace zeq::movie::swf {

// A shape's records with absolute coordinates (twips), kept so that morph shapes can be interpolated.
struct ShapeRecord {
    enum Kind : quint8 { Style, Line, Curve };
    Kind kind = Style;
    // Style change
    bool hasMove = false, hasFill0 = false, hasFill1 = false, hasLine = false, hasNewStyles = false;
    quint32 fill0 = 0, fill1 = 0, line = 0;
    // Move target, or edge end point; curves also have a control point.
    qint64 x = 0, y = 0;
    qint64 cx = 0, cy = 0;
};

struct StyleTable {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

struct ShapeRecords {
    std::vector<StyleTable> tables;  // [0] the initial styles, then one per NewStyles record
    std::vector<ShapeRecord> records;
};

struct ShapeParseContext {
    int shapeVersion = 1;  // 1..4 (DefineShape .. DefineShape4); 3 means RGBA colours
    int swfVersion = 10;
    qint64 *recordBudget = nullptr;  // decremented per record; parsing stops at 0
};

bool readFillStyles(Reader &r, const ShapeParseContext &ctx, std::vector<FillStyle> &out);
bool readLineStyles(Reader &r, const ShapeParseContext &ctx, std::vector<LineStyle> &out);
FillStyle readFillStyle(Reader &r, const ShapeParseContext &ctx);
// Reads NumFillBits/NumLineBits and the records up to the end record. `tables` must hold the initial table.
bool readShapeRecords(Reader &r, const ShapeParseContext &ctx, ShapeRecords &out, bool stylesAllowed = true);
void readGradient(Reader &r, const ShapeParseContext &ctx, Gradient &g, bool rgba);

// Turns records into closed fill contours (per fill style, fill0 edges reversed) and stroke paths.
std::vector<ShapeLayer> buildShapeLayers(const ShapeRecords &shape, bool windingFill);
// Union of the layer paths' bounds, strokes widened by half their width.
QRectF layersBounds(const std::vector<ShapeLayer> &layers);

} // namespace zeq::movie::swf
