#pragma once

#include <QString>

namespace zeq {

// Date and time formatting helpers.
class ZEQDateTime {
public:
    // The number's ordinary text form, with "0" in front when that text is shorter than two characters.
    [[nodiscard]] static QString formatDigit(double n);
    // Ordinary text form of a number: integers without a fraction, others in their shortest form.
    [[nodiscard]] static QString numberText(double n);
};

} // namespace zeq
