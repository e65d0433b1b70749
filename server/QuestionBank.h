#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zeq::server {

// One question of the seeded demo content: its text, the option texts shown in the movie and the correct
// letter.
struct BankQuestion {
    QString text;
    QStringList choices;
    QString answer;
};

// The Turkish questions the seed spreads over the demo exams.
[[nodiscard]] const std::vector<BankQuestion> &questionBank();

} // namespace zeq::server
