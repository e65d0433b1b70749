#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace zeq {

// The contrast of text on its ground as WCAG 2.1 measures it (AA: 4.5 : 1 for running text, 3 : 1 for
// large text, 24 px and up or 18.66 px bold), and the pairs of the publisher's accent the kit draws.
struct TextContrast {
    static constexpr double MINIMUM = 4.5;
    static constexpr double MINIMUM_LARGE = 3.0;

    // A text colour on a ground, with the least ratio it needs.
    struct Pair {
        QString what;
        QColor text;
        QColor ground;
        double minimum = MINIMUM;
    };

    // Relative luminance, 0 (black) to 1 (white); the alpha is not looked at.
    [[nodiscard]] static double luminance(const QColor &color);
    // From 1 (the same) to 21 (black and white); a translucent text is laid over the ground first.
    [[nodiscard]] static double ratio(const QColor &text, const QColor &ground);
    // Of the two, the text colour that reads better on the ground.
    [[nodiscard]] static QColor readableOn(const QColor &ground, const QColor &dark, const QColor &light);

    // The texts the kit and the screens draw on the accent and in it: the light captions on the accent
    // bands and buttons and on the account screens' gradient (accentTop to accent), and the accent
    // names and labels on the light grounds.
    [[nodiscard]] static QList<Pair> accentPairs(const QColor &accent, const QColor &accentTop);
    // The pairs below their minimum, each as "0xE0E0E0 on 0x8AB4F8 (what): 1.9 : 1, needs 4.5".
    [[nodiscard]] static QStringList shortfalls(const QList<Pair> &pairs);
};

} // namespace zeq
