#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zeq {

// One step of a scenario file: an action on the live app, or a wait for what it shows.
struct ScenarioStep {
    enum class Kind { Tap, TapName, Type, WaitText, WaitGone, Wait, Back, Screenshot };
    static constexpr int DefaultTimeoutMs = 10000;

    Kind kind = Kind::Wait;
    QString text;  // the text, object name or file the step is about
    QString field; // "type": the input's objectName or placeholder text
    int timeoutMs = DefaultTimeoutMs;
    int waitMs = 0;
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
