#pragma once

#include "app/exam/ExamRecord.h"

#include <QColor>
#include <QMetaType>
#include <QString>

namespace zeq {

// One row of the exam list as its row renderer shows it, with the state look the exam pop-up shares.
struct ExamRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(int status MEMBER status)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QColor stateColor MEMBER stateColor)
    Q_PROPERTY(bool user_status MEMBER userStatus)
    Q_PROPERTY(QString spoken MEMBER spoken)
public:
    static constexpr quint32 RED = 0xD32F2F;
    static constexpr quint32 GREEN = 0x4CAF50;
    static constexpr quint32 BLUE = 0x0277BD;

    QString name;
    QString description;
    QString duration;
    int status = ExamRecord::TimeOver;
    QString icon;
    QColor stateColor;
    bool userStatus = false;
    // What a screen reader says for the row (spokenOf).
    QString spoken;
    ExamRecord record;

    [[nodiscard]] static ExamRow from(const ExamRecord &exam);

    // Red when the time is over, green when open, blue when not started.
    [[nodiscard]] static QColor stateColorOf(int status);
    [[nodiscard]] static QString stateIconOf(int status);
    // The state the icon's colour shows, in words.
    [[nodiscard]] static QString stateWordsOf(int status);
    // The row as one spoken line: the name, the state in words (and the tick's "taken"), the
    // description's lines and the duration, separated by commas.
    [[nodiscard]] static QString spokenOf(const ExamRow &row);
    // "Toplam Katılım : N", then the unlimited line, then the dates or the infinite text.
    [[nodiscard]] static QString descriptionOf(const ExamRecord &exam);
    // "N dk" for a fixed duration, otherwise the server's description.
    [[nodiscard]] static QString durationOf(const ExamRecord &exam);
    // A number as the rows show it: whole numbers without a fraction or an exponent.
    [[nodiscard]] static QString numberText(double value);
    // The pop-ups' date lines: the start (or the infinite text) and the end (none for an infinite exam).
    [[nodiscard]] static QString startTextOf(const ExamRecord &exam);
    [[nodiscard]] static QString endTextOf(const ExamRecord &exam);
    // "N yanlış 1 doğruyu götürür." style net rule, or the no-penalty text for 0.
    [[nodiscard]] static QString netRuleOf(int calc);
};

} // namespace zeq

Q_DECLARE_METATYPE(zeq::ExamRow)
