#pragma once

#include <QString>

namespace zeq {

// Input rules shared by the sign-up and profile forms.
struct AccountForm {
    static constexpr int PHONE_MAX = 10;
    // Only the digits 0 to 9, at most ten of them.
    [[nodiscard]] static QString filterPhone(const QString &typed)
    {
        QString out;
        for (const QChar c : typed)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && out.size() < PHONE_MAX)
                out.append(c);
        return out;
    }
};

} // namespace zeq
