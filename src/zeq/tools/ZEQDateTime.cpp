#include "ZEQDateTime.h"

#include <cmath>

namespace zeq {

QString ZEQDateTime::numberText(double n)
{
    // The finite and size checks keep the cast within qint64 range. The cast also turns -0.0 into
    // "0".
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e15)
        return QString::number(static_cast<qint64>(n));
    return QString::number(n, 'g', 15);
}

QString ZEQDateTime::formatDigit(double n)
{
    const QString text = numberText(n);
    // 7 becomes "07", while "12" and "-5" already have two characters.
    return text.size() < 2 ? QLatin1Char('0') + text : text;
}

} // namespace zeq
