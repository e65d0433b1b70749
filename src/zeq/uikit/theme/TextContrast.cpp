/*
 * Measures how well text stands out from its ground and lists the colour pairs that fall short. A
 * ratio lays translucent text over the ground, takes the luminance of both colours from their
 * linearised channels and divides the lighter by the darker. The accent pairs are built from two
 * accent colours and the base theme's whites in the form the shortfall check takes, and the choice
 * between a dark and a light text rests on the same ratio. Nothing is kept between calls, so they
 * may come in any order.
 */
#include "TextContrast.h"

#include "ZEQBaseTheme.h"

#include <algorithm>
#include <cmath>

namespace zeq {

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QString hex(const QColor &color)
{
    // Only the digits are upper-cased, so the prefix keeps its small x: "#e0e0e0" becomes
    // "0xE0E0E0".
    return QStringLiteral("0x") + color.name(QColor::HexRgb).mid(1).toUpper();
}

} // namespace

double TextContrast::luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double TextContrast::ratio(const QColor &text, const QColor &ground)
{
    QColor shown = text.toRgb();
    if (shown.alphaF() < 1) {
        const QColor under = ground.toRgb();
        const double a = shown.alphaF();
        shown = QColor::fromRgbF(float(shown.redF() * a + under.redF() * (1 - a)),
                                 float(shown.greenF() * a + under.greenF() * (1 - a)),
                                 float(shown.blueF() * a + under.blueF() * (1 - a)));
    }
    const double a = luminance(shown);
    const double b = luminance(ground);
    // Taking the larger over the smaller makes the order of the colours irrelevant, and 0.05 keeps
    // the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor TextContrast::readableOn(const QColor &ground, const QColor &dark, const QColor &light)
{
    return ratio(dark, ground) >= ratio(light, ground) ? dark : light;
}

QList<TextContrast::Pair> TextContrast::accentPairs(const QColor &accent, const QColor &accentTop)
{
    const QColor white = ZEQBaseTheme::white();
    const QColor whiteDark = ZEQBaseTheme::whiteDark();
    return {
        {QStringLiteral("captions on the accent"), white, accent},
        {QStringLiteral("light captions and prompts on the accent"), whiteDark, accent},
        {QStringLiteral("titles on the gradient's top"), white, accentTop},
        {QStringLiteral("light captions on the gradient's top"), whiteDark, accentTop},
        {QStringLiteral("accent names on white"), accent, ZEQBaseTheme::whiteLight()},
    };
}

QStringList TextContrast::shortfalls(const QList<Pair> &pairs)
{
    QStringList out;
    for (const Pair &pair : pairs) {
        const double r = ratio(pair.text, pair.ground);
        // A ratio equal to the minimum passes. The printed ratio is rounded down, so 4.499 shows
        // as 4.49 and not as a puzzling "4.50, needs 4.5".
        if (r < pair.minimum)
            out << QStringLiteral("%1 on %2 (%3): %4 : 1, needs %5")
                       .arg(hex(pair.text), hex(pair.ground), pair.what)
                       .arg(std::floor(r * 100) / 100, 0, 'f', 2)
                       .arg(pair.minimum, 0, 'g', 3);
    }
    return out;
}

} // namespace zeq
