// Requests per second for the exam page and the temporary answer, with 1 and 32 concurrent keep-alive
// clients on loopback against an in-process demo server with a seeded database.

#include "DemoServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kClients = 32;
constexpr int kExam = 5; // no dates and no duration: an attempt never runs out during a long run

struct Session {
    std::string id;
    std::string token;
};

// main and prepareSessions fill the port, sessions and questions before the benchmarks start; the
// benchmark threads then only read them, without a lock. The refusal count changes during the run,
// hence the atomic.
int g_port = 0;
std::vector<Session> g_sessions;
std::vector<std::string> g_questions;
std::atomic<long> g_refused{0};

// Builds a form body. Values are percent-encoded as UTF-8, so a & or = inside one cannot split the
// field; names go in as they stand. The pairs offset 0 and branch -1 give offset=0&branch=-1.
std::string encode(std::initializer_list<std::pair<const char *, std::string>> fields)
{
    std::string out;
    for (const auto &[name, value] : fields) {
        if (!out.empty())
            out += '&';
        out += name;
        out += '=';
        out += QUrl::toPercentEncoding(QString::fromStdString(value)).toStdString();
    }
    return out;
}

// A failed request is reported and gives an empty object, as does a body that is not a JSON
// object. The benchmarks then read status as false, so transport failures count as refusals too.
QJsonObject post(httplib::Client &client, const char *process, const std::string &body)
{
    const std::string target = std::string("/api.php?ver=1.0.0&os=android&process=") + process;
    const auto started = std::chrono::steady_clock::now();
    const auto res = client.Post(target.c_str(), body, "application/x-www-form-urlencoded");
    if (!res) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        std::fprintf(stderr, "request failed after %lld ms: %s\n", static_cast<long long>(ms.count()),
                     httplib::to_string(res.error()).c_str());
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromStdString(res->body)).object();
}

// Needs the server already serving. Each account is created, logged in and joined to the exam in
// that order, since joining sends the id and token from the login.
void prepareSessions()
{
    httplib::Client client("127.0.0.1", g_port);
    const std::string digest =
        QCryptographicHash::hash("yuk-testi", QCryptographicHash::Sha256).toHex().toStdString();
    for (int i = 0; i < kClients; ++i) {
        const std::string mail = "yuk" + std::to_string(i) + "@ornek.com";
        post(client, "user_create",
             encode({{"name", "Yük Testi"}, {"mail", mail}, {"phone", "5550000000"}, {"password", digest}}));
        const QJsonObject login = post(client, "user_login", encode({{"mail", mail}, {"password", digest}}));
        Session s{std::to_string(login.value(QStringLiteral("id")).toInteger()),
                  login.value(QStringLiteral("token")).toString().toStdString()};
        post(client, "exam_join",
             encode({{"id", s.id}, {"token", s.token}, {"examID", std::to_string(kExam)}}));
        g_sessions.push_back(s);
    }
    const QJsonObject questions = post(
        client, "exam_question",
        encode(
            {{"id", g_sessions[0].id}, {"token", g_sessions[0].token}, {"examID", std::to_string(kExam)}}));
    // One list serves all threads; it must not be empty, as the answer benchmark takes a remainder
    // by its size.
    for (const auto &q : questions.value(QStringLiteral("questions")).toArray())
        g_questions.push_back(std::to_string(q.toObject().value(QStringLiteral("id")).toInteger()));
}

void BM_ExamData(benchmark::State &state)
{
    // The function runs once per thread, so each thread has a client of its own.
    httplib::Client client("127.0.0.1", g_port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // With 32 threads, indexes 0 to 31 each get their own account; the single-threaded run uses
    // account 0.
    const Session &s = g_sessions[static_cast<std::size_t>(state.thread_index()) % g_sessions.size()];
    // Built once outside the loop, which keeps the encoding out of the timing.
    const std::string body =
        encode({{"id", s.id}, {"token", s.token}, {"offset", "0"}, {"branch", "-1"}, {"type", "-1"}});
    for (auto _ : state) {
        const QJsonObject reply = post(client, "exam_data", body);
        if (!reply.value(QStringLiteral("status")).toBool())
            ++g_refused;
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ExamSaveTempAnswer(benchmark::State &state)
{
    httplib::Client client("127.0.0.1", g_port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const Session &s = g_sessions[static_cast<std::size_t>(state.thread_index()) % g_sessions.size()];
    static const char *kAnswers[] = {"A", "B", "C", "D", "E", ""};
    std::size_t n = 0;
    for (auto _ : state) {
        // n starts at 0 in each thread and steps question and answer together: with 4 questions, n
        // = 7 takes question 3 and answer B.
        const std::string body = encode({{"id", s.id},
                                         {"token", s.token},
                                         {"exam_id", std::to_string(kExam)},
                                         {"question_id", g_questions[n % g_questions.size()]},
                                         {"answer", kAnswers[n % 6]}});
        ++n;
        const QJsonObject reply = post(client, "exam_save_temp_answer", body);
        // The old count is compared, so only the refusals that find 0, 1 or 2 are printed. An
        // accepted reply stops at the first test and leaves the count alone. The count is shared
        // by both benchmarks and all threads.
        if (!reply.value(QStringLiteral("status")).toBool() && g_refused++ < 3)
            std::fprintf(stderr, "refused: %s\n",
                         qPrintable(reply.value(QStringLiteral("error_message")).toString()));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ExamData)->Threads(1)->Threads(kClients)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ExamSaveTempAnswer)->Threads(1)->Threads(kClients)->UseRealTime()->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    zeq::server::ServerOptions options;
    options.dbPath = dir.filePath(QStringLiteral("bench.db")).toStdString();
    options.mediaDir = dir.filePath(QStringLiteral("media")).toStdString();
    options.hashIterations = 1000; // sign-ups of the load users only; logins are not measured
    options.workerThreads = 48;
    zeq::server::DemoServer server(options);
    g_port = server.start();
    std::thread serving([&] { server.run(); });
    prepareSessions();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("refused replies: %ld\n", g_refused.load());

    // join() waits for run() to return, so the server is told to stop first. Both must happen
    // before server and dir are destroyed.
    server.stop();
    serving.join();
    return 0;
}
