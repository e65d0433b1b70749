/*
 * Applies colour transforms, clamping channels to 0..255, and folds two transforms into one.
 */
#include "swf/SwfTypes.h"

#include <algorithm>
#include <cmath>

namespace zeq::movie::swf {

Rgba CxForm::apply(Rgba c) const
{
    auto ch = [](float v, float m, float a) { return quint8(std::clamp(int(std::floor(v * m + a)), 0, 255)); };
    return Rgba{ch(c.r, mult[0], add[0]), ch(c.g, mult[1], add[1]), ch(c.b, mult[2], add[2]),
                ch(c.a, mult[3], add[3])};
}

CxForm CxForm::after(const CxForm &inner) const
{
    CxForm out;
    for (int i = 0; i < 4; ++i) {
        out.mult[size_t(i)] = mult[size_t(i)] * inner.mult[size_t(i)];
        // The inner offset is scaled too: 20 inside a transform of 0.5 and +10 becomes 0.5 * 20 +
        // 10 = 20.
        out.add[size_t(i)] = mult[size_t(i)] * inner.add[size_t(i)] + add[size_t(i)];
    }
    return out;
}

} // namespace zeq::movie::swf
