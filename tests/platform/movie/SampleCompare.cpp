/*
 * Reads the settings of a reference sample and counts the pixels in which two pictures differ.
 * readSample picks the viewport and the quality out of a sample's test.toml with regular
 * expressions. compareImages flattens both pictures onto one background colour, then walks them
 * row by row and, on request, paints a difference picture in the same pass. No state is kept
 * between calls.
 */
#include "SampleCompare.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace zeq::movie::test {

SampleInfo readSample(const QString &dir)
{
    SampleInfo s;
    s.dir = dir;
    s.name = QDir(dir).dirName();
    s.reference = dir + QStringLiteral("/output.expected.png");
    QFile f(dir + QStringLiteral("/test.toml"));
    // If the file can't be opened, the viewport stays invalid and lowQuality stays false.
    if (f.open(QIODevice::ReadOnly)) {
        const QString toml = QString::fromUtf8(f.readAll());
        // Width must come before height inside the same braces: { width = 550, height = 400 }
        // gives 550 x 400, the reverse order no match.
        const auto vp = QRegularExpression(QStringLiteral("viewport_dimensions\\s*=\\s*\\{[^}]*width\\s*=\\s*(\\d+)[^}]*"
                                                          "height\\s*=\\s*(\\d+)"))
                            .match(toml);
        if (vp.hasMatch())
            s.viewport = QSize(vp.captured(1).toInt(), vp.captured(2).toInt());
        s.lowQuality = QRegularExpression(QStringLiteral("quality\\s*=\\s*\"low\"")).match(toml).hasMatch();
    }
    return s;
}

namespace {

QImage over(const QImage &img, QColor bg, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(bg);
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

} // namespace

CompareResult compareImages(const QImage &a, const QImage &b, int tolerance, QColor background, QImage *diff)
{
    CompareResult r;
    // The larger extent on each axis: 100 x 80 against 90 x 120 is compared over 100 x 120.
    const QSize size(std::max(a.width(), b.width()), std::max(a.height(), b.height()));
    const QImage x = over(a, background, size);
    const QImage y = over(b, background, size);
    if (diff) {
        *diff = QImage(size, QImage::Format_RGB32);
        diff->fill(Qt::white);
    }
    // Widened before multiplying, so that the product is computed in 64 bits.
    r.total = qint64(size.width()) * size.height();
    for (int row = 0; row < size.height(); ++row) {
        // Reading a row as QRgb relies on the Format_RGB32 that over() gives both pictures.
        const auto *la = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *lb = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < size.width(); ++col) {
            // A pixel that one picture lacks counts as differing even where the other one happens
            // to match the background.
            const bool inside = col < a.width() && row < a.height() && col < b.width() && row < b.height();
            const int d = std::max({std::abs(qRed(la[col]) - qRed(lb[col])), std::abs(qGreen(la[col]) - qGreen(lb[col])),
                                    std::abs(qBlue(la[col]) - qBlue(lb[col]))});
            if (!inside || d > tolerance) {
                ++r.differing;
                if (diff)
                    diff->setPixel(col, row, qRgb(255, 0, 0));
            } else if (diff && d > 0) {
                // Tolerated differences show as blue tints: d = 5 gives g = 215, and from d = 32
                // on the pixel is pure blue.
                const int g = 255 - std::min(255, d * 8);
                diff->setPixel(col, row, qRgb(g, g, 255));
            }
        }
    }
    return r;
}

} // namespace zeq::movie::test
