/*
 * Builds two JSON objects in memory, one record of an exam list and one complete result reply, so
 * that a test passes just the fields it varies and gets fixed values for the rest.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace zeq::test {

// Small records of the results list and the result reply, as the server sends them.
inline QJsonObject resultExam(int id, const QString &name, int resultStatus = 0)
{
    return {{"id", id},
            {"name", name},
            {"total_user", 120},
            {"status", 0},
            {"user_status", true},
            {"infinite", false},
            {"start_date", "01.12.2026"},
            {"start_time", "10:00"},
            {"end_date", "02.12.2026"},
            {"end_time", "12:00"},
            {"is_duration", true},
            {"duration", 135},
            {"result_type", 1},
            {"calc", 4},
            {"joined_time", "Katılım : 01.12.2026 10:05"},
            {"result_status", resultStatus}};
}

inline QJsonObject resultReply(bool rank = true, bool counts = true, bool rating = true)
{
    // Each flag changes its own field and nothing else: with rank false the reply still carries
    // "sira" 3, and with rating false it still carries both top users. A reader that looks for the
    // data instead of the flag is therefore found out.
    return {{"status", true},
            {"is_rank", rank},
            {"sira", 3},
            {"total_user", 14},
            {"is_user_result", counts},
            {"exam_result", QJsonObject{{"d", 12}, {"y", 3}, {"b", 5}, {"n", 9.25}}},
            {"is_rating", rating},
            {"top_users", QJsonArray{QJsonObject{{"text", "1. Ayşe Kaya - 38.75"}},
                                     QJsonObject{{"text", "2. Deniz Yılmaz - 36"}}}},
            {"options", QJsonArray{"A", "B", "C", "D", "E"}}};
}

} // namespace zeq::test
