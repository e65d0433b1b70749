/*
 * Times how long generated lessons take to read, seek and paint, and how long a hand-drawn board
 * takes to follow a pen, undo and repaint. Lesson text is built in memory and parsed into
 * commands, LessonPlayback plays these onto a ViewSWF canvas, and the canvas is painted into an
 * image. The board benchmarks skip the script and feed touches straight to a DrawArea. Random
 * input comes from fixed seeds, so runs of one build work on the same strokes. What stands before
 * a benchmark's loop is preparation and isn't timed.
 */
#include "DrawArea.h"
#include "LessonPlayback.h"
#include "LessonScript.h"
#include "ShapeObject.h"
#include "Tool.h"
#include "ViewSWF.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace zeq;

namespace {

constexpr double kWidth = 1024;
constexpr double kHeight = 768;

// A wobbly hand-drawn stroke of `count` points somewhere on the page.
QList<QPointF> wobble(QRandomGenerator &rng, int count, double step = 3)
{
    // The start lies in the left 80% of the page and 40 or more below its top: x from 0 to 819.2,
    // y from 40 to 654.4.
    QList<QPointF> points;
    double x = rng.bounded(kWidth * 0.8);
    double y = rng.bounded(kHeight * 0.8) + 40;
    double angle = rng.bounded(6.28);
    for (int i = 0; i < count; ++i) {
        points.append({x, y});
        // Each step turns by at most 0.3 radians either way, since a draw of 0 gives -0.3 and one
        // near 1 almost 0.3. The line bends gently instead of jumping about.
        angle += (rng.bounded(1.0) - 0.5) * 0.6;
        // A stroke that reaches the border is held one unit inside it, so long strokes stay on the
        // page and keep costing paint time.
        x = std::clamp(x + std::cos(angle) * step, 1.0, kWidth - 1);
        y = std::clamp(y + std::sin(angle) * step, 1.0, kHeight - 1);
    }
    return points;
}

// A lesson script of `count` commands of every drawing kind, one every 100 ms.
QString lessonScript(int count)
{
    // One generator serves all commands, so an extra draw in any branch changes every command
    // after it, and figures from before and after such a change are no longer comparable.
    QRandomGenerator rng(7);
    QString s = QStringLiteral("<ders><info platform=\"air\">1024|768|1|0|0|0</info>\n");
    // A line command takes nearly 500 characters and the other kinds far fewer, so 400 per command
    // holds the whole text without regrowing it.
    s.reserve(count * 400);
    for (int i = 0; i < count; ++i) {
        // Of every ten commands, 0 to 4 are plain lines, 5 a dashed line, 6 an eraser, 7 a
        // rectangle, 8 a circle and 9 an arrow. A script of 5000 thus has 3000 lines and 500 of
        // each other kind.
        const int kind = i % 10;
        const QString head = QStringLiteral("<obj t1=\"%1\" t2=\"%2\" name=\"s%3\" color=\"%4\" thc=\"3,5\" ")
                                 .arg(i * 100)
                                 .arg(kind == 0 ? 0 : 80)
                                 .arg(i)
                                 .arg(rng.bounded(0xFFFFFF));
        // Coordinates are rounded to one decimal, so 512.34 becomes 512.3. This form of arg()
        // writes a decimal point whatever the system's locale.
        auto po = [](QPointF p) {
            return QStringLiteral("<po>%1|%2</po>").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1);
        };
        if (kind <= 5) {
            s += head + QStringLiteral("act=\"line\"%1>").arg(kind == 5 ? " dashed=\"true\"" : "");
            for (const QPointF &p : wobble(rng, 20))
                s += po(p);
        } else if (kind == 6) {
            s += head + QStringLiteral("act=\"eraser\">");
            for (const QPointF &p : wobble(rng, 10))
                s += po(p);
        } else if (kind == 7) {
            const QPointF a(rng.bounded(900.0), rng.bounded(700.0));
            // The fifth point repeats the first to close the outline. With a below 900 and 700,
            // the 60 by 40 box stays on the page.
            s += head + QStringLiteral("act=\"rectangle\">") + po(a) + po(a + QPointF(60, 0)) +
                 po(a + QPointF(60, 40)) + po(a + QPointF(0, 40)) + po(a);
        } else if (kind == 8) {
            s += head + QStringLiteral("act=\"circle\"><rect>%1|%2|50|30</rect>")
                            .arg(rng.bounded(900))
                            .arg(rng.bounded(700));
        } else {
            const QPointF a(rng.bounded(900.0), rng.bounded(700.0));
            s += head + QStringLiteral("act=\"arrow\">") + po(a) + po(a + QPointF(80, 20));
        }
        s += QStringLiteral("</obj>\n");
    }
    s += QStringLiteral("</ders>");
    return s;
}

// Must carry the same two numbers the benchmarks pass to scramble(), or the lesson can't be turned
// back into its text.
QByteArray keyReply()
{
    return R"({"status":true,"crypt_key":"123|4567"})";
}

// Scales the page to fill the target and tells render() the same horizontal factor. The targets
// here are page-sized, so the factor is 1 on every call and a change of scale never adds a
// repaint.
void drawFrame(ViewSWF &canvas, QImage &target)
{
    QPainter p(&target);
    p.scale(target.width() / kWidth, target.height() / kHeight);
    canvas.render(p, target.width() / kWidth);
}

} // namespace

static void BM_ReadScript20000(benchmark::State &state)
{
    // Scrambled once before the loop, so only the way back is timed.
    const QByteArray lesson = LessonScriptReader::scramble(lessonScript(20000), 123, 4567).toUtf8();
    for (auto _ : state) {
        auto script = LessonScriptReader::read(lesson, keyReply());
        benchmark::DoNotOptimize(script);
        // Stops the run if reading fails or loses a command; otherwise a reader that gives up
        // early would look fast.
        if (!script || script->commands.size() != 20000) state.SkipWithError("script not read");
    }
    state.counters["MB"] = lesson.size() / 1e6;
}
BENCHMARK(BM_ReadScript20000)->Unit(benchmark::kMillisecond);

static void BM_UnscrambleOnly20000(benchmark::State &state)
{
    const QByteArray lesson = LessonScriptReader::scramble(lessonScript(20000), 123, 4567).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(LessonScriptReader::unscramble(lesson, keyReply()));
}
BENCHMARK(BM_UnscrambleOnly20000)->Unit(benchmark::kMillisecond);

static void BM_ParseOnly20000(benchmark::State &state)
{
    // Starts from plain text, which leaves unscrambling out of the figure.
    const QString text = lessonScript(20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LessonScriptReader::parse(text));
}
BENCHMARK(BM_ParseOnly20000)->Unit(benchmark::kMillisecond);

static void BM_SeekToEndOf5000AndDraw(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(5000));
    ViewSWF canvas({}, script->info, script->mobile());
    LessonPlayback playback(canvas, script->commands);
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Far past the last command, whose t1 is 4999 * 100 = 499900, so all 5000 are due.
        playback.seek(1e9);
        drawFrame(canvas, target);
    }
}
BENCHMARK(BM_SeekToEndOf5000AndDraw)->Unit(benchmark::kMillisecond);

// The same with the full repaint on a worker thread, as a canvas in a window does it: the frame after the
// seek shows the last picture; the complete one follows when the worker is done (second figure).
static void BM_SeekToEndOf5000AndDrawInBackground(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(5000));
    ViewSWF canvas({}, script->info, script->mobile());
    canvas.setBackgroundRepaint(true);
    LessonPlayback playback(canvas, script->commands);
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    // Gives the canvas a finished picture before timing starts, so that the first timed frame has
    // an earlier one to show.
    drawFrame(canvas, target);
    double seekMs = 0;
    double frameMs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        playback.seek(1e9);
        seekMs += clock.nsecsElapsed() / 1e6;
        clock.start();
        drawFrame(canvas, target);
        frameMs += clock.nsecsElapsed() / 1e6;
        // The worker's repaint is kept out of the time but must finish here, or the next round
        // would begin with the previous repaint still running.
        state.PauseTiming();
        canvas.waitForRepaint();
        state.ResumeTiming();
    }
    // The sums are divided by the number of iterations: 30 ms over 10 rounds is reported as 3.
    state.counters["seek_ms"] = benchmark::Counter(seekMs, benchmark::Counter::kAvgIterations);
    state.counters["frame_ms"] = benchmark::Counter(frameMs, benchmark::Counter::kAvgIterations);
    // What the UI thread spends from the touch to the first frame shown: the figure to keep well under 16.
    state.counters["ui_ms"] = benchmark::Counter(seekMs + frameMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SeekToEndOf5000AndDrawInBackground)->Unit(benchmark::kMillisecond);

static void BM_BackgroundRepaintOf5000(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(5000));
    ViewSWF canvas({}, script->info, script->mobile());
    canvas.setBackgroundRepaint(true);
    LessonPlayback playback(canvas, script->commands);
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    drawFrame(canvas, target);
    for (auto _ : state) {
        playback.seek(1e9);
        drawFrame(canvas, target);
        // Here the wait is inside the timing, so the figure covers the worker's complete repaint.
        canvas.waitForRepaint();
    }
}
// By default the library goes by the CPU time of the benchmark's own thread, which would miss the
// worker, so wall time is used.
BENCHMARK(BM_BackgroundRepaintOf5000)->Unit(benchmark::kMillisecond)->UseRealTime();

// No painting at all; set against BM_SeekToEndOf5000AndDraw it shows what the frame adds.
static void BM_SeekToEndOf5000Only(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(5000));
    ViewSWF canvas({}, script->info, script->mobile());
    LessonPlayback playback(canvas, script->commands);
    for (auto _ : state)
        playback.seek(1e9);
}
BENCHMARK(BM_SeekToEndOf5000Only)->Unit(benchmark::kMillisecond);

static void BM_FrameAfterSeek5000(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(5000));
    ViewSWF canvas({}, script->info, script->mobile());
    LessonPlayback playback(canvas, script->commands);
    playback.seek(1e9);
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    // The first frame after the seek is drawn untimed, so the loop measures frames of a canvas
    // that no longer changes.
    drawFrame(canvas, target);
    for (auto _ : state)
        drawFrame(canvas, target);
}
BENCHMARK(BM_FrameAfterSeek5000)->Unit(benchmark::kMillisecond);

static void BM_RedrawAll5000(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(5000));
    ViewSWF canvas({}, script->info, script->mobile());
    LessonPlayback playback(canvas, script->commands);
    playback.seek(1e9);
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    int flip = 0;
    for (auto _ : state) {
        // A slightly different scale each time makes the canvas repaint every shape.
        QPainter p(&target);
        p.scale(target.width() / kWidth, target.height() / kHeight);
        // The factor alternates between 1.000001 and 1, so it always differs from the previous
        // one, yet shifts nothing visibly: about a thousandth of a pixel across the page.
        canvas.render(p, 1.0 + 1e-6 * (++flip % 2));
    }
}
BENCHMARK(BM_RedrawAll5000)->Unit(benchmark::kMillisecond);

static void BM_AnimatedLineFrameOver2000(benchmark::State &state)
{
    auto script = LessonScriptReader::parse(lessonScript(2000));
    ViewSWF canvas({}, script->info, script->mobile());
    LessonPlayback playback(canvas, script->commands);
    playback.seek(1e9);
    const bool eraser = state.range(0) == 1;
    QRandomGenerator rng(3);
    DrawCommand line;
    line.type = eraser ? QStringLiteral("eraser") : QStringLiteral("line");
    line.size = 4;
    // Huge next to the 1/60 steps below, so that the line is still growing while its frames are
    // timed.
    line.duration = 1e6;
    line.points = wobble(rng, 400);
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    canvas.newProcess(line, false);
    drawFrame(canvas, target);
    for (auto _ : state) {
        canvas.advanceAnimation(1.0 / 60.0);
        drawFrame(canvas, target);
    }
}
// Registers two runs, eraser:0 for a line and eraser:1 for an eraser stroke.
BENCHMARK(BM_AnimatedLineFrameOver2000)->Arg(0)->Arg(1)->ArgName("eraser")->Unit(benchmark::kMillisecond);

static void BM_DrawAreaMoveWith500Strokes(benchmark::State &state)
{
    DrawArea area;
    area.setViewport(QRectF(0, 0, kWidth, kHeight));
    QRandomGenerator rng(5);
    ToolData pen;
    pen.type = pen.tool = Tool::PENCIL;
    pen.size = 4;
    area.setToolData(pen);
    for (int i = 0; i < 500; ++i) {
        const QList<QPointF> points = wobble(rng, 60);
        area.touchDown(points.first());
        for (const QPointF &p : points)
            area.touchMove(p);
        area.touchUp(points.last());
    }
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    const QList<QPointF> path = wobble(rng, 100000, 0.5);
    qsizetype next = 0;
    // This stroke is never lifted, so each timed move makes the same unfinished stroke longer on
    // top of the 500 finished ones.
    area.touchDown(path.first());
    {
        // The block ends this painter before the loop opens its own, as an image takes only one
        // painter at a time.
        QPainter p(&target);
        area.renderLayer(p, 1.0);
    }
    for (auto _ : state) {
        // Index 0 went to touchDown(), so moves start at 1 and wrap round after 100000 points.
        area.touchMove(path[++next % path.size()]);
        target.fill(Qt::transparent);
        QPainter p(&target);
        area.renderLayer(p, 1.0);
    }
}
BENCHMARK(BM_DrawAreaMoveWith500Strokes)->Unit(benchmark::kMillisecond);

// Undo repaints the whole board once: the cost of a full repaint of 500 strokes.
static void BM_DrawAreaUndoWith500Strokes(benchmark::State &state)
{
    DrawArea area;
    area.setViewport(QRectF(0, 0, kWidth, kHeight));
    QRandomGenerator rng(5);
    ToolData pen;
    pen.type = pen.tool = Tool::PENCIL;
    pen.size = 4;
    area.setToolData(pen);
    auto draw = [&] {
        const QList<QPointF> points = wobble(rng, 60);
        area.touchDown(points.first());
        for (const QPointF &p : points)
            area.touchMove(p);
        area.touchUp(points.last());
    };
    for (int i = 0; i < 500; ++i)
        draw();
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Untimed, a 501st stroke is drawn and painted; the timed undo then takes it away. Each
        // round therefore starts and ends with 500 strokes.
        state.PauseTiming();
        draw();
        {
            QPainter p(&target);
            area.renderLayer(p, 1.0);
        }
        state.ResumeTiming();
        area.undo();
        QPainter p(&target);
        area.renderLayer(p, 1.0);
    }
}
BENCHMARK(BM_DrawAreaUndoWith500Strokes)->Unit(benchmark::kMillisecond);

// A full repaint of 500 strokes, as after a second undo in a row, a board restore or a zoom step.
static void BM_DrawAreaRepaint500Strokes(benchmark::State &state)
{
    DrawArea area;
    area.setViewport(QRectF(0, 0, kWidth, kHeight));
    QRandomGenerator rng(5);
    ToolData pen;
    pen.type = pen.tool = Tool::PENCIL;
    pen.size = 4;
    area.setToolData(pen);
    for (int i = 0; i < 500; ++i) {
        const QList<QPointF> points = wobble(rng, 60);
        area.touchDown(points.first());
        for (const QPointF &p : points)
            area.touchMove(p);
        area.touchUp(points.last());
    }
    QImage target(int(kWidth), int(kHeight), QImage::Format_ARGB32_Premultiplied);
    int flip = 0;
    for (auto _ : state) {
        QPainter p(&target);
        // Alternates the scale as BM_RedrawAll5000 does, so no call gets the scale of the one
        // before.
        area.renderLayer(p, 1.0 + 1e-6 * (++flip % 2));
    }
}
BENCHMARK(BM_DrawAreaRepaint500Strokes)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Smooth1000PointStroke(benchmark::State &state)
{
    QRandomGenerator rng(9);
    ShapeObject shape;
    shape.points = wobble(rng, 1000);
    for (auto _ : state) {
        shape.smooth();
        // Marks the result as used, so the compiler can't drop the smoothing as dead work.
        benchmark::DoNotOptimize(shape.drawing);
    }
}
BENCHMARK(BM_Smooth1000PointStroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Has to be set before the application object is built, as Qt picks its platform plugin there.
    // A value already in the environment wins, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
