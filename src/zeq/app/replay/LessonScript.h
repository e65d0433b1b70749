#pragma once

#include "DrawCommand.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zeq {

// A lesson script read from its package: the recording space, the background set-up and the sorted commands.
struct LessonScript {
    QStringList info;                  // the six info fields as texts (missing trailing fields are absent)
    QString platform;                  // the info element's platform attribute
    std::vector<DrawCommand> commands; // sorted by startTime
    int skippedCommands = 0;           // obj elements that could not be read

    [[nodiscard]] bool mobile() const { return platform == QLatin1String("air"); }

    // Points and boxes are read into the stage widened by this many stage sizes on every side.
    static constexpr qreal STAGE_MARGINS = 2;
};

// The outcome of reading a package: the script, or why it could not be read.
struct LessonReadResult {
    std::optional<LessonScript> script;
    QString error;
};

// Reads the scrambled lesson file of a package: the unscrambling with the key reply's removal
// positions, the Base64 text, the XML script and its commands. Bad input gives an error text, never a crash.
class LessonScriptReader {
public:
    // The unscrambled script text. `keyReply` is the key request's JSON reply carrying "crypt_key".
    [[nodiscard]] static std::optional<QString>
    unscramble(const QByteArray &lessonFile, const QByteArray &keyReply, QString *error = nullptr);
    // The same with the two removal positions given directly.
    [[nodiscard]] static std::optional<QString> unscramble(const QString &lessonText, qsizetype p1,
                                                           qsizetype p2, QString *error = nullptr);
    // Parses a script text (decimal commas are read as points).
    [[nodiscard]] static std::optional<LessonScript> parse(QString scriptText,
                                                           QString *error = nullptr);
    // unscramble() then parse().
    [[nodiscard]] static std::optional<LessonScript>
    read(const QByteArray &lessonFile, const QByteArray &keyReply, QString *error = nullptr);
    // The same reading the file in its own buffer when nothing else shares it (no copy of a long lesson).
    [[nodiscard]] static std::optional<LessonScript>
    read(QByteArray &&lessonFile, const QByteArray &keyReply, QString *error = nullptr);

    // read() on a worker thread: a long script is not read on the UI thread.
    [[nodiscard]] static QFuture<LessonReadResult> readInBackground(QByteArray lessonFile,
                                                                    QByteArray keyReply);

    // The inverse of the unscrambling, for authoring tools and tests: Base64 of the UTF-8 script with
    // a filler character inserted so that removing at p1, then at p2, gives the Base64 back.
    [[nodiscard]] static QString scramble(const QString &scriptText, qsizetype p1, qsizetype p2);
};

} // namespace zeq
