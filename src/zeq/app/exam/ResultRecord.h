#pragma once

#include "app/tools/RecordReader.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zeq {

// The result of one finished exam as the result reply gives it; numbers are kept as the texts to
// show, exactly as sent (the server computes the net, the app does no arithmetic).
struct ResultRecord {
    bool isRank = false;
    QString sira;
    QString totalUser;
    bool isUserResult = false;
    QString correct, wrong, empty, net; // d, y, b, n of exam_result
    bool isRating = false;
    QStringList topUsers; // the `text` of each top_users element, best first
    // The reply as received, for the review (its options and total_user).
    QJsonObject source;

    // A section's fields are required only when its flag is on; a present field of the wrong type
    // makes the record invalid either way.
    [[nodiscard]] static ReadResult<ResultRecord> fromReply(const QJsonObject &reply);
};

} // namespace zeq
