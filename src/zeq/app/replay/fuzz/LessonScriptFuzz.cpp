// Fuzz target for the lesson script reader: the unscrambling, the XML script and the timing of the
// commands it yields. Input: two bytes of removal positions, then the lesson file.
#include "LessonPlayback.h"
#include "LessonScript.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Executes nothing; only checks that the playback hands over sound commands.
class NullCanvas : public zeq::ReplayTarget {
public:
    void newProcess(zeq::DrawCommand &command, bool, zeq::DrawCommand *addTarget) override
    {
        if (command.type == u"add" && !addTarget)
            __builtin_trap();
    }
    void clearAllShapes() override {}
    void advanceAnimation(double) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray lesson(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    const QByteArray key = QStringLiteral(R"({"crypt_key":"%1|%2"})").arg(data[0]).arg(data[1]).toUtf8();
    QString error;
    (void)zeq::LessonScriptReader::read(lesson, key, &error);

    // The same bytes read as a plain script, then played and sought through.
    auto script = zeq::LessonScriptReader::parse(QString::fromUtf8(lesson), &error);
    if (!script)
        return 0;
    NullCanvas canvas;
    zeq::LessonPlayback playback(canvas, script->commands);
    playback.report(1e9);
    const double last = script->commands.empty() ? 0 : script->commands.back().startTime;
    (void)playback.seek(last / 2);
    playback.report(last);
    return 0;
}
