// Lesson sources, contents and the drawn-lesson package of the demo server, over real HTTP on 127.0.0.1.

#include "LessonPackage.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace zeq::server::test;

namespace {

// Unscrambles a lesson file the way the app does: one removal at p1, one at p2 of the shortened text, Base64.
QByteArray unscrambleAsTheApp(const QByteArray &file, const QString &cryptKey)
{
    // The key is two decimal positions joined by a bar, such as 5|9. Any other number of parts
    // gives an empty array instead of a guess at the positions.
    const QStringList positions = cryptKey.split(QLatin1Char('|'));
    if (positions.size() != 2)
        return {};
    // Both positions count from the first character that is not white space, so trimming has to
    // come before the removals.
    QString text = QString::fromUtf8(file).trimmed();
    text.remove(positions.at(0).toInt(), 1);
    // This position counts in the text already shortened by the line above, so the two removals
    // cannot be swapped. With 5|9, index 5 goes first, and index 9 of the shorter text was index
    // 10 of the file. With 40|3, the second removal lies before the first and still hits index 3
    // of the file.
    text.remove(positions.at(1).toInt(), 1);
    return QByteArray::fromBase64(text.toLatin1());
}

// What parseScript gathers from one script. A default-constructed value is also its answer to
// malformed XML, so zero commands can mean either no obj elements or a failed parse.
struct Script {
    QStringList info;
    QString platform;
    int commands = 0;
    QSet<QString> kinds;
    // Set once any child value of an obj element holds a point. Commas are turned into points
    // before parsing, so a comma in a value sets it as well.
    bool decimalPoint = false;
};

// Walks the root's children once, counting obj elements and collecting their act attributes. Every
// branch must consume its element up to the end tag, or the loop would step into that element's
// children instead of its next sibling.
Script parseScript(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    Script script;
    QXmlStreamReader xml(text.toUtf8());
    if (xml.readNextStartElement()) {
        // Root element: its name is free.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("info")) {
                // The attribute is read before the text, because readElementText moves the reader
                // on to the end tag, where attributes are no longer available.
                script.platform = xml.attributes().value(QStringLiteral("platform")).toString();
                script.info = xml.readElementText().split(QLatin1Char('|'));
            } else if (xml.name() == QLatin1String("obj")) {
                ++script.commands;
                script.kinds.insert(xml.attributes().value(QStringLiteral("act")).toString());
                // This loop stops at the end tag of the obj element, which leaves the outer loop
                // ready for the next sibling. A child with elements of its own makes
                // readElementText raise an error.
                while (xml.readNextStartElement()) {
                    const QString value = xml.readElementText();
                    if (value.contains(QLatin1Char('.')))
                        script.decimalPoint = true;
                }
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // An error anywhere drops everything gathered so far, even after many good commands. Empty
    // input ends up here too, as a document that stops too early.
    if (xml.hasError())
        return {};
    return script;
}

} // namespace

// All tests share one server, started before the first and destroyed after the last, so rows
// written by one test stay visible to the next. The tests lean on fixed ids in the served data:
// sources 3 to 6 and questions 101 and 102.
class TestServerLessons : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void scramblingRoundTripOverHttp();
    void scrambleKeyPositions_data();
    void scrambleKeyPositions();
    void keyNeedsAValidToken();
    void sourceTree();
    void unknownFolderClosesTheList();
    void contentsOfEveryKind();
    void contentErrorAndMissingAddresses();
    void subjectsOfAQuestion();
    void viewLogIsRecorded();
    void unknownActionIsRefused();

private:
    // Lists the contents of one source. A reply without a contents array becomes an empty array,
    // so a loop over the result may run zero times and callers must check that they found
    // something.
    [[nodiscard]] QJsonArray contents(const QString &source) const
    {
        return m_server->lesson(QStringLiteral("content_list"), {{QStringLiteral("id"), source}})
            .value(QStringLiteral("contents"))
            .toArray();
    }
    std::unique_ptr<TestServer> m_server;
};

void TestServerLessons::scramblingRoundTripOverHttp()
{
    const Session s = m_server->login(QStringLiteral("ogrenci@ornek.com"), QStringLiteral("ogrenci1234"));
    QVERIFY(!s.token.isEmpty());
    QJsonObject lesson;
    // There is no break, so the last drawn lesson of source 3 is the one used if there are
    // several.
    for (const auto &c : contents(QStringLiteral("3")))
        if (c.toObject().value(QStringLiteral("solved_type")).toString() == QLatin1String("velmor"))
            lesson = c.toObject();
    QVERIFY(!lesson.isEmpty());

    // The helper takes a path, so scheme, host and port are cut from the address the server gave
    // out.
    const auto file =
        m_server->get(QUrl(lesson.value(QStringLiteral("video")).toString()).path().toStdString());
    QCOMPARE(file.status, 200);
    // The session token from the login is sent under both names; the key it returns must fit the
    // file fetched just before.
    const QJsonObject key =
        m_server->api(QStringLiteral("crypt"),
                      {{QStringLiteral("id"), s.token}, {QStringLiteral("token"), s.token}}, false);
    const QString cryptKey = key.value(QStringLiteral("crypt_key")).toString();
    // The form is checked before use because toInt turns text that is not a number into 0, which
    // would pass for a valid position.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\|\\d+$")).match(cryptKey).hasMatch(),
             qPrintable(cryptKey));

    // The file as served is not Base64 of a script; after the two removals it is.
    QVERIFY(parseScript(QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromStdString(file.body))))
                .commands == 0);
    const Script script =
        parseScript(QString::fromUtf8(unscrambleAsTheApp(QByteArray::fromStdString(file.body), cryptKey)));
    QCOMPARE(script.info.size(), 6);
    QVERIFY(script.info.at(0).toDouble() > 0);
    QVERIFY(script.info.at(1).toDouble() > 0);
    QCOMPARE(script.platform, QStringLiteral("air"));
    QVERIFY(script.commands >= 10);
    QVERIFY(script.decimalPoint);
    // The kind itself is the failure message, so a failed run names the missing drawing command.
    for (const char *kind :
         {"line", "eraser", "arrow", "triangle", "rectangle", "circle", "delete", "add", "scale", "swf"})
        QVERIFY2(script.kinds.contains(QLatin1String(kind)), kind);

    // The sound and both background movies are there too.
    QCOMPARE(
        m_server->get(QUrl(lesson.value(QStringLiteral("audio")).toString()).path().toStdString()).status,
        200);
    // One field carries both addresses, separated by a comma, so each is cut out and fetched on
    // its own.
    const QStringList movies = lesson.value(QStringLiteral("swf")).toString().split(QLatin1Char(','));
    QCOMPARE(movies.size(), 2);
    for (const QString &movie : movies) {
        const auto reply = m_server->get(QUrl(movie).path().toStdString());
        QCOMPARE(reply.status, 200);
        // Whatever the field name suggests, the served body must be SVG text.
        QVERIFY(reply.body.find("<svg") != std::string::npos);
    }
}

void TestServerLessons::scrambleKeyPositions_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // The rows cover each order of the two positions, since the second one counts in shortened
    // text. For 12|12 the removals take indexes 12 and 13 of the file, and for 0|0 its first two
    // characters.
    QTest::newRow("second after first") << 5 << 9;
    QTest::newRow("second before first") << 40 << 3;
    QTest::newRow("same position") << 12 << 12;
    QTest::newRow("both at the start") << 0 << 0;
}

void TestServerLessons::scrambleKeyPositions()
{
    QFETCH(int, first);
    QFETCH(int, second);
    // This test calls the scrambling functions directly, without the server, so it can choose
    // positions freely.
    const QByteArray script = zeq::server::demoLessonScript();
    const auto scrambled = zeq::server::scrambleLesson(script, {first, second});
    QVERIFY(scrambled);
    // Scrambling may add exactly one character per position and nothing else, not even a line end.
    // A script of 300 bytes is 400 characters in Base64 and must come out as 402.
    QCOMPARE(scrambled->size(), script.toBase64().size() + 2);
    QCOMPARE(unscrambleAsTheApp(*scrambled, QStringLiteral("%1|%2").arg(first).arg(second)), script);
}

void TestServerLessons::keyNeedsAValidToken()
{
    const QString wrong(64, QLatin1Char('f'));
    const QJsonObject reply = m_server->api(
        QStringLiteral("crypt"), {{QStringLiteral("id"), wrong}, {QStringLiteral("token"), wrong}}, false);
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
    // A refusal has to leave the key out altogether; an empty crypt_key would fail here as well.
    // The request after it sends no fields at all and must be refused too.
    QVERIFY(!reply.contains(QStringLiteral("crypt_key")));
    QCOMPARE(m_server->api(QStringLiteral("crypt"), {}, false).value(QStringLiteral("status")).toBool(),
             false);
}

void TestServerLessons::sourceTree()
{
    // The id -1 asks for the top level; the id of a folder found there is then used to go one
    // level down.
    const QJsonObject root =
        m_server->lesson(QStringLiteral("source_list"), {{QStringLiteral("id"), QStringLiteral("-1")}});
    QVERIFY(root.value(QStringLiteral("status")).toBool());
    const QJsonArray rows = root.value(QStringLiteral("sources")).toArray();
    QVERIFY(rows.size() >= 3);
    QString folder;
    bool leafWithShop = false;
    for (const auto &r : rows) {
        const QJsonObject row = r.toObject();
        QVERIFY(!row.value(QStringLiteral("nm")).toString().isEmpty());
        // The prefix ends at the colon, so any port is accepted.
        QVERIFY(
            row.value(QStringLiteral("cover")).toString().startsWith(QStringLiteral("http://127.0.0.1:")));
        // The flag is the string "true", not a JSON boolean, for which toString would give an
        // empty text. The isEmpty test keeps the first folder found.
        if (row.value(QStringLiteral("parent")).toString() == QLatin1String("true") && folder.isEmpty())
            folder = QString::number(row.value(QStringLiteral("id")).toInteger());
        leafWithShop |= row.value(QStringLiteral("parent")).toString() != QLatin1String("true") &&
                        row.contains(QStringLiteral("buy_url"));
    }
    QVERIFY(leafWithShop);
    QVERIFY(!folder.isEmpty());
    const QJsonArray inside =
        m_server->lesson(QStringLiteral("source_list"), {{QStringLiteral("id"), folder}})
            .value(QStringLiteral("sources"))
            .toArray();
    QVERIFY(!inside.isEmpty());
    // Takes the first shop address inside the folder. No such row and an empty address both give
    // an empty string, so one check covers both.
    const QString shop = [&] {
        for (const auto &r : inside)
            if (r.toObject().contains(QStringLiteral("buy_url")))
                return r.toObject().value(QStringLiteral("buy_url")).toString();
        return QString();
    }();
    QVERIFY(!shop.isEmpty());
    // QUrl::path leaves out the query, so it is put back by hand before the request.
    QCOMPARE(m_server->get(QUrl(shop).path().toStdString() + "?" + QUrl(shop).query().toStdString()).status,
             200);
}

void TestServerLessons::unknownFolderClosesTheList()
{
    // Source 3 exists but holds contents rather than sources, 999 stands for an unknown id and
    // "abc" is not a number. For "abc" only the refusal and its message are checked, not
    // back_status.
    for (const QString &id : {QStringLiteral("3"), QStringLiteral("999"), QStringLiteral("abc")}) {
        const QJsonObject reply =
            m_server->lesson(QStringLiteral("source_list"), {{QStringLiteral("id"), id}});
        QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
        QVERIFY(!reply.value(QStringLiteral("error_message")).toString().isEmpty());
        if (id != QLatin1String("abc"))
            QCOMPARE(reply.value(QStringLiteral("back_status")).toBool(), true);
    }
}

void TestServerLessons::contentsOfEveryKind()
{
    // A set counts repeated kinds once. The comparison at the end fails on a missing kind as well
    // as on an unexpected one, and also if the list was empty and the loop never ran.
    QSet<QString> kinds;
    for (const auto &c : contents(QStringLiteral("3"))) {
        const QJsonObject content = c.toObject();
        const QString kind = content.value(QStringLiteral("solved_type")).toString();
        kinds.insert(kind);
        QVERIFY(content.contains(QStringLiteral("id")));
        QVERIFY(!content.value(QStringLiteral("nm")).toString().isEmpty());
        const QString address = kind == QLatin1String("velmor")
                                    ? content.value(QStringLiteral("audio")).toString()
                                    : content.value(QStringLiteral("url")).toString();
        const QUrl url(address);
        // Every address, those of the youtube and browser kinds included, must point at the local
        // server.
        QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
        const auto reply = m_server->get(url.path().toStdString());
        QVERIFY2(reply.status == 200, qPrintable(address));
        if (kind == QLatin1String("video"))
            QCOMPARE(reply.body.substr(0, 4), std::string("RIFF"));
        if (kind == QLatin1String("image"))
            QCOMPARE(reply.contentType, std::string("image/png"));
        // An MP3 starts with an ID3 tag or with the sync byte 0xFF. The cast is needed because
        // char may be signed, in which case that byte would compare as -1.
        if (kind == QLatin1String("velmor"))
            QVERIFY(reply.body.substr(0, 3) == "ID3" || static_cast<unsigned char>(reply.body[0]) == 0xFF);
    }
    QCOMPARE(kinds,
             (QSet<QString>{QStringLiteral("velmor"), QStringLiteral("video"), QStringLiteral("youtube"),
                            QStringLiteral("browser"), QStringLiteral("image"), QStringLiteral("swf")}));
}

void TestServerLessons::contentErrorAndMissingAddresses()
{
    const QJsonObject refused =
        m_server->lesson(QStringLiteral("content_list"), {{QStringLiteral("id"), QStringLiteral("6")}});
    QVERIFY(!refused.value(QStringLiteral("error")).toString().isEmpty());
    QVERIFY(!refused.contains(QStringLiteral("contents")));
    QVERIFY(!m_server->lesson(QStringLiteral("content_list"), {{QStringLiteral("id"), QStringLiteral("x")}})
                 .value(QStringLiteral("error"))
                 .toString()
                 .isEmpty());
    // Source 5 must be told apart from a refused one: it has no error field and no contents. A
    // missing contents array would count as zero entries too.
    const QJsonObject empty =
        m_server->lesson(QStringLiteral("content_list"), {{QStringLiteral("id"), QStringLiteral("5")}});
    QVERIFY(!empty.contains(QStringLiteral("error")));
    QCOMPARE(empty.value(QStringLiteral("contents")).toArray().size(), 0);
    // A drawn lesson still in preparation lacks its sound, which the app reports as not added.
    bool incomplete = false;
    // One drawn lesson without the audio field is enough. The field has to be absent, as an empty
    // address would not count.
    for (const auto &c : contents(QStringLiteral("4")))
        incomplete |=
            c.toObject().value(QStringLiteral("solved_type")).toString() == QLatin1String("velmor") &&
            !c.toObject().contains(QStringLiteral("audio"));
    QVERIFY(incomplete);
}

void TestServerLessons::subjectsOfAQuestion()
{
    // The question stays the same while the id moves from -1 to a folder below it.
    auto subjects = [&](const QString &question, const QString &id) {
        return m_server->lesson(QStringLiteral("subject_list"),
                                {{QStringLiteral("content_id"), question}, {QStringLiteral("id"), id}});
    };
    const QJsonObject root = subjects(QStringLiteral("101"), QStringLiteral("-1"));
    QVERIFY(root.value(QStringLiteral("status")).toBool());
    const QJsonArray rows = root.value(QStringLiteral("sources")).toArray();
    QVERIFY(!rows.isEmpty());
    QString folder;
    for (const auto &r : rows)
        if (r.toObject().value(QStringLiteral("parent")).toString() == QLatin1String("true"))
            folder = QString::number(r.toObject().value(QStringLiteral("id")).toInteger());
    QVERIFY(!folder.isEmpty());
    const QJsonArray leaves =
        subjects(QStringLiteral("101"), folder).value(QStringLiteral("sources")).toArray();
    QVERIFY(!leaves.isEmpty());
    // The check above keeps at(0) from being reached with an empty array. Ids arrive as JSON
    // numbers and go back as text.
    const QString leaf = QString::number(leaves.at(0).toObject().value(QStringLiteral("id")).toInteger());
    const QJsonArray items =
        m_server->lesson(QStringLiteral("subject_content_list"), {{QStringLiteral("id"), leaf}})
            .value(QStringLiteral("contents"))
            .toArray();
    QVERIFY(!items.isEmpty());
    // A question without learning outcomes closes the list with a message.
    const QJsonObject none = subjects(QStringLiteral("102"), QStringLiteral("-1"));
    QCOMPARE(none.value(QStringLiteral("status")).toBool(), false);
    QCOMPARE(none.value(QStringLiteral("back_status")).toBool(), true);
}

void TestServerLessons::viewLogIsRecorded()
{
    const QString before = m_server->scalar(QStringLiteral("SELECT count(*) FROM view_log"));
    QVERIFY(m_server
                ->api(QStringLiteral("log"),
                      {{QStringLiteral("id"), QStringLiteral("100")},
                       {QStringLiteral("os"), QStringLiteral("Mobil/Android 14")}},
                      false)
                .value(QStringLiteral("status"))
                .toBool());
    QCOMPARE(m_server->api(QStringLiteral("log"), {{QStringLiteral("id"), QStringLiteral("yüz")}}, false)
                 .value(QStringLiteral("status"))
                 .toBool(),
             false);
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM view_log")).toInt(), before.toInt() + 1);
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT os FROM view_log ORDER BY id DESC LIMIT 1")),
             QStringLiteral("Mobil/Android 14"));

    // A day's rows of one content are bounded: a client repeating the request stores no more, though every
    // request is answered as before.
    const auto rows = [&] {
        return m_server->scalar(QStringLiteral("SELECT count(*) FROM view_log WHERE content_id = 101")).toInt();
    };
    for (int i = 0; i < 230; ++i)
        QVERIFY(m_server
                    ->api(QStringLiteral("log"),
                          {{QStringLiteral("id"), QStringLiteral("101")}, {QStringLiteral("os"), QStringLiteral("x")}},
                          false)
                    .value(QStringLiteral("status"))
                    .toBool());
    QCOMPARE(rows(), 200);
    // Another content still logs.
    const int others = m_server->scalar(QStringLiteral("SELECT count(*) FROM view_log")).toInt();
    QVERIFY(m_server->api(QStringLiteral("log"), {{QStringLiteral("id"), QStringLiteral("102")}}, false)
                .value(QStringLiteral("status"))
                .toBool());
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM view_log")).toInt(), others + 1);
}

void TestServerLessons::unknownActionIsRefused()
{
    const QJsonObject reply = m_server->lesson(QStringLiteral("drop_sources"), {});
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
    // The text is compared exactly, so rewording the server's message means changing this line
    // too.
    QCOMPARE(reply.value(QStringLiteral("error_message")).toString(), QStringLiteral("Bilinmeyen işlem."));
    // A process name on the lesson address is not an action.
    QCOMPARE(m_server->lesson(QStringLiteral("exam_data"), {}).value(QStringLiteral("status")).toBool(),
             false);
}

// The moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestServerLessons)
#include "tst_server_lessons.moc"
