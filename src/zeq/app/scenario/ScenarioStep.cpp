/*
 * Turns the JSON text of a scenario into a list of typed steps, or into one error that says which
 * step is wrong and why. The entry point checks that the text is a JSON array, then hands each
 * element to a reader that finds the step's action in a table, rejects keys the action does not
 * take, and checks and stores the values. Reasons travel back as plain text, where an empty text
 * means success. Reading stops at the first bad step, so a scenario is accepted whole or not at
 * all.
 */
#include "ScenarioStep.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace zeq {

namespace {

struct ActionKey {
    const char *key;
    ScenarioStep::Kind kind;
    bool waits; // takes a "timeout"
};

// The order matters only for error texts: a step with both "type" and "tap" is reported as "tap"
// and "type", since the reader walks this table and not the object. A key absent from here is an
// unknown step.
constexpr ActionKey Actions[] = {
    {"tap", ScenarioStep::Kind::Tap, true},           {"tapName", ScenarioStep::Kind::TapName, true},
    {"type", ScenarioStep::Kind::Type, true},         {"waitText", ScenarioStep::Kind::WaitText, true},
    {"waitGone", ScenarioStep::Kind::WaitGone, true}, {"wait", ScenarioStep::Kind::Wait, false},
    {"back", ScenarioStep::Kind::Back, false},        {"screenshot", ScenarioStep::Kind::Screenshot, false},
    {"tapAt", ScenarioStep::Kind::TapAt, true},       {"drag", ScenarioStep::Kind::Drag, true},
    {"swipe", ScenarioStep::Kind::Swipe, true},       {"pull", ScenarioStep::Kind::Pull, true},
    {"pinch", ScenarioStep::Kind::Pinch, true},       {"resize", ScenarioStep::Kind::Resize, true},
};

// Each kind listed here must leave step->text unused by its main value, because readStep later
// stores the name given by "in" in that same field.
bool takesIn(ScenarioStep::Kind kind)
{
    using K = ScenarioStep::Kind;
    return kind == K::TapAt || kind == K::Drag || kind == K::Swipe || kind == K::Pinch;
}

// [X, Y] with finite numbers.
bool readPoint(const QJsonValue &value, QPointF *point)
{
    const QJsonArray pair = value.toArray();
    if (!value.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return false;
    const double x = pair.at(0).toDouble();
    const double y = pair.at(1).toDouble();
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    *point = QPointF(x, y);
    return true;
}

// A whole, non-negative number of milliseconds that fits an int.
bool readMs(const QJsonValue &value, int *ms)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // The range is checked before the cast, as converting a double that does not fit an int is
    // undefined. 400 and 400.0 pass; 400.5, -1 and 2147483648 are refused.
    if (d < 0 || d > std::numeric_limits<int>::max() || std::floor(d) != d)
        return false;
    *ms = static_cast<int>(d);
    return true;
}

// Reads one step; returns the reason it is wrong, or an empty text.
QString readStep(const QJsonValue &value, ScenarioStep *step)
{
    if (!value.isObject())
        return QStringLiteral("a step must be an object with one action");
    const QJsonObject object = value.toObject();
    const ActionKey *action = nullptr;
    for (const ActionKey &candidate : Actions) {
        if (!object.contains(QLatin1String(candidate.key)))
            continue;
        // The scan goes on after the first match so that a second action is caught here instead of
        // being silently dropped.
        if (action)
            return QStringLiteral("one action per step, found \"%1\" and \"%2\"")
                .arg(QLatin1String(action->key), QLatin1String(candidate.key));
        action = &candidate;
    }
    if (!action) {
        // Without an action the object's first key is named, so {"timeout": 500} gives: unknown
        // step "timeout".
        const QStringList keys = object.keys();
        return keys.isEmpty() ? QStringLiteral("empty step")
                              : QStringLiteral("unknown step \"%1\"").arg(keys.first());
    }
    // Extra keys are refused, not ignored, so a misspelt option cannot quietly leave a default in
    // force. {"wait": 500, "timeout": 1000} fails here, because "wait" has no timeout.
    for (const QString &key : object.keys()) {
        if (key == QLatin1String(action->key))
            continue;
        const bool known = (key == QLatin1String("timeout") && action->waits) ||
                           (key == QLatin1String("into") && action->kind == ScenarioStep::Kind::Type) ||
                           (key == QLatin1String("in") && takesIn(action->kind)) ||
                           (key == QLatin1String("ms") && action->kind == ScenarioStep::Kind::Drag);
        if (!known)
            return QStringLiteral("\"%1\" does not take \"%2\"").arg(QLatin1String(action->key), key);
    }

    step->kind = action->kind;
    const QJsonValue main = object.value(QLatin1String(action->key));
    switch (action->kind) {
    case ScenarioStep::Kind::Wait:
        if (!readMs(main, &step->waitMs))
            return QStringLiteral("\"wait\" needs a whole number of milliseconds");
        break;
    case ScenarioStep::Kind::Back:
        if (!main.isBool() || !main.toBool())
            return QStringLiteral("\"back\" takes true");
        break;
    case ScenarioStep::Kind::TapAt: {
        QPointF point;
        if (!readPoint(main, &point))
            return QStringLiteral("\"tapAt\" needs a point [X, Y]");
        step->points = {point};
        break;
    }
    case ScenarioStep::Kind::Drag: {
        // A value that is not an array becomes an empty path and fails the size check below. A
        // flat [10, 20] fails in the loop, since its first element, 10, is not a point.
        const QJsonArray path = main.toArray();
        for (const QJsonValue &value : path) {
            QPointF point;
            if (!readPoint(value, &point))
                return QStringLiteral("\"drag\" needs a path of points [[X, Y], ...]");
            step->points.append(point);
        }
        if (step->points.size() < 2)
            return QStringLiteral("\"drag\" needs a path of at least two points");
        // Without "ms" the step keeps DefaultDragMs; 0 is accepted.
        if (object.contains(QLatin1String("ms")) && !readMs(object.value(QLatin1String("ms")), &step->durationMs))
            return QStringLiteral("\"ms\" needs a whole number of milliseconds");
        break;
    }
    case ScenarioStep::Kind::Swipe: {
        static const QHash<QString, ScenarioStep::Direction> directions = {
            {QStringLiteral("up"), ScenarioStep::Direction::Up},
            {QStringLiteral("down"), ScenarioStep::Direction::Down},
            {QStringLiteral("left"), ScenarioStep::Direction::Left},
            {QStringLiteral("right"), ScenarioStep::Direction::Right}};
        const auto found = directions.constFind(main.toString());
        if (!main.isString() || found == directions.constEnd())
            return QStringLiteral("\"swipe\" takes \"up\", \"down\", \"left\" or \"right\"");
        step->direction = *found;
        break;
    }
    case ScenarioStep::Kind::Pinch: {
        const double scale = main.toDouble();
        if (!main.isDouble() || !std::isfinite(scale) || scale <= 0)
            return QStringLiteral("\"pinch\" needs a scale above 0");
        step->scale = scale;
        // "in" is optional for the other gestures but required here. This only checks it; the
        // shared code after the switch stores the name.
        if (!object.value(QLatin1String("in")).isString() || object.value(QLatin1String("in")).toString().isEmpty())
            return QStringLiteral("\"pinch\" needs \"in\": the name of the item to pinch");
        break;
    }
    case ScenarioStep::Kind::Resize: {
        QPointF size;
        if (!readPoint(main, &size) || size.x() < 1 || size.y() < 1 || std::floor(size.x()) != size.x() ||
            std::floor(size.y()) != size.y() || size.x() > 10000 || size.y() > 10000)
            return QStringLiteral("\"resize\" needs a size [W, H] of whole points");
        step->size = QSize(int(size.x()), int(size.y()));
        break;
    }
    // Covers the kinds whose value is a text. A new kind without its own case lands here and must
    // then be given a non-empty string.
    default:
        if (!main.isString() || main.toString().isEmpty())
            return QStringLiteral("\"%1\" needs a non-empty text").arg(QLatin1String(action->key));
        step->text = main.toString();
        break;
    }
    if (action->kind == ScenarioStep::Kind::Type) {
        const QJsonValue into = object.value(QLatin1String("into"));
        if (!into.isString() || into.toString().isEmpty())
            return QStringLiteral("\"type\" needs \"into\": the input's objectName or placeholder text");
        step->field = into.toString();
    }
    // The key check above has already limited "in" to the kinds in takesIn, so this does not
    // overwrite a text set in the switch.
    if (object.contains(QLatin1String("in"))) {
        const QJsonValue in = object.value(QLatin1String("in"));
        if (!in.isString() || in.toString().isEmpty())
            return QStringLiteral("\"in\" needs the objectName of an item");
        step->text = in.toString();
    }
    if (object.contains(QLatin1String("timeout")) &&
        !readMs(object.value(QLatin1String("timeout")), &step->timeoutMs))
        return QStringLiteral("\"timeout\" needs a whole number of milliseconds");
    return {};
}

} // namespace

ScenarioParse parseScenario(const QByteArray &json)
{
    ScenarioParse result;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        result.error =
            QStringLiteral("not JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
        return result;
    }
    if (!document.isArray()) {
        result.error = QStringLiteral("not a JSON array of steps");
        return result;
    }
    const QJsonArray array = document.array();
    // An empty array skips the loop and yields a successful result with no steps.
    for (qsizetype i = 0; i < array.size(); ++i) {
        ScenarioStep step;
        const QString reason = readStep(array.at(i), &step);
        if (!reason.isEmpty()) {
            // Steps read before the bad one are discarded, so a caller never holds part of a
            // scenario. A fault in the third element has i = 2 and gives errorStep 3.
            result.steps.clear();
            result.error = reason;
            result.errorStep = static_cast<int>(i) + 1;
            return result;
        }
        result.steps.append(step);
    }
    return result;
}

} // namespace zeq
