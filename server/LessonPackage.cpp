/*
 * Builds a demo lesson script from a fixed table of commands and converts scripts to and from a
 * scrambled text form. demoLessonScript feeds kCommands in order to LessonScriptWriter.
 * scrambleLesson encodes a script as base64 and inserts a random filler at each of two key
 * positions; unscrambleLesson removes them in the opposite order and decodes. Both return nothing
 * when a position falls outside the text.
 */
#include "LessonPackage.h"

#include "LessonScriptWriter.h"

#include <QRandomGenerator>
#include <QString>

namespace zeq::server {

namespace {

// The initializer_list does not own its elements, so this type suits constants such as kCommands.
// Pointers left null reach the writer as empty texts.
struct Command {
    const char *act;
    const char *name;
    int t1;
    int t2;
    const char *color;
    const char *thickness;
    std::initializer_list<const char *> points;
    const char *rect = nullptr;
    const char *objectId = nullptr;
    const char *flag = nullptr; // "hl", "dashed" or "fill", set to "true"
};

// Coordinates partly written with a decimal comma, as recorders on Turkish systems write them.
const Command kCommands[] = {
    {"line",
     "underline",
     500,
     1500,
     "1402304",
     "4",
     {"100|420", "160,5|412,5", "240|418", "330|410", "420|416"}},
    {"rectangle", "box", 2200, 800, "13840175", "3", {"80|80", "360|80", "360|240", "80|240", "80|80"}},
    {"circle", "ring", 3200, 700, "1402304", "3", {}, "430|110|180|120"},
    {"arrow", "pointer", 4000, 400, "4210752", "3", {"360|160", "430|170"}},
    {"triangle",
     "tri",
     4600,
     600,
     "5025616",
     "2",
     {"520|300", "620|470", "420|470", "520|300"},
     nullptr,
     nullptr,
     "fill"},
    {"line", "dash", 5400, 0, "7105644", "2", {"80|520", "720|520"}, nullptr, nullptr, "dashed"},
    {"line",
     "marker",
     5800,
     800,
     "16771899",
     "16",
     {"100|300", "200|300", "300|302"},
     nullptr,
     nullptr,
     "hl"},
    {"eraser", "rub", 6800, 600, "0", "24", {"200|420", "260|418", "300|416"}},
    {"delete", "del1", 7600, 0, "0", "0", {}, nullptr, "ring"},
    {"add", "add1", 8200, 0, "0", "0", {}, nullptr, "ring"},
    {"scale", "zoom", 8800, 0, "0", "0", {}, nullptr, "sc1,25"},
    {"swf", "page2", 9400, 0, "0", "0", {}, nullptr, "sw1-1"},
    {"line", "tick", 9800, 1000, "5025616", "5", {"600|120", "630|160", "700|60"}},
    {"line", "dot", 11000, 0, "13840175", "8", {"720|560"}},
};

} // namespace

QByteArray demoLessonScript()
{
    LessonScriptWriter script;
    for (const Command &c : kCommands) {
        QStringList points;
        for (const char *point : c.points)
            points.append(QString::fromLatin1(point));
        script.command(c.t1, c.t2, QString::fromLatin1(c.act), QString::fromLatin1(c.name),
                       QString::fromLatin1(c.color), QString::fromLatin1(c.thickness), points,
                       QString::fromLatin1(c.rect), QString::fromLatin1(c.objectId),
                       QString::fromLatin1(c.flag));
    }
    return script.finish();
}

std::optional<QByteArray> scrambleLesson(const QByteArray &script, CryptKey key)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray text = script.toBase64();
    // The first filler goes into a text already one longer, hence the + 1. For "QUJD" and the key
    // 1, 3 the steps give "QUJxD" and then "QyUJxD", with x and y as fillers.
    if (key.first < 0 || key.second < 0 || key.second > text.size() || key.first > text.size() + 1)
        return std::nullopt;
    auto filler = [] { return kAlphabet[QRandomGenerator::global()->bounded(64)]; };
    // The second removal works on the already shortened text, so its filler goes in first.
    text.insert(key.second, filler());
    text.insert(key.first, filler());
    return text;
}

std::optional<QByteArray> unscrambleLesson(const QByteArray &lessonFile, CryptKey key)
{
    // Surrounding whitespace, such as a final newline, goes first because the key positions count
    // from the first character of the text.
    QString text = QString::fromUtf8(lessonFile).trimmed();
    if (key.first < 0 || key.first >= text.size())
        return std::nullopt;
    text.remove(key.first, 1);
    // Checked against the shortened text: with 6 characters in the file, second can be at most 4.
    if (key.second < 0 || key.second >= text.size())
        return std::nullopt;
    text.remove(key.second, 1);
    // Strict decoding refuses characters outside the alphabet, which the default mode would skip.
    // A wrong key may still leave valid base64, so a result does not prove the key right.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace zeq::server
