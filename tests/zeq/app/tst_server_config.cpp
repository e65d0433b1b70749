// setPublisher: each configuration rule, the feature switches, the redirect links and the addresses.
#include "app/consts/Server.h"
#include "device/DeviceInfo.h"

#include <QJsonObject>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace zeq;

namespace {
// A complete configuration that setPublisher accepts, with the three optional features set to
// "none". Tests take a copy and change just the keys they are about, so a different result comes
// from those keys.
QJsonObject config()
{
    return QJsonObject{{"BASE", "https://api.example.com/api.php"},
                       {"COLOR", "0xF1623B"},
                       {"PUBLISHER", "Örnek Yayınları"},
                       {"APP", "com.example.app"},
                       {"PREFIX", "ornek"},
                       {"VERSION", "1.0.4"},
                       {"INKREEL_APP_BUNDLE", "none"},
                       {"BASE_INKREEL_VIDEO", "none"},
                       {"BASE_WEBVIEW_EXAM", "none"},
                       {"REDIRECT_SITE", "https://r.example.com/"}};
}

// Replaces all device facts, leaving everything but os at its default. Call it before
// setPublisher, which writes the os value into the addresses while it builds them.
void setOs(const QString &os)
{
    platform::DeviceFacts f;
    f.os = os;
    platform::DeviceInfo::setFacts(f);
}
} // namespace

// Each test feeds a JSON configuration to Server::setPublisher and reads the static Server fields
// it fills. One group compares the finished addresses as exact text, since the order of the query
// fields matters. The other gives bad values and checks that a refused configuration changes
// nothing. Server and DeviceInfo are global, so init() resets the first before each run and
// cleanupTestCase() restores the second.
class TstServerConfig : public QObject {
    Q_OBJECT
private slots:
    void init() { Server::reset(); }
    void cleanupTestCase() { platform::DeviceInfo::resetFacts(); }

    void initialValues()
    {
        QCOMPARE(Server::COLOR, 0x325E81u);
        QCOMPARE(Server::BASE_WEBVIEW_EXAM, QString("none"));
        QCOMPARE(Server::BASE, QString());
    }

    void appliesEveryKey()
    {
        setOs("android");
        Server::setPublisher(config());
        // 0xF1623B in decimal: 241 * 65536 + 98 * 256 + 59 = 15819323.
        QCOMPARE(Server::COLOR, 15819323u);
        QCOMPARE(Server::PUBLISHER, QString("Örnek Yayınları"));
        QCOMPARE(Server::BASE, QString("https://api.example.com/api.php?ver=1.0.4&os=android"));
        // "none" must stay exactly that. With ver and os added, it would no longer compare equal
        // to the off value.
        QCOMPARE(Server::INKREEL_APP_BUNDLE, QString("none"));
        QCOMPARE(Server::BASE_INKREEL_VIDEO, QString("none"));
        QCOMPARE(Server::BASE_WEBVIEW_EXAM, QString("none"));
        QCOMPARE(Server::LOGIN,
                 QString("https://api.example.com/api.php?ver=1.0.4&os=android&process=user_login"));
    }

    void featuresOn()
    {
        setOs("ios");
        QJsonObject c = config();
        c["INKREEL_APP_BUNDLE"] = "com.example.solve";
        c["BASE_INKREEL_VIDEO"] = "https://lesson.example.com/v.php";
        c["BASE_WEBVIEW_EXAM"] = "https://web.example.com/exam";
        Server::setPublisher(c);
        QCOMPARE(Server::INKREEL_APP_BUNDLE, QString("com.example.solve"));
        QCOMPARE(Server::BASE_INKREEL_VIDEO, QString("https://lesson.example.com/v.php?ver=1.0.4&os=ios"));
        // The web exam address gets ref and p, the PREFIX value, ahead of the ver and os fields
        // that the other addresses have.
        QCOMPARE(Server::BASE_WEBVIEW_EXAM,
                 QString("https://web.example.com/exam?ref=mobile&p=ornek&ver=1.0.4&os=ios"));
        // Lesson operations extend BASE_INKREEL_VIDEO and are chosen by action, where the
        // operations on BASE use process.
        QCOMPARE(Server::LIST,
                 QString("https://lesson.example.com/v.php?ver=1.0.4&os=ios&action=source_list"));
        QCOMPARE(Server::SUBJECT_CONTENT,
                 QString("https://lesson.example.com/v.php?ver=1.0.4&os=ios&action=subject_content_list"));
        const QUrl inkreel(Server::OPEN_INKREEL_APP);
        // The path joins PREFIX directly to a fixed name: "ornek" + "inkreelvideo". The app field
        // carries INKREEL_APP_BUNDLE, while the store link carries APP.
        QCOMPARE(inkreel.path(), QString("/ornekinkreelvideo/share.php"));
        QCOMPARE(inkreel.query(), QString("action=open_inkreel_video_app&p=ornek&app=com.example.solve"));
    }

    void missingOptionalKeysMeanOff()
    {
        setOs("android");
        QJsonObject c = config();
        c.remove("INKREEL_APP_BUNDLE");
        c.remove("BASE_INKREEL_VIDEO");
        c.remove("BASE_WEBVIEW_EXAM");
        // A missing optional key gives the same result as an explicit "none", so a configuration
        // may simply omit it.
        Server::setPublisher(c);
        QCOMPARE(Server::INKREEL_APP_BUNDLE, QString("none"));
        QCOMPARE(Server::BASE_INKREEL_VIDEO, QString("none"));
        QCOMPARE(Server::BASE_WEBVIEW_EXAM, QString("none"));
    }

    void storeLink()
    {
        setOs("android");
        Server::setPublisher(config());
        const QUrl store(Server::OPEN_APP_STORE);
        QCOMPARE(store.host(), QString("r.example.com"));
        QCOMPARE(store.path(), QString("/ornekquizdesk/share.php"));
        QCOMPARE(store.query(), QString("action=open_quiz_desk_app&p=ornek&app=com.example.app"));
    }

    void everyOperation_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("process");
        // Holds pointers to the fields because they are still unset here; they are read after
        // setPublisher below. The process names can't be derived from the field names: FILTER_LIST
        // goes with "filtre_list" and SERVER_XML_PASSWORD with "crypt".
        const QList<std::pair<const QString *, const char *>> ops = {
            {&Server::LOGIN, "user_login"},
            {&Server::USER_RESET_PASSWORD, "user_reset_password"},
            {&Server::USER_CREATE, "user_create"},
            {&Server::CONTRACT_TEXT, "text_contract"},
            {&Server::KVKK_TEXT, "text_kvkk"},
            {&Server::USER_UPDATE, "user_update"},
            {&Server::CHECK_VERSION_UPDATE, "check_version_update"},
            {&Server::CHECK_ADS, "check_ads"},
            {&Server::FILTER_LIST, "filtre_list"},
            {&Server::EXAM_DATA, "exam_data"},
            {&Server::EXAM_JOIN, "exam_join"},
            {&Server::EXAM_QUESTION, "exam_question"},
            {&Server::EXAM_SAVE_ANSWER, "exam_save_answer"},
            {&Server::EXAM_SAVE_TEMP_ANSWER, "exam_save_temp_answer"},
            {&Server::EXAM_RESULT, "exam_result"},
            {&Server::EXAM_RESULT_DATA, "exam_result_data"},
            {&Server::EXAM_GET_QUESTION_ANSWER, "exam_get_questions_answers"},
            {&Server::LOG, "log"},
            {&Server::EXAM_SYSTEM, "exam_systems"},
            {&Server::SYSTEM_RELATIVE_EXAM, "system_relative_exam"},
            {&Server::EXAM_CALCULATE, "exam_calculate"},
            {&Server::EXAM_POINT_HISTORY_DATA, "exam_point_history_data"},
            {&Server::EXAM_HISTORY_POINT, "exam_history_point"},
            {&Server::SERVER_XML_PASSWORD, "crypt"},
        };
        setOs("ios");
        // Qt Test calls this data function once, before the init() of each row. The rows therefore
        // copy the finished strings, and the Server::reset() in init() can't empty them.
        Server::setPublisher(config());
        for (const auto &[field, name] : ops)
            QTest::newRow(name) << *field << QString::fromLatin1(name);
    }
    void everyOperation()
    {
        QFETCH(QString, field);
        QFETCH(QString, process);
        // ver, os, process in this order
        QCOMPARE(field, "https://api.example.com/api.php?ver=1.0.4&os=ios&process=" + process);
    }

    void colorParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("value");
        QTest::newRow("hex") << "0xF1623B" << true << 15819323u;
        QTest::newRow("hex lower") << "0x00ff00" << true << 0x00FF00u;
        QTest::newRow("decimal") << "255" << true << 255u;
        // Only the 0x form and plain decimal digits count as numbers; the web notation with a hash
        // is refused.
        QTest::newRow("hash form") << "#F1623B" << false << 0u;
        QTest::newRow("garbage") << "kırmızı" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
    }
    void colorParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(uint, value);
        quint32 color = 0;
        QCOMPARE(Server::parseColor(text, &color), ok);
        // The output is compared only on success, so what parseColor leaves in it after a failure
        // is not fixed by this test.
        if (ok)
            QCOMPARE(color, quint32(value));
    }

    void addressKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("applied");
        QTest::newRow("BASE https") << "BASE" << QJsonValue("https://api.example.com/api.php") << true;
        // Schemes are case-insensitive in URLs, so HTTP passes as http does.
        QTest::newRow("BASE upper-case scheme") << "BASE" << QJsonValue("HTTP://api.example.com/a") << true;
        QTest::newRow("BASE number") << "BASE" << QJsonValue(12) << false;
        QTest::newRow("BASE object") << "BASE" << QJsonValue(QJsonObject()) << false;
        QTest::newRow("BASE missing") << "BASE" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("BASE empty") << "BASE" << QJsonValue("") << false;
        QTest::newRow("BASE file") << "BASE" << QJsonValue("file:///etc/passwd") << false;
        QTest::newRow("BASE javascript") << "BASE" << QJsonValue("javascript:alert(1)") << false;
        QTest::newRow("BASE ftp") << "BASE" << QJsonValue("ftp://api.example.com/") << false;
        // Three slashes leave the host empty: the scheme is fine, but there is no server to reach.
        QTest::newRow("BASE no host") << "BASE" << QJsonValue("http:///api.php") << false;
        QTest::newRow("BASE relative") << "BASE" << QJsonValue("api.example.com/api.php") << false;
        // Query fields are appended at the end. After a # they would belong to the fragment, which
        // is not sent to the server.
        QTest::newRow("BASE fragment") << "BASE" << QJsonValue("https://api.example.com/a#x") << false;
        QTest::newRow("BASE spaces") << "BASE" << QJsonValue(" https://api.example.com/a") << false;
        // BASE can't be switched off: "none" is refused here but accepted for the lessons address
        // in the next row.
        QTest::newRow("BASE none") << "BASE" << QJsonValue("none") << false;
        QTest::newRow("lessons none") << "BASE_INKREEL_VIDEO" << QJsonValue("none") << true;
        QTest::newRow("lessons qrc") << "BASE_INKREEL_VIDEO" << QJsonValue("qrc:/x") << false;
        // A present key of the wrong type refuses the whole configuration, although leaving the
        // same key out is allowed.
        QTest::newRow("lessons number") << "BASE_INKREEL_VIDEO" << QJsonValue(7) << false;
        QTest::newRow("web exam intent") << "BASE_WEBVIEW_EXAM" << QJsonValue("intent://x") << false;
        QTest::newRow("web exam http")
            << "BASE_WEBVIEW_EXAM" << QJsonValue("http://web.example.com/e") << true;
        QTest::newRow("redirect javascript") << "REDIRECT_SITE" << QJsonValue("javascript:x") << false;
        // The redirect address is optional, but once given it must pass the same kind of check, as
        // the row above shows.
        QTest::newRow("redirect missing") << "REDIRECT_SITE" << QJsonValue(QJsonValue::Undefined) << true;
    }
    void addressKeys()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(bool, applied);
        setOs("android");
        QJsonObject c = config();
        // A marker value: PUBLISHER is empty after reset, so finding this text shows that the
        // configuration was applied, even when the tested key is another one.
        c["PUBLISHER"] = "Değişen";
        // An undefined value stands for a missing key, so the key is taken out of the copy.
        if (value.isUndefined())
            c.remove(key);
        else
            c[key] = value;
        QCOMPARE(Server::setPublisher(c), applied);
        // A refused configuration leaves everything as it was.
        QCOMPARE(Server::PUBLISHER, applied ? QString("Değişen") : QString());
        if (!applied)
            QCOMPARE(Server::BASE, QString());
    }

    void addressesWithAQueryGetTheirFieldsAfterAnAmpersand()
    {
        setOs("android");
        QJsonObject c = config();
        c["BASE"] = "https://api.example.com/api.php?key=1";
        c["BASE_INKREEL_VIDEO"] = "https://lesson.example.com/v.php?site=2";
        // The address already ends in a bare question mark, so the first field follows directly,
        // with neither a second ? nor an &.
        c["BASE_WEBVIEW_EXAM"] = "https://web.example.com/exam?";
        QVERIFY(Server::setPublisher(c));
        QCOMPARE(Server::BASE, QString("https://api.example.com/api.php?key=1&ver=1.0.4&os=android"));
        QCOMPARE(Server::LOGIN,
                 QString("https://api.example.com/api.php?key=1&ver=1.0.4&os=android&process=user_login"));
        QCOMPARE(Server::BASE_INKREEL_VIDEO,
                 QString("https://lesson.example.com/v.php?site=2&ver=1.0.4&os=android"));
        QCOMPARE(Server::BASE_WEBVIEW_EXAM,
                 QString("https://web.example.com/exam?ref=mobile&p=ornek&ver=1.0.4&os=android"));
        // With a second ? in place of the &, key would swallow the rest as "1?ver=1.0.4" and ver
        // would not be found as a field.
        QCOMPARE(QUrlQuery(QUrl(Server::LOGIN)).queryItemValue("ver"), QString("1.0.4"));
    }

    void badColorKeepsTheDefault()
    {
        QJsonObject c = config();
        c["COLOR"] = "mavi";
        Server::setPublisher(c);
        // Text that isn't a number must not end up as 0, which would be black; the value from
        // reset() stays.
        QCOMPARE(Server::COLOR, 0x325E81u);
    }
};

QTEST_GUILESS_MAIN(TstServerConfig)
#include "tst_server_config.moc"
