#pragma once

#include <QImage>
#include <QPolygonF>
#include <QString>

namespace zeq {

// Small helpers every screen uses: file names from addresses, hex digits, tinting, Turkish folding.
class Utils {
public:
    // The text after the last "/" (the whole text without one; empty when it ends in "/").
    [[nodiscard]] static QString parseFileNameFromURL(const QString &url);
    // Upper-case hex digits without prefix or leading zeros; 0 gives "0".
    [[nodiscard]] static QString uintToHex(quint32 value);
    // Each texel's RGB multiplied by the colour's components: a white icon becomes that colour.
    [[nodiscard]] static QImage changeImageColor(const QImage &image, quint32 color);
    // The twelve Turkish letters folded to ASCII; everything else unchanged.
    [[nodiscard]] static QString trtoen(const QString &text);
    // An image of the first one's size: the first at the origin, the second scaled (when not 1) and
    // then moved right and down by half the width difference on both axes.
    [[nodiscard]] static QImage combineTextures(const QImage &first, const QImage &second, double scale = 1);
    // The spinner's mask wedge for an arc value, centred at (r, r).
    [[nodiscard]] static QPolygonF spinnerWedge(double value, double radius);
};

} // namespace zeq
