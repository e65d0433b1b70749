#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>

namespace zeq {

// One step of a scenario file: an action on the live app, or a wait for what it shows.
struct ScenarioStep {
    enum class Kind {
        Tap, TapName, Type, WaitText, WaitGone, Wait, Back, Screenshot,
        TapAt, Drag, Swipe, Pull, Pinch, Resize
    };
    enum class Direction { Up, Down, Left, Right };
    static constexpr int DefaultDragMs = 400;
    static constexpr int DefaultTimeoutMs = 10000;

    Kind kind = Kind::Wait;
    QString text;  // the text, object name or file the step is about
    QString field; // "type": the input's objectName or placeholder text
    int timeoutMs = DefaultTimeoutMs;
    int waitMs = 0;
    // The gestures: points in the window, or inside the item named "in" (text holds that name).
    QList<QPointF> points;     // "tapAt": one; "drag": the path
    int durationMs = DefaultDragMs;
    Direction direction = Direction::Up;
    double scale = 1.0;        // "pinch"
    QSize size;                // "resize"
};

// What reading a scenario file gave: the steps, or why the file cannot run (errorStep counts from 1;
// 0 when the file as a whole is wrong).
struct ScenarioParse {
    QList<ScenarioStep> steps;
    QString error;
    int errorStep = 0;
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

// Reads a scenario: a JSON array of steps, one action per object.
[[nodiscard]] ScenarioParse parseScenario(const QByteArray &json);

} // namespace zeq
