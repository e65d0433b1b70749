// Fuzz target for the lesson script reader and the replay canvas: the unscrambling, the XML script, the
// timing of the commands it yields, and the drawing of the scene at a few moments, so that a command whose
// cost has no bound shows up as a slow input. Input: two bytes of removal positions, then the lesson file.
#include "LessonInfo.h"
#include "LessonPlayback.h"
#include "LessonScript.h"
#include "ReplayLayerCache.h"
#include "ReplayScene.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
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

    // The scene drawn at a few moments, at a scale that keeps the picture small: the work per command is
    // what is bounded, not the picture.
    zeq::ReplayScene scene;
    scene.setup({}, zeq::LessonInfo::parse(script->info), script->mobile());
    zeq::ReplayLayerCache cache(scene);
    const zeq::LessonInfo &info = scene.info();
    const double side = std::max(info.width, info.height);
    if (!(side > 0) || !std::isfinite(side))
        return 0;
    const double scale = std::min(2.0, 256.0 / side);
    QImage image(std::max(1, static_cast<int>(std::ceil(info.width * scale))),
                 std::max(1, static_cast<int>(std::ceil(info.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    zeq::LessonPlayback replay(scene, script->commands);
    for (const double at : {last / 3, last * 2 / 3, last + 1}) {
        (void)replay.seek(at);
        scene.advanceAnimation(0.25); // part of a running animation
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        cache.render(painter, scale);
    }
    return 0;
}
