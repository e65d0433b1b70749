// A journal of 14,000 unsent answers (under its 1 MB cap) resumed at a sign-in against a loopback server on a
// thread of its own: the time until every answer is confirmed and the longest stall of the UI thread
// meanwhile (goal: none over 100 ms, so the exam list still shows at once).

#include "BenchMain.h"
#include "ServerThread.h"
#include "StallMeter.h"
#include "ScriptedServer.h"
#include "app/consts/Server.h"
#include "app/exam/AnswerOutbox.h"
#include "app/tools/User.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>


using namespace zeq;

namespace {

void BM_ResumeLargeJournal(benchmark::State &state)
{
    const int count = int(state.range(0));
    bench::ServerThread server([](test::ScriptedServer &s) {
        s.setDefault(test::ScriptedServer::json(R"({"status":true})"));
        return s.url(QStringLiteral("/api.php?process=exam_save_temp_answer"));
    });
    Server::EXAM_SAVE_TEMP_ANSWER = server.base();
    User::id = QStringLiteral("7");
    User::token = QStringLiteral("bench-token");
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("answer-outbox.json"));
        {
            QByteArray bytes = "{\"entries\":[";
            for (int i = 0; i < count; ++i)
                bytes += QByteArray(i ? "," : "") + "{\"user\":\"7\",\"exam\":\"" + QByteArray::number(1 + i / 100) +
                         "\",\"question\":\"" + QByteArray::number(i) + "\",\"answer\":\"A\"}";
            bytes += "]}";
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            state.counters["journal_kb"] = double(bytes.size()) / 1024;
        }
        state.ResumeTiming();
        bench::StallMeter stall;
        stall.start();
        AnswerOutbox outbox(path);
        int done = 0;
        QObject::connect(&outbox, &AnswerOutbox::confirmed, [&] { ++done; });
        outbox.resume();
        QElapsedTimer clock;
        clock.start();
        while (done < count && clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.counters["stall_ms"] = stall.stopMs();
        state.counters["confirmed"] = done;
    }
}
BENCHMARK(BM_ResumeLargeJournal)->Arg(14000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks(argc, argv);
}
