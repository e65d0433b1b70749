#pragma once

#include "app/tools/RecordReader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace zeq {

// One exam as the server lists it (exam list, results list); read once, never changed.
struct ExamRecord {
    // The exam's time window.
    enum State { TimeOver = 0, Open = 1, NotStarted = 2 };

    QJsonValue id; // number or text, sent back as received
    QString name;
    double totalUser = 0;
    int status = TimeOver;
    bool userStatus = false;
    bool infinite = false;
    QString infiniteDescription;
    QString startDate, startTime, endDate, endTime;
    bool unlimited = false;
    QString unlimitedDescription;
    bool isDuration = false;
    double duration = 0; // minutes
    QString durationDescription;
    int resultType = 0; // 1 window end, 2 at once, 3 announced by the publisher; 0 when not sent
    int calc = 0;
    // Results list only.
    QString joinedTime;
    std::optional<int> resultStatus;
    // The record as received, unknown fields included, for whoever it is passed on to.
    QJsonObject source;

    [[nodiscard]] QString idText() const { return RecordReader::idText(id); }

    [[nodiscard]] static ReadResult<ExamRecord> fromJson(const QJsonValue &value);
    // The `exams` array of an exam page reply; a page with no records is valid, one bad record is not.
    [[nodiscard]] static ReadResult<QList<ExamRecord>> listFromReply(const QJsonObject &reply);
};

} // namespace zeq
