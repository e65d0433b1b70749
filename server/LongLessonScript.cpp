/*
 * Fills a lesson of a given length with drawing commands by walking a clock `t`, in milliseconds,
 * from 500 towards the end. Each drawing pass takes the next entry of a fixed table, places it by
 * arithmetic on the counter `n`, hands it to LessonScriptWriter and moves the clock past it.
 * Nothing is random, so the same length gives the same script. A closing mark is added after the
 * loop.
 */
#include "LongLessonScript.h"

#include "LessonScriptWriter.h"

#include <QString>
#include <QStringList>

namespace zeq::server {

namespace {

struct Step {
    const char *act;
    const char *color;
    int thickness;
    int drawMs; // 0: drawn at once
};

// The kinds in the order they recur; every round draws them at new places.
constexpr Step kRound[] = {
    {"line", "1402304", 4, 1500}, {"rectangle", "13840175", 3, 1200}, {"circle", "1402304", 3, 1000},
    {"arrow", "4210752", 3, 600}, {"triangle", "5025616", 2, 900},    {"line", "16771899", 16, 1200},
    {"eraser", "0", 24, 800},
};

QString point(double x, double y, bool comma)
{
    QString text = QStringLiteral("%1|%2").arg(x, 0, 'f', comma ? 1 : 0).arg(y, 0, 'f', comma ? 1 : 0);
    if (comma)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

QByteArray longLessonScript(int seconds)
{
    LessonScriptWriter script;
    auto command = [&script](int t1, int t2, const char *act, const QString &name, const char *color,
                             int thickness, const QStringList &points, const QString &rect = {},
                             const QString &id = {}, const char *flag = nullptr) {
        // A null flag becomes an empty string here, which the writer takes as no flag set.
        script.command(t1, t2, QString::fromLatin1(act), name, QString::fromLatin1(color),
                       QString::number(thickness), points, rect, id, QString::fromLatin1(flag));
    };

    const int endMs = seconds * 1000;
    const int switchMs = endMs / 2;
    bool switched = false;
    int t = 500;
    int n = 0;
    QString lastCircle;
    // Stopping 2500 ms early leaves room for the closing mark; with 3 seconds the loop never runs
    // and that mark is the whole drawing.
    while (t < endMs - 2500) {
        if (!switched && t >= switchMs) {
            // The second half is drawn over the second board.
            command(t, 0, "swf", QStringLiteral("board%1").arg(n), "0", 0, {}, {}, QStringLiteral("sw1-1"));
            // The switch uses up a second but leaves `n` alone, so the round goes on with the kind
            // that was due. `continue` checks the end again because the clock has moved.
            switched = true;
            t += 1000;
            continue;
        }
        const Step &s = kRound[n % std::size(kRound)];
        const int round = n / static_cast<int>(std::size(kRound));
        // ox stays within 60 to 619 and oy within 100 to 479, so the widest stroke, ending at ox +
        // 180, and the lowest, at oy + 100, stay on the 800x600 board.
        const double ox = 60 + (n * 97) % 560;
        const double oy = 100 + (n * 53) % 380;
        const bool comma = n % 3 == 0;
        const QString name = QStringLiteral("c%1").arg(n);
        const QString act = QString::fromLatin1(s.act);
        if (act == QLatin1String("circle")) {
            command(t, s.drawMs, s.act, name, s.color, s.thickness, {},
                    QStringLiteral("%1|%2|120|90").arg(ox).arg(oy));
            lastCircle = name;
        } else if (act == QLatin1String("rectangle")) {
            command(t, s.drawMs, s.act, name, s.color, s.thickness,
                    {point(ox, oy, comma), point(ox + 160, oy, false), point(ox + 160, oy + 100, false),
                     point(ox, oy + 100, false), point(ox, oy, comma)});
        } else if (act == QLatin1String("triangle")) {
            command(t, s.drawMs, s.act, name, s.color, s.thickness,
                    {point(ox + 60, oy, comma), point(ox + 120, oy + 100, false), point(ox, oy + 100, false),
                     point(ox + 60, oy, comma)},
                    {}, {}, round % 2 == 0 ? "fill" : nullptr);
        } else if (act == QLatin1String("arrow")) {
            command(t, s.drawMs, s.act, name, s.color, s.thickness,
                    {point(ox, oy, comma), point(ox + 90, oy + 30, false)});
        } else {
            // A width of 16 or more takes in the eraser's 24 as well; the thin line is dashed in
            // rounds 1, 4, 7 and so on.
            const bool marker = s.thickness >= 16;
            command(t, s.drawMs, s.act, name, s.color, s.thickness,
                    {point(ox, oy, comma), point(ox + 50.5, oy - 8.5, true), point(ox + 110, oy + 4, false),
                     point(ox + 180, oy - 6, false)},
                    {}, {}, marker ? "hl" : (round % 3 == 1 ? "dashed" : nullptr));
        }
        t += s.drawMs + 1300;
        ++n;
        // Now and then a circle is taken away, put back and the board zoomed, as a teacher does.
        if (n % 11 == 0 && !lastCircle.isEmpty()) {
            // `n` has already moved on but `round` has not: at n = 11 the circle is c9 and the
            // round is still 1, so the scale is "sc1".
            command(t, 0, "delete", QStringLiteral("d%1").arg(n), "0", 0, {}, {}, lastCircle);
            command(t + 600, 0, "add", QStringLiteral("a%1").arg(n), "0", 0, {}, {}, lastCircle);
            command(t + 1200, 0, "scale", QStringLiteral("s%1").arg(n), "0", 0, {}, {},
                    round % 2 == 0 ? QStringLiteral("sc1,25") : QStringLiteral("sc1"));
            t += 1800;
        }
    }
    // The last mark ends just before the sound does.
    command(endMs - 2000, 1500, "line", QStringLiteral("end"), "5025616", 5,
            {point(600, 520, false), point(630, 560, false), point(700, 460, false)});
    return script.finish();
}

} // namespace zeq::server
