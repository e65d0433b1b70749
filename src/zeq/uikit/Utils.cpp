/*
 * Stateless helpers for text, image pixels and one polygon; each builds a new value and leaves its
 * arguments alone. In the shown code the record filter folds its texts through trtoen(), while the
 * loading ring takes its clip shape from spinnerWedge() and its tint from changeImageColor().
 */
#include "Utils.h"

#include <QPainter>

#include <cmath>

namespace zeq {

QString Utils::parseFileNameFromURL(const QString &url)
{
    const qsizetype slash = url.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? url : url.mid(slash + 1);
}

QString Utils::uintToHex(quint32 value)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    // Takes the lowest four bits each round and puts their digit in front: 0x1A3 gives "3", "A3",
    // then "1A3". Zero never enters the loop.
    while (value > 0) {
        out.prepend(QLatin1Char(digits[value & 0xF]));
        value >>= 4;
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

QImage Utils::changeImageColor(const QImage &image, quint32 color)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    for (int y = 0; y < out.height(); ++y) {
        // The non-const scanLine() detaches shared pixels, so the caller's image stays unchanged
        // even when the conversion had nothing to do.
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = line[x];
            // Alpha is kept, and since no factor exceeds 1 the premultiplied channels stay at or
            // below it.
            line[x] = qRgba(qRed(p) * r / 255, qGreen(p) * g / 255, qBlue(p) * b / 255, qAlpha(p));
        }
    }
    return out;
}

QString Utils::trtoen(const QString &text)
{
    static const QString from = QStringLiteral("ışçüöğİŞÇÜÖĞ");
    static const QString to = QStringLiteral("iscuogISCUOG");
    QString out = text;
    for (QChar &c : out) {
        const qsizetype i = from.indexOf(c);
        if (i >= 0)
            c = to.at(i);
    }
    return out;
}

QImage Utils::combineTextures(const QImage &first, const QImage &second, double scale)
{
    QImage out(first.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, first);
    const double d = (first.width() - second.width()) / 2.0;
    QTransform t;
    // The translation is set before the scale, so points are scaled first and the offset itself is
    // not: widths 100 and 60 give a shift of 20 at any scale.
    t.translate(d, d);
    if (scale != 1)
        t.scale(scale, scale);
    p.setTransform(t);
    p.drawImage(0, 0, second);
    return out;
}

QPolygonF Utils::spinnerWedge(double value, double radius)
{
    QPolygonF polygon;
    polygon << QPointF(radius, radius);
    // A square with its corners this far from the centre has sides that just touch the circle of
    // the given radius, so straight edges never cut into it.
    const double R = radius / std::cos(M_PI / 4);
    const double a0 = M_PI / 2;
    const int n = int(std::floor(value * 4));
    for (int k = 0; k <= n; ++k) {
        const double a = a0 + k * M_PI / 2;
        polygon << QPointF(radius + R * std::cos(a), radius + R * std::sin(a));
    }
    // The last, partial quarter: 0.775 * 4 = 3.1 gives corners 0 to 3 and then a point 279 degrees
    // on from the start. A whole number of quarters already ends on a corner.
    if (value * 4 != std::floor(value * 4)) {
        const double a = a0 + value * 2 * M_PI;
        polygon << QPointF(radius + R * std::cos(a), radius + R * std::sin(a));
    }
    return polygon;
}

} // namespace zeq
