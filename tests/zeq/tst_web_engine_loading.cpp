// The web engine is loaded with the first web exam page, not at launch: zeqapp against the demo
// server's publisher.json (web exams on) lists what it has mapped at exit. At home no library of the
// web engine, its web channel or Qt WebView is mapped (nor Qt Svg, which comes with the first SVG movie);
// after a web exam page they are. The web exam also runs on zeqapp-linked, where the plugin is part of the
// executable.
#include "AppScenarioRun.h"
#include "TestServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using zeq::server::test::TestServer;
using zeq::test::AppRun;
using zeq::test::runAppScenario;

namespace {

// The file names of the mapped libraries whose name `pattern` matches.
QStringList librariesNamed(const QStringList &libraries, const QRegularExpression &pattern)
{
    QStringList out;
    for (const QString &path : libraries)
        if (pattern.match(path).hasMatch())
            out << path.section(u'/', -1);
    return out;
}

// The file names of the mapped libraries that belong to the web engine or Qt WebView.
QStringList webLibraries(const QStringList &libraries)
{
    static const QRegularExpression web(QStringLiteral("/libQt6(WebEngine|WebView|WebChannel)[^/]*$"));
    return librariesNamed(libraries, web);
}

} // namespace

class TstWebEngineLoading : public QObject {
    Q_OBJECT
    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_work;
    QString m_appDir;

    AppRun run(const QString &program, const QString &scenarioFile)
    {
        return runAppScenario(program, m_appDir, scenarioFile, QStringLiteral(ZEQ_SCENARIO_SHOTS),
                              {QStringLiteral("--print-mapped-libraries")});
    }

    // The page's report reached the screen: it placed the view and told the page its size.
    static bool pageFinished(const AppRun &run)
    {
        return run.err.contains(QLatin1String("[ZEQWebview] callJS onResize('")) &&
               !run.err.contains(QLatin1String("no web view"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_work.isValid());
        // No update notice or advertisement: they come a few seconds after the first screen, over whichever
        // screen a run has reached by then (a slow build is still on the web exam), and hide its texts.
        m_server = std::make_unique<TestServer>(1000, [](zeq::server::ServerOptions &options) {
            options.notice = QStringLiteral("off");
            options.ads = QStringLiteral("off");
        });
        // The install folder: the built app's files with the demo server's own publisher.json.
        m_appDir = m_work.filePath(QStringLiteral("app"));
        QVERIFY(QDir().mkpath(m_appDir));
        const QDir built(QStringLiteral(ZEQ_APP_OUTPUT_DIR));
        for (const QString &entry : built.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry != QLatin1String("publisher.json"))
                QVERIFY(QFile::link(built.filePath(entry), QDir(m_appDir).filePath(entry)));
        }
        const auto config = m_server->get("/publisher.json");
        QCOMPARE(config.status, 200);
        QVERIFY(QString::fromStdString(config.body).contains(QLatin1String("/webexam.php")));
        QFile file(QDir(m_appDir).filePath(QStringLiteral("publisher.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config.body.data(), qint64(config.body.size()));
    }

    void notMappedAtHome()
    {
        QFile scenario(m_work.filePath(QStringLiteral("home.json")));
        QVERIFY(scenario.open(QIODevice::WriteOnly));
        scenario.write(
            R"([{"waitText": "Kurumsal Denemeler"}, {"waitText": "Giriş yapın veya hesap oluşturun"}])");
        scenario.close();
        const AppRun home = run(QStringLiteral(ZEQAPP_PATH), scenario.fileName());
        QVERIFY2(home.exitCode == 0 && home.out.endsWith(QLatin1String("scenario ok")),
                 qPrintable(home.out + u'\n' + home.err.right(700)));
        // The list is what the process has: Qt Quick is there, the web engine is not.
        QVERIFY(std::any_of(home.libraries.cbegin(), home.libraries.cend(), [](const QString &path) {
            return path.contains(QLatin1String("/libQt6Quick.so"));
        }));
        QCOMPARE(webLibraries(home.libraries), QStringList());
        QCOMPARE(librariesNamed(home.libraries, QRegularExpression(QStringLiteral("/libQt6Svg[^/]*$"))),
                 QStringList());
    }

    void mappedWithTheFirstPage()
    {
        const AppRun web =
            run(QStringLiteral(ZEQAPP_PATH), QStringLiteral(ZEQ_SCENARIO_FIXTURES) + "/web_exam.json");
        QVERIFY2(web.exitCode == 0 && web.out.endsWith(QLatin1String("scenario ok")),
                 qPrintable(web.out + u'\n' + web.err.right(700)));
        QVERIFY2(pageFinished(web), qPrintable(web.err.right(700)));
        const QStringList loaded = webLibraries(web.libraries);
        for (const QString &library :
             {QStringLiteral("libQt6WebEngineCore.so"), QStringLiteral("libQt6WebEngineQuick.so"),
              QStringLiteral("libQt6WebChannel.so")})
            QVERIFY2(std::any_of(loaded.cbegin(), loaded.cend(),
                                 [&](const QString &name) { return name.startsWith(library); }),
                     qPrintable(library + u' ' + loaded.join(u' ')));
        QCOMPARE(QImage(QDir(QStringLiteral(ZEQ_SCENARIO_SHOTS)).filePath("web_exam-1-page.png")).size(),
                 QSize(360, 640));
    }

    void webExamOnTheLinkedApp()
    {
        const AppRun web =
            run(QStringLiteral(ZEQAPP_LINKED_PATH), QStringLiteral(ZEQ_SCENARIO_FIXTURES) + "/web_exam.json");
        QVERIFY2(web.exitCode == 0 && web.out.endsWith(QLatin1String("scenario ok")),
                 qPrintable(web.out + u'\n' + web.err.right(700)));
        QVERIFY2(pageFinished(web), qPrintable(web.err.right(700)));
        // Nothing came from the plugins folder: the plugin is part of the executable.
        QVERIFY(std::none_of(web.libraries.cbegin(), web.libraries.cend(), [](const QString &path) {
            return path.contains(QLatin1String("zeq_feature_"));
        }));
    }
};

QTEST_MAIN(TstWebEngineLoading)
#include "tst_web_engine_loading.moc"
