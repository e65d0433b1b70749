#pragma once

#include "QuestionBank.h"

#include <QByteArray>
#include <QString>

namespace zeq::server {

// Draws the demo's SWF movies with the project's SWF writer: shapes, gradients, a bitmap and text whose
// glyphs are outlines of a system font, so the movies look the same on every device.
class SwfMedia {
public:
    // A question page, 800 points wide: number, text, lettered options.
    [[nodiscard]] static QByteArray questionMovie(int number, const BankQuestion &question, int optionCount);
    // A worked solution of a question, larger than a phone screen so that zooming pays off.
    [[nodiscard]] static QByteArray solutionMovie(const BankQuestion &question);
    // A background board of a drawn lesson, 800 × 600, ruled by `style` ("grid" or "lines").
    [[nodiscard]] static QByteArray lessonBoard(const QString &title, const QString &style);
};

} // namespace zeq::server
