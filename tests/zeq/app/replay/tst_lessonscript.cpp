/*
 * Drives LessonScriptReader from downloaded bytes to sorted draw commands and checks what it
 * refuses on the way. A package is Base64 text with two foreign characters put in, plus a JSON
 * reply that tells their positions; read() takes both, while unscramble() and parse() are also
 * tested as separate steps. Many tests come in pairs: the slot ending in _data fills a table, and
 * the slot of the plain name runs once for each row. Several packages are built with scramble(),
 * so the hand-made texts for unscramble() matter: they fix the format without relying on its
 * counterpart.
 */
#include "LessonScript.h"

#include <QTest>

using namespace zeq;

// Qt Test finds the tests through the private slots, so a new one runs only when it is declared
// here. A slot X takes its rows from X_data, and the column names and types given there must match
// the QFETCH calls in X.
class TestLessonScript : public QObject {
    Q_OBJECT

private slots:
    void unscramble_data();
    void unscramble();
    void secondRemovalCountsInShortenedText();
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void badPackage_data();
    void badPackage();
    void readsUtf8Script();
    void readGivesWhatParseGives_data();
    void readGivesWhatParseGives();
    void decimalComma();
    void farPointsKeptNearStage_data();
    void farPointsKeptNearStage();
    void infoFields_data();
    void infoFields();
    void badInfo_data();
    void badInfo();
    void commandFields();
    void colorForms_data();
    void colorForms();
    void childrenByKind();
    void pointTextForms_data();
    void pointTextForms();
    void badCommandsSkipped_data();
    void badCommandsSkipped();
    void sortsByStartTime();
    void rootNameIsFree();
    void readsInBackground();
};

// The positions travel as "p1|p2" inside the crypt_key string. The text goes into the JSON
// unescaped, so a quote or backslash in it would break the reply itself and the test would then
// check the JSON error instead.
static QByteArray key(const QString &cryptKey)
{
    return QStringLiteral(R"({"status":true,"crypt_key":"%1"})").arg(cryptKey).toUtf8();
}

// X marks the character that p1 removes and Y the one that p2 removes. Position p2 counts in the
// text that is already one shorter: "aXGYk=" with 1 and 2 becomes "aGYk=" and then "aGk=". When p2
// lies before p1 the first removal does not shift it: "aYGXk=" with 3 and 1 becomes "aYGk=" and
// then "aGk=".
void TestLessonScript::unscramble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::addColumn<QString>("base64");
    // "aGk=" is Base64 of "hi".
    QTest::newRow("front") << "XYaGk=" << 0 << 0 << "aGk=";
    QTest::newRow("p2 after p1") << "aXGYk=" << 1 << 2 << "aGk=";
    QTest::newRow("p2 before p1") << "aYGXk=" << 3 << 1 << "aGk=";
    QTest::newRow("end") << "aGk=XY" << 4 << 4 << "aGk=";
    // Positions count from the first character after the leading white space: the trimmed "aGXkY="
    // loses index 2, then index 3 of "aGkY=". Counting the blanks would remove the wrong
    // characters.
    QTest::newRow("white space around") << "  \n aGXkY=\n" << 2 << 3 << "aGk=";
}

void TestLessonScript::unscramble()
{
    QFETCH(QString, text);
    QFETCH(int, p1);
    QFETCH(int, p2);
    QFETCH(QString, base64);
    QString error;
    const auto script = LessonScriptReader::unscramble(text, p1, p2, &error);
    QVERIFY2(script, qPrintable(error));
    QCOMPARE(*script, QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1())));
}

// Builds the package by hand as "PH#IvP!g==". Taking out index 2 gives "PHIvP!g==", where the
// second foreign character now stands at 5, the p2 of the key. An unscramble that took both
// positions from the downloaded text would remove the P at 5 and leave the exclamation mark.
void TestLessonScript::secondRemovalCountsInShortenedText()
{
    // With p2 >= p1 the second character removed is the one at p2 + 1 of the downloaded text.
    const QString base64 = QString::fromLatin1(QByteArray("<r/>").toBase64()); // "PHIvPg=="
    QString downloaded = base64;
    downloaded.insert(2, u'#');     // removed first (p1 = 2)
    downloaded.insert(5 + 1, u'!'); // at p2 + 1 = 6 of the downloaded text
    const auto script = LessonScriptReader::unscramble(downloaded.toUtf8(), key(QStringLiteral("2|5")));
    QVERIFY(script);
    QCOMPARE(*script, QStringLiteral("<r/>"));
}

// Covers both positions at the front, p1 on either side of p2, equal positions, and two neighbours
// far into the text. The 39-character script makes 52 Base64 characters, so 40 and 41 still fall
// inside it; a shorter script would need smaller numbers here.
void TestLessonScript::scrambleRoundTrip_data()
{
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::newRow("0|0") << 0 << 0;
    QTest::newRow("7|3") << 7 << 3;
    QTest::newRow("3|7") << 3 << 7;
    QTest::newRow("5|5") << 5 << 5;
    QTest::newRow("40|41") << 40 << 41;
}

// scramble() must put the characters in so that removing p1 first and then p2 undoes it. The error
// goes to QVERIFY2, so a failing row prints the reader's own reason.
void TestLessonScript::scrambleRoundTrip()
{
    QFETCH(int, p1);
    QFETCH(int, p2);
    const QString script = QStringLiteral("<lesson><info>800|600|1</info></lesson>");
    const QString scrambled = LessonScriptReader::scramble(script, p1, p2);
    QString error;
    const auto text = LessonScriptReader::unscramble(scrambled.toUtf8(),
                                                     key(QStringLiteral("%1|%2").arg(p1).arg(p2)), &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(*text, script);
}

// Each row breaks one stage of read(): the key reply, the positions, the Base64, the UTF-8 or the
// XML. The reason column holds a word that the error must contain, so a row that fails at another
// stage than the one meant does not pass unnoticed.
void TestLessonScript::badPackage_data()
{
    const QString good = LessonScriptReader::scramble(QStringLiteral("<l><info>10|10|1</info></l>"), 3, 9);
    QTest::addColumn<QByteArray>("lesson");
    QTest::addColumn<QByteArray>("keyReply");
    QTest::addColumn<QString>("reason");
    // The package was scrambled with 3 and 9. Removing index 4 instead of 3 still takes out two
    // characters, so the length looks right, but a foreign character stays in and a real one is
    // lost.
    QTest::newRow("wrong key") << good.toUtf8() << key(QStringLiteral("4|9")) << "Base64";
    QTest::newRow("key not JSON") << good.toUtf8() << QByteArray("crypt_key=3|9") << "JSON";
    QTest::newRow("key not an object") << good.toUtf8() << QByteArray("[1,2]") << "JSON";
    QTest::newRow("no crypt_key") << good.toUtf8() << QByteArray(R"({"status":true})") << "crypt_key";
    QTest::newRow("one position") << good.toUtf8() << key(QStringLiteral("3")) << "crypt_key";
    QTest::newRow("three positions") << good.toUtf8() << key(QStringLiteral("3|9|1")) << "crypt_key";
    QTest::newRow("negative position") << good.toUtf8() << key(QStringLiteral("-1|9")) << "crypt_key";
    QTest::newRow("not a number") << good.toUtf8() << key(QStringLiteral("a|9")) << "crypt_key";
    QTest::newRow("beyond the text") << good.toUtf8() << key(QStringLiteral("900|9")) << "beyond";
    // The second position is checked against the shortened text: "ab" loses index 0 and leaves
    // "b", whose only index is 0, so position 1 is already outside.
    QTest::newRow("second beyond") << QByteArray("ab") << key(QStringLiteral("0|1")) << "beyond";
    QTest::newRow("empty lesson") << QByteArray() << key(QStringLiteral("0|0")) << "beyond";
    QTest::newRow("not Base64") << QByteArray("**%%$$!!") << key(QStringLiteral("0|0")) << "Base64";
    // The explicit length 4 keeps the zero byte and what follows it; without it the literal would
    // end at the zero.
    QTest::newRow("not text") << QByteArray("\xff\xfe\x00\x01", 4) << key(QStringLiteral("0|0")) << "text";
    // The leading "xx" stands in for the two foreign characters. With the key 0|0 both are removed
    // from the front, and the rest is plain Base64 that reaches the later stages undamaged.
    QTest::newRow("not UTF-8 inside")
        << ("xx" + QByteArray("\xff\xfe\xfd").toBase64()) << key(QStringLiteral("0|0")) << "UTF-8";
    QTest::newRow("not XML") << ("xx" + QByteArray("just words").toBase64()) << key(QStringLiteral("0|0"))
                             << "XML";
    QTest::newRow("broken XML") << ("xx" + QByteArray("<l><info>1|1|1</info><obj></l>").toBase64())
                                << key(QStringLiteral("0|0")) << "XML";
}

// The match is by substring, so the wording of an error may change as long as it keeps the word of
// its row.
void TestLessonScript::badPackage()
{
    QFETCH(QByteArray, lesson);
    QFETCH(QByteArray, keyReply);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!LessonScriptReader::read(lesson, keyReply, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

// The Turkish letters take two bytes each in UTF-8, so the name comes back whole only if the
// decoded bytes are read as UTF-8 and not one byte to a character.
void TestLessonScript::readsUtf8Script()
{
    const QString script =
        QStringLiteral("<ders><info>100|50|1</info>"
                       "<obj t1=\"0\" act=\"line\" name=\"çizgi ğüşıöÇ\"><po>1|2</po></obj></ders>");
    const auto lesson = LessonScriptReader::read(LessonScriptReader::scramble(script, 11, 4).toUtf8(),
                                                 key(QStringLiteral("11|4")));
    QVERIFY(lesson);
    QCOMPARE(lesson->commands.size(), size_t(1));
    QCOMPARE(lesson->commands[0].id, QStringLiteral("çizgi ğüşıöÇ"));
}

void TestLessonScript::readGivesWhatParseGives_data()
{
    // A package is read from its UTF-8 bytes; the script text parsed on its own must give the same.
    QTest::addColumn<QString>("script");
    const QString body = QStringLiteral("<ders><info>100,5|50|1</info><obj t1=\"0,5\" act=\"line\" "
                                        "name=\"çizgi ğüşıöÇ\"><po>1,25|2</po><po>3|4,5</po></obj></ders>");
    QTest::newRow("plain") << body;
    QTest::newRow("byte order mark") << QChar(0xFEFF) + body;
    QTest::newRow("UTF-8 declared") << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + body;
    // A text ignores a declared encoding; bytes would follow it.
    QTest::newRow("other encoding declared")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>") + body;
}

// Takes the same script along both ways, packed through read() and directly through parse(), and
// compares the results field by field.
void TestLessonScript::readGivesWhatParseGives()
{
    QFETCH(QString, script);
    const auto parsed = LessonScriptReader::parse(script);
    const auto read = LessonScriptReader::read(LessonScriptReader::scramble(script, 5, 12).toUtf8(),
                                               key(QStringLiteral("5|12")));
    QVERIFY(parsed);
    QVERIFY(read);
    QCOMPARE(read->info, parsed->info);
    QCOMPARE(read->commands.size(), size_t(1));
    // The literal is compared as well as the other result, since two readings that went wrong in
    // the same way would still agree with each other.
    QCOMPARE(read->commands[0].id, QStringLiteral("çizgi ğüşıöÇ"));
    QCOMPARE(read->commands[0].id, parsed->commands[0].id);
    QCOMPARE(read->commands[0].points, parsed->commands[0].points);
    QCOMPARE(read->commands[0].startTime, parsed->commands[0].startTime);
}

// A decimal comma is accepted wherever a number stands: in info, in attributes and in points. The
// info fields stay text but are stored with a dot, so "800,5" is kept as "800.5" for later
// readers.
void TestLessonScript::decimalComma()
{
    const auto lesson =
        LessonScriptReader::parse(QStringLiteral("<l><info>800,5|600|0,75</info><obj t1=\"1500,5\" "
                                                 "t2=\"250\" act=\"line\" thc=\"2,5\"><po>12,5|7,25</po>"
                                                 "</obj></l>"));
    QVERIFY(lesson);
    QCOMPARE(lesson->info.value(0), QStringLiteral("800.5"));
    QCOMPARE(lesson->info.value(2), QStringLiteral("0.75"));
    const DrawCommand &c = lesson->commands.at(0);
    QCOMPARE(c.points.at(0), QPointF(12.5, 7.25));
    QCOMPARE(c.size, 2.5);
    // Script times are in milliseconds and commands hold seconds: 1500.5 / 1000 = 1.5005. QCOMPARE
    // allows a tiny difference between doubles, so the division need not be exact to the last bit.
    QCOMPARE(c.startTime, 1.5005);
    QCOMPARE(c.duration, 0.25);
}

// The allowed ranges come to -200 to 300 across and -200 to 250 down. So (-150, 240) passes
// unchanged, while an x of 3000000000 becomes 300 and a y of -3e9 becomes -200.
void TestLessonScript::farPointsKeptNearStage_data()
{
    // The stage is 100 x 50: points are kept within two stage sizes (200 units) around it.
    QTest::addColumn<QString>("geometry");
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QRectF>("box");
    QTest::newRow("on the stage") << "<po>10|20</po><po>-150|240</po>" << QList<QPointF>{{10, 20}, {-150, 240}}
                                  << QRectF();
    QTest::newRow("three billion away")
        << "<po>3000000000|20</po><po>-3000000000|-3e9</po>" << QList<QPointF>{{300, 20}, {-200, -200}}
        << QRectF();
    // The numbers are left, top, width and height, and the edges are what gets clamped. Left -1e12
    // becomes -200; right is -1e12 + 2e12 = 1e12 and becomes 300; bottom is 1e9 + 10 and becomes
    // 250; the top, 10, stays.
    QTest::newRow("a circle's box") << "<rect>-1e12|10|2e12|1e9</rect>" << QList<QPointF>{}
                                    << QRectF(QPointF(-200, 10), QPointF(300, 250));
}

void TestLessonScript::farPointsKeptNearStage()
{
    QFETCH(QString, geometry);
    QFETCH(QList<QPointF>, points);
    QFETCH(QRectF, box);
    // A null box marks the rows that give points. The kind has to fit the geometry, because a
    // circle takes its box from rect while a line takes its po elements.
    const QString act = box.isNull() ? QStringLiteral("line") : QStringLiteral("circle");
    const auto lesson = LessonScriptReader::parse(
        QStringLiteral("<l><info>100|50|1</info><obj t1=\"1\" act=\"%1\" thc=\"2\">%2</obj></l>")
            .arg(act, geometry));
    QVERIFY(lesson);
    QCOMPARE(lesson->commands.size(), size_t(1));
    QCOMPARE(lesson->commands.at(0).points, points);
    QCOMPARE(lesson->commands.at(0).rectangle, box);
}

// The number of fields may vary from three to six, and the reader keeps just those given. Of these
// rows only the platform "air" counts as mobile; a missing platform reads as empty text and as not
// mobile.
void TestLessonScript::infoFields_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("fields");
    QTest::addColumn<bool>("mobile");
    QTest::newRow("six fields, air") << "<info platform=\"air\">800|600|1|10|20|2</info>"
                                     << "air" << 6 << true;
    QTest::newRow("four fields") << "<info platform=\"desktop\">800|600|1|10</info>"
                                 << "desktop" << 4 << false;
    QTest::newRow("no platform") << "<info>800|600|1</info>"
                                 << "" << 3 << false;
}

void TestLessonScript::infoFields()
{
    QFETCH(QString, info);
    QFETCH(QString, platform);
    QFETCH(int, fields);
    QFETCH(bool, mobile);
    const auto lesson = LessonScriptReader::parse("<l>" + info + "</l>");
    QVERIFY(lesson);
    QCOMPARE(lesson->platform, platform);
    QCOMPARE(lesson->info.size(), fields);
    QCOMPARE(lesson->mobile(), mobile);
}

// A script without a usable width, height and scale directly under its root is refused as a whole.
// This is stricter than for a bad obj, which costs only itself.
void TestLessonScript::badInfo_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("missing") << "<l><obj t1=\"0\" act=\"delete\"><id>a</id></obj></l>";
    QTest::newRow("width not a number") << "<l><info>wide|600|1</info></l>";
    QTest::newRow("zero height") << "<l><info>800|0|1</info></l>";
    QTest::newRow("no scale") << "<l><info>800|600</info></l>";
    QTest::newRow("info not under the root") << "<l><x><info>800|600|1</info></x></l>";
    QTest::newRow("empty") << "";
}

void TestLessonScript::badInfo()
{
    QFETCH(QString, script);
    QString error;
    QVERIFY(!LessonScriptReader::parse(script, &error));
    QVERIFY(!error.isEmpty());
}

// Gives the line's attributes in one obj to show where each lands. The times become seconds (2000
// is 2.0), the colour number 16711680 is 0xFF0000, and hl and dashed stay the text that was
// written, not booleans.
void TestLessonScript::commandFields()
{
    const auto lesson =
        LessonScriptReader::parse(QStringLiteral("<l><info>800|600|1</info>"
                                                 "<obj t1=\"2000\" t2=\"500\" act=\"line\" name=\"s1\" "
                                                 "color=\"16711680\" hl=\"true\" thc=\"3\" dashed=\"true\">"
                                                 "<po>1|2</po><po>3|4</po></obj></l>"));
    QVERIFY(lesson);
    const DrawCommand &c = lesson->commands.at(0);
    QCOMPARE(c.startTime, 2.0);
    QCOMPARE(c.duration, 0.5);
    QCOMPARE(c.type, QStringLiteral("line"));
    QCOMPARE(c.id, QStringLiteral("s1"));
    QCOMPARE(c.color, 0xFF0000u);
    QCOMPARE(c.highlight, QStringLiteral("true"));
    QCOMPARE(c.size, 3.0);
    QCOMPARE(c.dashed, QStringLiteral("true"));
    QCOMPARE(c.points, (QList<QPointF>{{1, 2}, {3, 4}}));
    QVERIFY(!c.status);
}

void TestLessonScript::colorForms_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("decimal") << "16711680" << 0xFF0000u;
    QTest::newRow("hex") << "0x00ff00" << 0x00FF00u;
    QTest::newRow("hash") << "#0000ff" << 0x0000FFu;
    // The fraction is cut off, not rounded: 255.9 gives 255, which is 0x0000FF. Rounding up would
    // give 256, a quite different colour, 0x000100.
    QTest::newRow("fraction") << "255.9" << 0x0000FFu;
    // Past every integer: clamped to the largest, which keeps its low 24 bits.
    QTest::newRow("exponent past the range") << "1e20" << 0xFFFFFFu;
    QTest::newRow("largest double") << "1.7e308" << 0xFFFFFFu;
}

void TestLessonScript::colorForms()
{
    QFETCH(QString, color);
    QFETCH(quint32, expected);
    const auto lesson = LessonScriptReader::parse(
        QStringLiteral("<l><info>800|600|1</info><obj t1=\"1\" act=\"line\" color=\"%1\"><po>1|2</po><po>3|4</po></obj></l>")
            .arg(color));
    QVERIFY(lesson);
    QCOMPARE(lesson->commands.size(), size_t(1));
    QCOMPARE(lesson->commands.at(0).color, expected);
}

// The kind decides which child elements count. The circle takes its rect and ignores its po and
// id, the delete takes its id with the blanks trimmed and ignores its po, and the swf argument is
// kept as unparsed text.
void TestLessonScript::childrenByKind()
{
    const auto lesson = LessonScriptReader::parse(QStringLiteral(
        "<l><info>800|600|1</info>"
        "<obj t1=\"1\" act=\"circle\" fill=\"true\"><rect>10|20|30|40</rect><po>9|9</po><id>x</id></obj>"
        "<obj t1=\"2\" act=\"delete\"><id> s1 </id><po>1|1</po></obj>"
        "<obj t1=\"3\" act=\"swf\"><id>sw1-0.5</id></obj>"
        "<obj t1=\"4\" act=\"wave\"><po>1|1</po></obj></l>"));
    QVERIFY(lesson);
    QCOMPARE(lesson->commands.size(), size_t(4));
    QCOMPARE(lesson->commands[0].rectangle, QRectF(10, 20, 30, 40));
    QVERIFY(lesson->commands[0].points.isEmpty());
    QVERIFY(lesson->commands[0].objectID.isEmpty());
    QCOMPARE(lesson->commands[0].fill, QStringLiteral("true"));
    QCOMPARE(lesson->commands[1].objectID, QStringLiteral("s1"));
    QVERIFY(lesson->commands[1].points.isEmpty());
    QCOMPARE(lesson->commands[2].objectID, QStringLiteral("sw1-0.5"));
    // A kind nobody knows stays in the list and fires without effect.
    QCOMPARE(lesson->commands[3].type, QStringLiteral("wave"));
}

// A point's text is all the text inside its element, however the XML writes it.
void TestLessonScript::pointTextForms_data()
{
    QTest::addColumn<QString>("po");
    QTest::newRow("plain") << "<po>12|34</po>";
    QTest::newRow("spaces around") << "<po> 12|34\n</po>";
    QTest::newRow("a comment inside") << "<po>12<!-- x -->|34</po>";
    // The references stand for the digits 1 and 4, so this too reads as 12|34.
    QTest::newRow("character references") << "<po>&#49;2|3&#x34;</po>";
    QTest::newRow("CDATA") << "<po><![CDATA[12|34]]></po>";
    QTest::newRow("text in a child element") << "<po>12<b>|3</b>4</po>";
    QTest::newRow("a processing instruction inside") << "<po>12|<?pi x?>34</po>";
}

void TestLessonScript::pointTextForms()
{
    QFETCH(QString, po);
    // The second point follows directly after the one under test. It would be lost or spoiled if
    // reading the first element stopped too early or ran past its closing tag.
    const auto lesson = LessonScriptReader::parse(QStringLiteral("<l><info>800|600|1</info><obj t1=\"1\" act=\"line\">") +
                                                  po + QStringLiteral("<po>5|6</po></obj></l>"));
    QVERIFY(lesson);
    QCOMPARE(lesson->commands.size(), size_t(1));
    QCOMPARE(lesson->commands[0].points, (QList<QPointF>{QPointF(12, 34), QPointF(5, 6)}));
}

// A command needs a readable start time, valid numbers where they are given, and enough geometry
// for its kind: one point for a line, two for an arrow, four for a triangle, five for a rectangle
// and four numbers for a circle's box. The last point of a closed figure is thus written out, so
// three corners alone do not make a triangle.
void TestLessonScript::badCommandsSkipped_data()
{
    QTest::addColumn<QString>("obj");
    QTest::newRow("t1 missing") << "<obj act=\"line\"><po>1|1</po></obj>";
    QTest::newRow("t1 not a number") << "<obj t1=\"soon\" act=\"line\"><po>1|1</po></obj>";
    QTest::newRow("t2 negative") << "<obj t1=\"1\" t2=\"-5\" act=\"line\"><po>1|1</po></obj>";
    QTest::newRow("thc not a number") << "<obj t1=\"1\" thc=\"big\" act=\"line\"><po>1|1</po></obj>";
    QTest::newRow("color not a number") << "<obj t1=\"1\" color=\"red\" act=\"line\"><po>1|1</po></obj>";
    QTest::newRow("point not a number") << "<obj t1=\"1\" act=\"line\"><po>1|y</po></obj>";
    QTest::newRow("point with one number") << "<obj t1=\"1\" act=\"line\"><po>1</po></obj>";
    QTest::newRow("line without points") << "<obj t1=\"1\" act=\"line\"/>";
    QTest::newRow("arrow with one point") << "<obj t1=\"1\" act=\"arrow\"><po>1|1</po></obj>";
    QTest::newRow("triangle with three")
        << "<obj t1=\"1\" act=\"triangle\"><po>1|1</po><po>2|1</po><po>2|2</po></obj>";
    QTest::newRow("rectangle with four")
        << "<obj t1=\"1\" act=\"rectangle\"><po>1|1</po><po>2|1</po><po>2|2</po><po>1|2</po></obj>";
    QTest::newRow("circle without box") << "<obj t1=\"1\" act=\"circle\"/>";
    QTest::newRow("circle box short") << "<obj t1=\"1\" act=\"circle\"><rect>1|2|3</rect></obj>";
    QTest::newRow("delete without id") << "<obj t1=\"1\" act=\"delete\"/>";
    QTest::newRow("infinite time") << "<obj t1=\"inf\" act=\"line\"><po>1|1</po></obj>";
}

// The valid line after the bad obj must survive, which shows that a bad command is counted and
// passed over without ending the reading.
void TestLessonScript::badCommandsSkipped()
{
    QFETCH(QString, obj);
    const auto lesson = LessonScriptReader::parse(
        "<l><info>800|600|1</info>" + obj + "<obj t1=\"5\" act=\"line\" name=\"ok\"><po>1|1</po></obj></l>");
    QVERIFY(lesson);
    QCOMPARE(lesson->skippedCommands, 1);
    QCOMPARE(lesson->commands.size(), size_t(1));
    QCOMPARE(lesson->commands[0].id, QStringLiteral("ok"));
}

void TestLessonScript::sortsByStartTime()
{
    // The document order is mixed on purpose. Sorted as text the times would run 100, 10000, 200,
    // 900 and put "d" second. The two commands at 900 need a stable sort, because later commands
    // draw over earlier ones.
    const auto lesson = LessonScriptReader::parse(
        QStringLiteral("<l><info>800|600|1</info>"
                       "<obj t1=\"900\" act=\"x\" name=\"c\"/><obj t1=\"10000\" act=\"x\" name=\"d\"/>"
                       "<obj t1=\"100\" act=\"x\" name=\"a\"/><obj t1=\"900\" act=\"x\" name=\"c2\"/>"
                       "<obj t1=\"200\" act=\"x\" name=\"b\"/></l>"));
    QVERIFY(lesson);
    QStringList order;
    for (const DrawCommand &c : lesson->commands)
        order << c.id;
    // Numbers, not texts ("10000" after "900"); equal times keep the document order.
    QCOMPARE(order, (QStringList{"a", "b", "c", "c2", "d"}));
}

// Only the place of info and obj under the root matters, not the root's name. A start time of 0 is
// valid too.
void TestLessonScript::rootNameIsFree()
{
    const auto lesson = LessonScriptReader::parse(QStringLiteral(
        "<?xml version=\"1.0\"?><anything><info>8|6|1</info><obj t1=\"0\" act=\"x\"/></anything>"));
    QVERIFY(lesson);
    QCOMPARE(lesson->commands.size(), size_t(1));
}

// result() blocks until the worker has finished, so the test needs no event loop. Failure comes
// back inside the result, as an empty script with an error text.
void TestLessonScript::readsInBackground()
{
    const QString script = QStringLiteral("<l><info>8|6|1</info><obj t1=\"0\" act=\"x\"/></l>");
    auto good = LessonScriptReader::readInBackground(LessonScriptReader::scramble(script, 2, 3).toUtf8(),
                                                     key(QStringLiteral("2|3")));
    // Removing index 2 from "oops" leaves "oos", which has no index 3, so this package already
    // fails at its second position.
    auto bad = LessonScriptReader::readInBackground("oops", key(QStringLiteral("2|3")));
    const LessonReadResult ok = good.result();
    QVERIFY2(ok.script, qPrintable(ok.error));
    QCOMPARE(ok.script->commands.size(), size_t(1));
    const LessonReadResult failed = bad.result();
    QVERIFY(!failed.script);
    QVERIFY(!failed.error.isEmpty());
}

// The reader needs no window, so a guiless application is enough. The moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLessonScript)
#include "tst_lessonscript.moc"
