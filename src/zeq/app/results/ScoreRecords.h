#pragma once

#include "app/tools/RecordReader.h"

#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

namespace zeq {

// An exam type of the score systems list; `id` goes back as the form's text.
struct ExamType {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString id;
    QString name;
};

// One exam a group offers; `id` goes back as an integer.
struct GroupExam {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    qint64 id = 0;
    QString name;
};

// One group of exams related to an exam type, as the server lists it.
struct ExamGroup {
    qint64 id = 0;
    QString prompt;
    bool enabled = false;
    QString info;
    QList<GroupExam> exams;
};

// A calculation made before; `cover` is empty unless it passed the address check.
struct PastScore {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QUrl cover MEMBER cover)
public:
    QString id;
    QString name;
    QUrl cover;
};

// A computed score as the popup shows it: headline, main text, second text.
struct Score {
    QString name;
    QString text1;
    QString text2;
};

// Reads the score calculation replies into records; a reply that lacks a list, or whose elements
// lack an identifier or carry a field of the wrong type, reads as invalid with the reason.
class ScoreRecords {
public:
    [[nodiscard]] static ReadResult<QList<ExamType>> types(const QJsonObject &reply);
    [[nodiscard]] static ReadResult<QList<ExamGroup>> groups(const QJsonObject &reply);
    [[nodiscard]] static ReadResult<QList<PastScore>> history(const QJsonObject &reply);
    [[nodiscard]] static ReadResult<Score> score(const QJsonObject &reply);

    // A whole number, or a text holding one ("12"); nothing for anything else.
    [[nodiscard]] static std::optional<qint64> wholeNumber(const QJsonValue &value);
    // A text, or a number written as the server sent it (no float noise); nothing for other types.
    [[nodiscard]] static std::optional<QString> shownText(const QJsonValue &value);
};

} // namespace zeq
