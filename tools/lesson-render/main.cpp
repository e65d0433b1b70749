// zeq-lesson-render: draws a drawn-lesson package at a moment of its timeline into a PNG, so lesson
// authors can check a package without a phone.
#include "LessonPlayback.h"
#include "LessonScript.h"
#include "MovieLoader.h"
#include "ViewSWF.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cmath>

namespace {

// Returns the exit status, so main() can report and leave in one statement.
int fail(const QString &reason)
{
    QTextStream(stderr) << "zeq-lesson-render: " << reason << Qt::endl;
    return 1;
}

// On failure it sets error and leaves out untouched. An empty file counts as success, so judging
// the content is left to the code that parses it.
bool readFile(const QString &path, QByteArray &out, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    out = file.readAll();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so this has to come
    // first. Offscreen lets the tool run without a display, and a value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zeq-lesson-render"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders a drawn-lesson package at a time of its timeline into a PNG picture."));
    parser.addHelpOption();
    const QCommandLineOption lessonOption(
        QStringLiteral("lesson"), QStringLiteral("The scrambled lesson file."), QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("key"),
                                       QStringLiteral("The key reply (JSON with crypt_key)."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption movieOption(QStringLiteral("movie"),
                                         QStringLiteral("A background movie, in index order (repeatable)."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption atOption(QStringLiteral("at"), QStringLiteral("The time to render, in seconds."),
                                      QStringLiteral("SECONDS"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"),
                                         QStringLiteral("Scale of the recording space (default 1)."),
                                         QStringLiteral("S"), QStringLiteral("1"));
    parser.addOptions({lessonOption, keyOption, movieOption, atOption, scaleOption});
    parser.addPositionalArgument(QStringLiteral("OUT.png"), QStringLiteral("The picture to write."));
    // process() ends the program itself for --help and for unknown options, so the checks below
    // see only parsed arguments.
    parser.process(app);

    if (!parser.isSet(lessonOption) || !parser.isSet(keyOption) || !parser.isSet(atOption))
        return fail(QStringLiteral("--lesson, --key and --at are required (see --help)"));
    if (parser.positionalArguments().size() != 1) return fail(QStringLiteral("give exactly one output file"));
    bool ok = false;
    const double at = parser.value(atOption).toDouble(&ok);
    if (!ok || !std::isfinite(at) || at < 0)
        return fail(QStringLiteral("--at must be a number of seconds, 0 or more"));
    const double scale = parser.value(scaleOption).toDouble(&ok);
    if (!ok || !std::isfinite(scale) || scale <= 0 || scale > 16)
        return fail(QStringLiteral("--scale must be a number above 0 and at most 16"));

    QString error;
    QByteArray lesson;
    QByteArray key;
    // The second file is read only if the first succeeded, so error describes the first failure.
    if (!readFile(parser.value(lessonOption), lesson, error) ||
        !readFile(parser.value(keyOption), key, error))
        return fail(error);
    auto script = zeq::LessonScriptReader::read(lesson, key, &error);
    if (!script) return fail(QStringLiteral("cannot read the lesson: %1").arg(error));

    QList<zeq::MovieEntry> movies;
    // values() keeps the order of the command line, and that order becomes the movie's index in
    // the list.
    for (const QString &path : parser.values(movieOption)) {
        QByteArray bytes;
        if (!readFile(path, bytes, error))
            return fail(error);
        const auto loaded = zeq::movie::MovieLoader::load(bytes);
        if (!loaded.ok())
            return fail(QStringLiteral("cannot load the movie %1: %2").arg(path, loaded.error));
        movies.append({path, loaded.movie});
    }

    zeq::ViewSWF canvas(movies, script->info, script->mobile());
    // Rounds up so that a partial pixel at the edge keeps its place: 100.5 becomes 101.
    const QSize size(static_cast<int>(std::ceil(canvas.rWidth() * scale)),
                     static_cast<int>(std::ceil(canvas.rHeight() * scale)));
    // The width is widened before multiplying because 50000 x 50000 would overflow an int.
    // Checking here refuses an oversized picture before renderImage() is called.
    if (size.isEmpty() || static_cast<qint64>(size.width()) * size.height() > 100'000'000)
        return fail(
            QStringLiteral("the picture would be %1 x %2 pixels").arg(size.width()).arg(size.height()));
    zeq::LessonPlayback playback(canvas, script->commands);
    // The playback works on the canvas it was given, so it must reach the requested time before
    // the canvas is rendered.
    playback.playTo(at);
    const QImage image = canvas.renderImage(scale);
    const QString out = parser.positionalArguments().first();
    // The format is named outright, so the output is PNG whatever the file's extension.
    if (!image.save(out, "PNG")) return fail(QStringLiteral("cannot write %1").arg(out));
    // Skipped commands are only a warning: the picture has been written and the exit status stays
    // 0.
    if (script->skippedCommands > 0)
        QTextStream(stderr) << "zeq-lesson-render: skipped " << script->skippedCommands
                            << " unreadable commands" << Qt::endl;
    return 0;
}
