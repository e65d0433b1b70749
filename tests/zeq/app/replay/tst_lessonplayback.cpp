/*
 * Checks how LessonPlayback turns a list of timed draw commands into calls on a canvas while audio
 * times are reported, sought or played to. Tests about which commands fire, and how, use a canvas
 * that merely logs the calls; tests about the picture use a real ViewSWF and look at its pixels,
 * shapes or pen. The playback works on the caller's own list and marks fired commands through
 * their status, so the list must outlive it and the tests read the result there. A seek clears the
 * canvas, redraws the earlier commands at once and returns the audio time to resume from.
 */
#include "LessonPlayback.h"
#include "PixelCheck.h"
#include "TestMovie.h"
#include "ViewSWF.h"

#include <QTest>

using namespace zeq;

namespace {

// Records what the playback asks of its canvas.
class RecordingCanvas : public ReplayTarget {
public:
    struct Call {
        QString id;
        bool immediate;
        QString target;
    };
    void newProcess(DrawCommand &command, bool immediate, DrawCommand *addTarget) override
    {
        // Keeps the target's id instead of the pointer, so the log does not depend on how long the
        // commands live. An empty target means that none was passed.
        calls.append({command.id, immediate, addTarget ? addTarget->id : QString()});
    }
    void clearAllShapes() override { ++clears; }
    // Animation steps leave no trace in the log; tests that need them use ViewSWF.
    void advanceAnimation(double) override {}

    QList<Call> calls;
    int clears = 0;
    [[nodiscard]] QStringList ids() const
    {
        QStringList result;
        for (const Call &c : calls)
            result << c.id;
        return result;
    }
};

// By default a horizontal line from x 10 to 90 at y 10, without duration, which the playback draws
// at once. Pixel checks rely on these points.
DrawCommand cmd(const QString &id, double start, double duration = 0,
                const QString &type = QStringLiteral("line"))
{
    DrawCommand c;
    c.id = id;
    c.type = type;
    c.startTime = start;
    c.duration = duration;
    c.size = 2;
    c.points = {{10, 10}, {90, 10}};
    return c;
}

// An "add" command has no points of its own; it names another command by id in objectID.
DrawCommand add(const QString &id, double start, const QString &target)
{
    DrawCommand c = cmd(id, start, 0, QStringLiteral("add"));
    c.objectID = target;
    c.points.clear();
    return c;
}

} // namespace

class TestLessonPlayback : public QObject {
    Q_OBJECT

private slots:
    void firesDueCommandsInOrder();
    void immediateWhenNoDuration();
    void addFindsFirstTarget();
    void addWithoutTargetStillFires();
    void twoAnimatedInOneReport();
    void seekSnapsToCommandInProgress_data();
    void seekSnapsToCommandInProgress();
    void seekRedrawsEarlierCommandsAtOnce();
    void seekBackBeforeMovieSwitch();
    void seekTime_data();
    void seekTime();
    void playToDrawsAnimationSoFar();
};

// A command is due when its start is not after the reported time, so c, starting at 2, fires in
// the report of 2.0. One report can fire several commands, and a and b, with equal starts, keep
// their list order.
void TestLessonPlayback::firesDueCommandsInOrder()
{
    RecordingCanvas canvas;
    std::vector<DrawCommand> list{cmd("a", 1), cmd("b", 1), cmd("c", 2), cmd("d", 5)};
    LessonPlayback playback(canvas, list);
    playback.report(0.5);
    QVERIFY(canvas.calls.isEmpty());
    playback.report(2.0);
    QCOMPARE(canvas.ids(), (QStringList{"a", "b", "c"}));
    playback.report(2.5);
    QCOMPARE(canvas.calls.size(), 3); // each fires once per pass
    QVERIFY(list[2].status);
    QVERIFY(!list[3].status);
}

void TestLessonPlayback::immediateWhenNoDuration()
{
    ViewSWF view({}, {"100", "100", "1"});
    std::vector<DrawCommand> list{cmd("quick", 1.0, 0), cmd("slow", 2.0, 1.0)};
    LessonPlayback playback(view, list);
    playback.report(1.0);
    QVERIFY(!view.hasAnimation());
    // x 85 lies near the far end of the line, so ink there means that the whole line was drawn and
    // not just its start.
    QVERIFY(isInk(view.renderImage(1), 1, {85, 10})); // drawn completely in the report that reaches it
    playback.report(2.0);
    QVERIFY(view.hasAnimation());
}

// By 3.0 both commands named "s" and the add are due, but not the one at 4. The first "s" lasts 2
// seconds and is animated; the add has no duration and is drawn at once.
void TestLessonPlayback::addFindsFirstTarget()
{
    RecordingCanvas canvas;
    std::vector<DrawCommand> list{cmd("s", 1, 2.0), cmd("s", 1.5), add("plus", 3, "s"), cmd("later", 4)};
    LessonPlayback playback(canvas, list);
    playback.report(3.0);
    QCOMPARE(canvas.calls.size(), 3);
    QCOMPARE(canvas.calls[0].immediate, false);
    const auto &call = canvas.calls[2];
    QCOMPARE(call.id, QStringLiteral("plus"));
    QVERIFY(call.immediate);
    QCOMPARE(call.target, QStringLiteral("s"));
}

// With no command of that id the canvas is not called at all, but the command still counts as
// fired.
void TestLessonPlayback::addWithoutTargetStillFires()
{
    RecordingCanvas canvas;
    std::vector<DrawCommand> list{add("plus", 1, "nobody")};
    LessonPlayback playback(canvas, list);
    playback.report(1.0);
    QVERIFY(canvas.calls.isEmpty());
    QVERIFY(list[0].status);
}

// Both starts, 1.0 and 1.01, lie before the reported 1.02, so the second command arrives before
// the first animation has advanced.
void TestLessonPlayback::twoAnimatedInOneReport()
{
    ViewSWF view({}, {"100", "100", "1"});
    std::vector<DrawCommand> list{cmd("first", 1.0, 1.0), cmd("second", 1.01, 1.0)};
    LessonPlayback playback(view, list);
    playback.report(1.02);
    const auto &shapes = view.shapes(ViewSWF::Layer::Drawing);
    QCOMPARE(shapes.size(), size_t(2));
    // The first one's animation ended before it drew beyond its first point.
    QCOMPARE(shapes[0]->path.elementCount(), 1);
    QVERIFY(view.hasAnimation());
}

// The commands of the test span 0.5 to 0.7 (a), 2 to 3 (b) and 4 to 4.5 (c). A target inside a
// command goes back to its start, and the audio resumes 0.1 earlier: 2.5 lies in b, so 2.0 - 0.1 =
// 1.9, and b is not redrawn because it will play again. Between commands the target itself counts:
// 3.5 gives 3.4.
void TestLessonPlayback::seekSnapsToCommandInProgress_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("audio");
    QTest::addColumn<QStringList>("redrawn");
    // The 0.1 lead must not make the time negative, so 0 stays 0.
    QTest::newRow("very left") << 0.0 << 0.0 << QStringList{};
    QTest::newRow("inside b") << 2.5 << 1.9 << QStringList{"a"};
    QTest::newRow("end of b, both ends count") << 3.0 << 1.9 << QStringList{"a"};
    QTest::newRow("between commands") << 3.5 << 3.4 << QStringList{"a", "b"};
    QTest::newRow("start of c") << 4.0 << 3.9 << QStringList{"a", "b"};
    QTest::newRow("after all") << 10.0 << 9.9 << QStringList{"a", "b", "c"};
}

void TestLessonPlayback::seekSnapsToCommandInProgress()
{
    QFETCH(double, target);
    QFETCH(double, audio);
    QFETCH(QStringList, redrawn);
    RecordingCanvas canvas;
    std::vector<DrawCommand> list{cmd("a", 0.5, 0.2), cmd("b", 2.0, 1.0), cmd("c", 4.0, 0.5)};
    LessonPlayback playback(canvas, list);
    // Fires everything first, so that the seek has to take back the status of the commands it does
    // not redraw.
    playback.report(10);
    canvas.calls.clear();
    const double resume = playback.seek(target);
    QCOMPARE(canvas.clears, 1);
    // Compared with a tolerance because 0.1 has no exact binary form.
    QVERIFY(qAbs(resume - audio) < 1e-9);
    QCOMPARE(canvas.ids(), redrawn);
    for (const auto &call : canvas.calls)
        QVERIFY(call.immediate);
    for (const DrawCommand &c : list)
        QCOMPARE(c.status, redrawn.contains(c.id));
    // The rest fire again, animated, as the audio passes them.
    canvas.calls.clear();
    playback.report(10);
    for (const auto &call : canvas.calls)
        QVERIFY(!redrawn.contains(call.id));
}

// Works without any report before it. The add is redrawn with its target, as in normal play.
void TestLessonPlayback::seekRedrawsEarlierCommandsAtOnce()
{
    RecordingCanvas canvas;
    std::vector<DrawCommand> list{cmd("s", 1, 0), add("again", 2, "s"), cmd("t", 5, 1)};
    LessonPlayback playback(canvas, list);
    playback.seek(3.0);
    QCOMPARE(canvas.ids(), (QStringList{"s", "again"}));
    QCOMPARE(canvas.calls[1].target, QStringLiteral("s"));
    QVERIFY(list[0].status && list[1].status && !list[2].status);
}

void TestLessonPlayback::seekBackBeforeMovieSwitch()
{
    // A 20 by 20 square placed at 10,10 covers 10 to 30 at scale 1 and 10 to 50 at scale 2. The
    // point 45,45 is therefore coloured just at the larger scale, while 25,25 is covered at both
    // and shows which movie is on.
    auto red = std::make_shared<TestMovie>(QRectF(0, 0, 20, 20), QColor(0xFF0000));
    auto green = std::make_shared<TestMovie>(QRectF(0, 0, 20, 20), QColor(0x00FF00));
    ViewSWF view({{"a", red}, {"b", green}}, {"100", "100", "1", "10", "10", "0"});
    DrawCommand swf = cmd("switch", 2.0, 0, QStringLiteral("swf"));
    // Switches to the movie at position 1, the green one, at scale 2.
    swf.objectID = QStringLiteral("sw1-2");
    DrawCommand before = cmd("before", 1.0);
    before.points = {{60, 80}, {90, 80}};
    DrawCommand after = cmd("after", 3.0);
    after.points = {{60, 90}, {90, 90}};
    std::vector<DrawCommand> list{before, swf, after};
    LessonPlayback playback(view, list);
    playback.report(4.0);
    QImage image = view.renderImage(1);
    QCOMPARE(pixelAt(image, 1, {45, 45}), QColor(0x00FF00)); // movie 1 at scale 2 covers 10..50
    QVERIFY(isInk(image, 1, {75, 90}));
    // 1.5 lies before the switch at 2.0, so the seek must also bring back the first movie and its
    // scale, not just remove the later line.
    playback.seek(1.5);
    image = view.renderImage(1);
    QCOMPARE(view.movieIndex(), 0);
    QCOMPARE(view.movieScale(), 1.0);
    QCOMPARE(pixelAt(image, 1, {25, 25}), QColor(0xFF0000)); // the initial movie at the initial scale
    QCOMPARE(pixelAt(image, 1, {45, 45}), QColor(Qt::white));
    QVERIFY(isInk(image, 1, {75, 80}));
    QVERIFY(!isInk(image, 1, {75, 90}));
}

// The position on the bar is turned into a share of the duration: 50 / 200 * 80 = 20. Positions
// outside the bar are held to its ends, and a bar of width 0 gives 0, where a plain division would
// have no usable result.
void TestLessonPlayback::seekTime_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("expected");
    QTest::newRow("middle") << 50.0 << 200.0 << 80.0 << 20.0;
    QTest::newRow("left") << 0.0 << 200.0 << 80.0 << 0.0;
    QTest::newRow("before the bar") << -30.0 << 200.0 << 80.0 << 0.0;
    QTest::newRow("after the bar") << 260.0 << 200.0 << 80.0 << 80.0;
    QTest::newRow("bar of no width") << 5.0 << 0.0 << 80.0 << 0.0;
}

void TestLessonPlayback::seekTime()
{
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(double, duration);
    QFETCH(double, expected);
    QCOMPARE(LessonPlayback::seekTime(x, width, duration), expected);
}

// playTo() also moves a running animation on to the given time. The line starts at 1.0 and lasts 2
// seconds, so at 2.0 half of it is drawn: the pen is near x 50, with ink at 40 and none at 60.
void TestLessonPlayback::playToDrawsAnimationSoFar()
{
    ViewSWF view({}, {"100", "20", "1"});
    DrawCommand slow = cmd("slow", 1.0, 2.0);
    slow.points = {{0, 10}, {100, 10}};
    std::vector<DrawCommand> list{slow};
    LessonPlayback playback(view, list);
    playback.playTo(2.0);
    QVERIFY(view.hasAnimation());
    QVERIFY(qAbs(view.pen().x() - 50) < 1.0);
    const QImage image = view.renderImage(1);
    QVERIFY(isInk(image, 1, {40, 10}));
    QVERIFY(!isInk(image, 1, {60, 10}));
    // 5.0 is past the end at 3.0, so the animation finishes and the line reaches its last point.
    playback.playTo(5.0);
    QVERIFY(!view.hasAnimation());
    QVERIFY(isInk(view.renderImage(1), 1, {98, 10}));
}

QTEST_MAIN(TestLessonPlayback)
#include "tst_lessonplayback.moc"
