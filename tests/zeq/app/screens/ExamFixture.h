#pragma once

#include "ScreenFixture.h"
#include "app/consts/Server.h"
#include "app/tools/User.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zeq::test {

// Exam records and replies as the publisher's server sends them, and a signed-in user whose filter
// lists come from their own path (so they never take a reply meant for a page).
struct ExamFixture : ScreenFixture {
    void setUpExams()
    {
        setUp();
        User::id = QStringLiteral("7");
        User::token = QStringLiteral("tok-7");
        Server::FILTER_LIST = server->url(QStringLiteral("/filters"));
        server->route(QStringLiteral("/filters"), reply({{"status", false}}));
    }

    [[nodiscard]] static QJsonObject exam(int id, const QString &name, int status = 1)
    {
        return {{"id", id},
                {"name", name},
                {"total_user", 12},
                {"status", status},
                {"user_status", false},
                {"infinite", false},
                {"start_date", "01.02.2026"},
                {"start_time", "10:00"},
                {"end_date", "03.02.2026"},
                {"end_time", "18:30"},
                {"unlimited", false},
                {"is_duration", true},
                {"duration", 40},
                {"result_type", 2},
                {"calc", 4}};
    }
    [[nodiscard]] static ScriptedServer::Reply page(const QJsonArray &exams, int delayMs = 0)
    {
        return reply({{"status", true}, {"exams", exams}}, delayMs);
    }
    [[nodiscard]] static QJsonArray exams(int from, int count)
    {
        QJsonArray out;
        for (int i = from; i < from + count; ++i)
            out.append(exam(i, QStringLiteral("Deneme %1").arg(i)));
        return out;
    }
    // The requests that reached the API (the filter lists and downloads left out).
    [[nodiscard]] QList<ScriptedServer::Request> apiRequests() const
    {
        QList<ScriptedServer::Request> out;
        for (const ScriptedServer::Request &r : server->requests())
            if (r.path == QStringLiteral("/api.php"))
                out.append(r);
        return out;
    }
    [[nodiscard]] int apiCount() const { return int(apiRequests().size()); }
};

} // namespace zeq::test

Q_DECLARE_METATYPE(zeq::test::ScriptedServer::Reply)
