#pragma once

#include "ExamRecord.h"
#include "QuestionRecord.h"
#include "app/tools/RecordReader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace zeq {

// What the test screen is given for one exam (test mode) or one finished exam (review mode).
struct TestData {
    QJsonValue id; // the exam's identifier, as received
    QString name;
    double totalUser = 0;
    QList<QuestionRecord> questions; // server order, at least one
    QStringList options;             // one answer button each, in this order
    bool isDuration = false;
    double realDuration = 0; // minutes
    bool preview = false;    // review mode
    bool showAnswer = false;
    // Fields carried along unread (result_type, start_date_time, infinite, and any the server adds).
    QJsonObject carried;

    [[nodiscard]] QString idText() const { return RecordReader::idText(id); }

    // Joining, step one: the questions reply starts the test data (questions and total_user).
    [[nodiscard]] static ReadResult<TestData> fromQuestionsReply(const QJsonObject &reply);
    // Joining, last step: the exam record and the join reply complete it and the answers are resolved
    // against the options. Returns the reason when the reply cannot be used, else an empty text.
    [[nodiscard]] QString completeWithJoin(const ExamRecord &exam, const QJsonObject &joinReply);
    // Review: the result reply gives options and total_user, the questions-and-answers reply the rest.
    [[nodiscard]] static ReadResult<TestData>
    forReview(const ExamRecord &exam, const QJsonObject &resultReply, const QJsonObject &questionsReply);
    // A whole test data record; answers are resolved against its options.
    [[nodiscard]] static ReadResult<TestData> fromJson(const QJsonValue &value);
    // The record passed on whole: every carried and unknown field, questions as received with their
    // current choice (movies stay with the records).
    [[nodiscard]] QJsonObject toJson() const;

    // The answer sheet (answerJSON): every question in order with its chosen option's text or "".
    [[nodiscard]] QString answerSheet() const;
    // The chosen option's text of one question, "" for none.
    [[nodiscard]] QString chosenText(const QuestionRecord &question) const;

private:
    void resolveAnswers();
};

} // namespace zeq
