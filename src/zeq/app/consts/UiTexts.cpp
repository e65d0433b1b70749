/*
 * Supplies the single object behind the QML texts singleton and the table that turns scratch tool
 * icon keys into spoken names. The object is made on the first request and kept, while the table
 * is built anew on each call.
 */
#include "UiTexts.h"

namespace zeq {

UiTexts *UiTexts::create(QQmlEngine *, QJSEngine *)
{
    static UiTexts *texts = new UiTexts;
    // Without this call the engine would own what the factory returns and delete it on teardown,
    // leaving the static pointer dangling for the next engine that asks.
    QJSEngine::setObjectOwnership(texts, QJSEngine::CppOwnership);
    return texts;
}

} // namespace zeq

namespace zeq {

// The map sorts by key, so iterating it starts at "close" and not at "draw-pinch"; a view that
// needs the toolbar order must bring its own.
QVariantMap UiTexts::drawToolNames()
{
    return {
        {QStringLiteral("draw-pinch"), Texts::SPOKEN_TOOL_PINCH},
        {QStringLiteral("draw-pencil"), Texts::SPOKEN_TOOL_PENCIL},
        {QStringLiteral("draw-marker"), Texts::SPOKEN_TOOL_MARKER},
        {QStringLiteral("draw-line"), Texts::SPOKEN_TOOL_LINE},
        {QStringLiteral("draw-square"), Texts::SPOKEN_TOOL_SQUARE},
        {QStringLiteral("draw-triangle"), Texts::SPOKEN_TOOL_TRIANGLE},
        {QStringLiteral("draw-circle"), Texts::SPOKEN_TOOL_CIRCLE},
        {QStringLiteral("draw-eraser"), Texts::SPOKEN_TOOL_ERASER},
        {QStringLiteral("draw-delete"), Texts::SPOKEN_TOOL_UNDO},
        {QStringLiteral("draw-clear"), Texts::SPOKEN_TOOL_CLEAR},
        {QStringLiteral("close"), Texts::SPOKEN_TOOL_CLOSE},
        {QStringLiteral("draw-color-black"), Texts::SPOKEN_COLOR_BLACK},
        {QStringLiteral("draw-color-white"), Texts::SPOKEN_COLOR_WHITE},
        {QStringLiteral("draw-color-blue"), Texts::SPOKEN_COLOR_BLUE},
        {QStringLiteral("draw-color-red"), Texts::SPOKEN_COLOR_RED},
        {QStringLiteral("draw-color-green"), Texts::SPOKEN_COLOR_GREEN},
        {QStringLiteral("draw-color-yellow"), Texts::SPOKEN_COLOR_YELLOW},
        {QStringLiteral("size"), Texts::SPOKEN_TOOL_SIZE},
        {QStringLiteral("color"), Texts::SPOKEN_TOOL_COLOR},
    };
}

} // namespace zeq
