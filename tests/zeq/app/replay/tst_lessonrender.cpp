/*
 * Tests a command-line lesson renderer from the outside: each test starts the program named by
 * ZEQ_LESSON_RENDER, waits for it, and judges it by its exit code, its error text or the pixels of
 * the PNG it wrote. initTestCase writes the shared lesson, key and movies into a temporary
 * directory once, and the other tests build on them. Lessons are scrambled with positions 17 and
 * 230, which the key file repeats, so the two must be changed together. Pixel checks name points
 * in lesson units and multiply them by the scale given to the program.
 */
#include "LessonScript.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zeq;

namespace {

// A sample lesson of every drawing kind over two background movies, as an author would record it.
const char *const SAMPLE_SCRIPT = R"(<?xml version="1.0" encoding="utf-8"?>
<ders>
  <info platform="air">400|300|1|20|20|0</info>
  <obj t1="500" t2="0" act="line" name="baslik" color="2570" thc="4"><po>40|60</po><po>80|50</po><po>120|62</po><po>160|48</po><po>200|60</po></obj>
  <obj t1="1000" t2="0" act="line" name="vurgu" color="16635957" hl="true" thc="14"><po>40,5|90</po><po>200|90</po></obj>
  <obj t1="1500" t2="0" act="line" name="kesik" color="13840175" thc="3" dashed="true"><po>40|120</po><po>220|120</po></obj>
  <obj t1="2000" t2="0" act="arrow" name="ok" color="161725" thc="4"><po>240|60</po><po>340|60</po></obj>
  <obj t1="2500" t2="0" act="rectangle" name="kutu" color="5025616" thc="3"><po>240|90</po><po>340|90</po><po>340|150</po><po>240|150</po><po>240|90</po></obj>
  <obj t1="3000" t2="0" act="triangle" name="ucgen" color="13840175" thc="3" fill="true"><po>60|250</po><po>110|170</po><po>160|250</po><po>60|250</po></obj>
  <obj t1="3500" t2="0" act="circle" name="daire" color="161725" thc="3"><rect>200|180|120|80</rect></obj>
  <obj t1="4000" t2="0" act="eraser" name="silgi" thc="12"><po>120|40</po><po>120|130</po></obj>
  <obj t1="4500" t2="0" act="delete" name="sil"><id>ok</id></obj>
  <obj t1="5000" t2="0" act="add" name="geri"><id>ok</id></obj>
  <obj t1="5500" t2="0" act="swf" name="film"><id>sw1-1</id></obj>
  <obj t1="6000" t2="2000" act="line" name="son" color="0" thc="5"><po>40|280</po><po>360|280</po></obj>
</ders>)";

// Gives back the path, or an empty string when the file cannot be opened. The file is closed as f
// goes out of scope, so its bytes are written before a renderer starts.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

struct Run {
    int exitCode;
    QString errors;
};

// Blocks for up to 60 seconds. A crash or timeout is reported as -1, so comparing with 0 covers
// them too. After a timeout p is destroyed on return, which kills a program that is still running.
Run render(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZEQ_LESSON_RENDER), args);
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("timed out")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestLessonRender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersSampleLesson();
    void refusesBadPackages_data();
    void refusesBadPackages();
    void hostileLessonsRenderBounded_data();
    void hostileLessonsRenderBounded();

private:
    QTemporaryDir m_dir;
    QString m_lesson;
    QString m_key;
    QString m_movie0;
    QString m_movie1;
};

void TestLessonRender::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_lesson = writeFile(m_dir.filePath("lesson.txt"),
                         LessonScriptReader::scramble(QString::fromUtf8(SAMPLE_SCRIPT), 17, 230).toUtf8());
    m_key = writeFile(m_dir.filePath("key.json"), R"({"status":true,"crypt_key":"17|230"})");
    // Movie 0: a light blue SVG panel; movie 1: a PNG with a grey frame.
    m_movie0 =
        writeFile(m_dir.filePath("page0.svg"),
                  R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 360 260" width="360" height="260">)"
                  R"(<rect x="0" y="0" width="360" height="260" fill="#e3f2fd"/></svg>)");
    QImage png(360, 260, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    {
        QPainter p(&png);
        // The pen is centred on the rectangle's edge: 6 wide around x = 3, it covers 0 to 6. With
        // the movie placed at 20 that is x = 20 to 26 on the page, where the later check at 23
        // falls.
        p.setPen(QPen(QColor(0x9E9E9E), 6));
        p.drawRect(3, 3, 354, 254);
    }
    m_movie1 = m_dir.filePath("page1.png");
    QVERIFY(png.save(m_movie1));
    QVERIFY(!m_lesson.isEmpty() && !m_key.isEmpty() && !m_movie0.isEmpty());
}

// Two moments cover the time line of the script. At 4.2 s the eraser has run, but the delete at
// 4500 ms has not. At 7 s the arrow has been deleted and added back, the movie was switched at
// 5500 ms, and the last line is halfway through its 2000 ms.
void TestLessonRender::rendersSampleLesson()
{
    const QString early = QStringLiteral(ZEQ_TEST_OUTPUT "/sample-lesson-at-4.2s.png");
    const QString late = QStringLiteral(ZEQ_TEST_OUTPUT "/sample-lesson-at-7s.png");
    Run run = render({"--lesson", m_lesson, "--key", m_key, "--movie", m_movie0, "--movie", m_movie1, "--at",
                      "4.2", "--scale", "2", early});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QImage image(early);
    QCOMPARE(image.size(), QSize(800, 600));
    // Captures image by reference, so once image is assigned the second picture the same helper
    // reads that one. The factor 2 must match the --scale argument: (300, 60) is pixel (600, 120).
    auto at = [&image](qreal x, qreal y) { return image.pixelColor(int(x * 2), int(y * 2)); };
    QCOMPARE(at(30, 30), QColor(0xE3F2FD));    // movie 0 at (20, 20)
    QCOMPARE(at(10, 10), QColor(Qt::white));   // the page around it
    QCOMPARE(at(300, 60), QColor(0x0277BD));   // the arrow, not yet deleted
    QCOMPARE(at(240, 120), QColor(0x4CAF50));  // rectangle side
    QCOMPARE(at(110, 230), QColor(0xD32F2F));  // filled triangle
    QCOMPARE(at(120, 90), QColor(0xE3F2FD));   // erased through the highlighter, the movie stays
    // This point is just below the movie, which ends at y = 280, yet within the line's 5 units of
    // thickness, from 277.5 to 282.5. Page white here means that none of the line is drawn.
    QCOMPARE(at(120, 281), QColor(Qt::white)); // the last line has not started

    run = render({"--lesson", m_lesson, "--key", m_key, "--movie", m_movie0, "--movie", m_movie1, "--at", "7",
                  "--scale", "2", late});
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    image = QImage(late);
    QCOMPARE(at(30, 30), QColor(Qt::white));   // movie 1 has no fill there
    QCOMPARE(at(23, 150), QColor(0x9E9E9E));   // movie 1's frame
    QCOMPARE(at(300, 60), QColor(0x0277BD));   // the arrow, added back
    QCOMPARE(at(100, 280), QColor(Qt::black)); // half of the last line, drawn as far as it has come
    QCOMPARE(at(300, 280), QColor(Qt::white));
}

// Each row breaks one thing in an otherwise valid command line and names a text the error output
// must contain. The member paths are already set, as Qt Test runs initTestCase before the data
// functions.
void TestLessonRender::refusesBadPackages_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("reason");
    // Removing at 18 instead of 17 drops a real character and leaves an inserted one behind, so
    // the rest must fail as Base64.
    const QString wrongKey = writeFile(m_dir.filePath("wrong.json"), R"({"crypt_key":"18|230"})");
    const QString notJson = writeFile(m_dir.filePath("bad.json"), "<html>");
    // The length is given because the bytes include zeros; without it the array would end at the
    // first one.
    const QString swf = writeFile(m_dir.filePath("movie.swf"), QByteArray("FWS\x08\x00\x00\x00\x00", 8));
    const QString out = m_dir.filePath("out.png");
    QTest::newRow("wrong key") << QStringList{"--lesson", m_lesson, "--key", wrongKey, "--at", "1", out}
                               << "Base64";
    QTest::newRow("key not JSON") << QStringList{"--lesson", m_lesson, "--key", notJson, "--at", "1", out}
                                  << "JSON";
    QTest::newRow("missing lesson")
        << QStringList{"--lesson", m_dir.filePath("none"), "--key", m_key, "--at", "1", out} << "cannot read";
    QTest::newRow("no time") << QStringList{"--lesson", m_lesson, "--key", m_key, out} << "--at";
    QTest::newRow("bad time") << QStringList{"--lesson", m_lesson, "--key", m_key, "--at", "soon", out}
                              << "--at";
    QTest::newRow("bad scale") << QStringList{"--lesson", m_lesson,  "--key", m_key, "--at",
                                              "1",        "--scale", "0",     out}
                               << "--scale";
    QTest::newRow("no output") << QStringList{"--lesson", m_lesson, "--key", m_key, "--at", "1"} << "output";
    QTest::newRow("truncated swf movie")
        << QStringList{"--lesson", m_lesson, "--key", m_key, "--movie", swf, "--at", "1", out}
        << "cannot load the movie";
    QTest::newRow("unwritable") << QStringList{"--lesson",
                                               m_lesson,
                                               "--key",
                                               m_key,
                                               "--at",
                                               "1",
                                               m_dir.filePath("no/such/dir/out.png")}
                                << "cannot write";
}

void TestLessonRender::refusesBadPackages()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const Run run = render(args);
    // A timeout also gives a non-zero code, so it takes the reason below to show that the program
    // itself refused the input.
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.errors.contains(reason), qPrintable(run.errors));
}

// Each row names a lesson with one extreme command and the points that prove the picture right. A
// point of -1 switches its check off: the last row has no marker and looks for the thick line's
// own ink.
void TestLessonRender::hostileLessonsRenderBounded_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QPoint>("marker"); // a stage point that a later, ordinary line draws on
    QTest::addColumn<QRgb>("markerColor");
    QTest::addColumn<QPoint>("hostileInk"); // a stage point the hostile line itself covers (-1: none)
    QTest::addColumn<QRgb>("hostileColor");
    QTest::newRow("hair-thin dashes") << "tiny-dash" << "8" << QPoint(150, 100) << qRgb(0, 0, 255)
                                      << QPoint(-1, -1) << qRgb(0, 0, 0);
    QTest::newRow("far-apart points") << "far-points" << "2" << QPoint(150, 700) << qRgb(0, 0, 255)
                                      << QPoint(-1, -1) << qRgb(0, 0, 0);
    QTest::newRow("thickest line at scale 8") << "thick-line" << "8" << QPoint(-1, -1) << qRgb(0, 0, 0)
                                              << QPoint(1000, 20) << qRgb(0, 255, 0);
}

void TestLessonRender::hostileLessonsRenderBounded()
{
    QFETCH(QString, fixture);
    QFETCH(QString, scale);
    QFETCH(QPoint, marker);
    QFETCH(QRgb, markerColor);
    QFETCH(QPoint, hostileInk);
    QFETCH(QRgb, hostileColor);
    QFile source(QStringLiteral(ZEQ_LESSON_REGRESSIONS "/%1.xml").arg(fixture));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QString lesson = writeFile(m_dir.filePath(fixture + ".txt"),
                                     LessonScriptReader::scramble(QString::fromUtf8(source.readAll()), 17, 230)
                                         .toUtf8());
    const QString out = m_dir.filePath(fixture + ".png");
    // The lesson was scrambled with the same positions as the sample, so m_key fits it. The time
    // limit in render bounds the work.
    const Run run = render({"--lesson", lesson, "--key", m_key, "--at", "1", "--scale", scale, out});
    QCOMPARE(run.exitCode, 0);
    QImageReader::setAllocationLimit(512); // MB: a scale-8 stage is larger than the default allows
    const QImage image(out);
    const qreal s = scale.toDouble();
    QCOMPARE(image.size(), QSize(qRound(1024 * s), qRound(768 * s)));
    // The hostile command neither stopped the lesson nor hid what came after it.
    if (marker.x() >= 0)
        QCOMPARE(image.pixel(int(marker.x() * s), int(marker.y() * s)) & 0xFFFFFF, markerColor & 0xFFFFFF);
    // At scale 8 the point (1000, 20) is pixel (8000, 160). The mask drops the alpha byte, leaving
    // red, green and blue to compare.
    if (hostileInk.x() >= 0)
        QCOMPARE(image.pixel(int(hostileInk.x() * s), int(hostileInk.y() * s)) & 0xFFFFFF,
                 hostileColor & 0xFFFFFF);
}

QTEST_MAIN(TestLessonRender)
#include "tst_lessonrender.moc"
