#pragma once

#include "app/tools/RecordReader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace zeq::movie {
class Movie;
}

namespace zeq {

// One question of an exam or a review, as the test screen is given it.
struct QuestionRecord {
    QJsonValue id;      // number or text, sent back as received
    QString serverName; // the movie's address
    // As received: the correct option's text (review) and the chosen option's text; kept for the
    // record passed on whole, the positions below are what the screen works with.
    QJsonValue answerSent, selectedSent;
    // Positions in the test data's options; -1 when absent or not among them.
    int answer = -1;
    int selectedAnswerIndex = -1;
    QJsonObject solution; // review: the solution record, empty when the question has none
    bool hasSolution = false;
    QJsonValue subject; // review: present when learning outcomes exist
    // The loaded movie, set once the download has decoded it; shared, never decoded again.
    std::shared_ptr<const movie::Movie> swf;
    // The record as received, unknown fields included.
    QJsonObject source;

    [[nodiscard]] QString idText() const { return RecordReader::idText(id); }
    [[nodiscard]] bool hasSubject() const { return !subject.isUndefined() && !subject.isNull(); }
    // Turns the received answer texts into positions in `options` (exact match).
    void resolveAnswers(const QStringList &options);

    [[nodiscard]] static ReadResult<QuestionRecord> fromJson(const QJsonValue &value, qsizetype index = 0);
    // The `questions` of a reply: missing, not an array or empty is invalid, as is any bad record.
    [[nodiscard]] static ReadResult<QList<QuestionRecord>> listFromReply(const QJsonObject &reply);
    // The position of `text` in `options`, -1 when it is not a text or not among them.
    [[nodiscard]] static int positionIn(const QJsonValue &text, const QStringList &options);
};

} // namespace zeq
