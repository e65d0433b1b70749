/*
 * Turns the JSON text of a scenario into a list of steps, or into one error with the number of the
 * step it belongs to. parseScenario checks the outer document and hands each array element to
 * readStep, which finds its action in the Actions table, rejects keys the action does not take and
 * fills in the step. Reading stops at the first bad element, so the caller gets all the steps or
 * none.
 */
#include "ScenarioStep.h"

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

// The table order decides which action an error names first: an object with both "wait" and "tap"
// is reported as "tap" and "wait".
constexpr ActionKey Actions[] = {
    {"tap", ScenarioStep::Kind::Tap, true},           {"tapName", ScenarioStep::Kind::TapName, true},
    {"type", ScenarioStep::Kind::Type, true},         {"waitText", ScenarioStep::Kind::WaitText, true},
    {"waitGone", ScenarioStep::Kind::WaitGone, true}, {"wait", ScenarioStep::Kind::Wait, false},
    {"back", ScenarioStep::Kind::Back, false},        {"screenshot", ScenarioStep::Kind::Screenshot, false},
};

// A whole, non-negative number of milliseconds that fits an int.
bool readMs(const QJsonValue &value, int *ms)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Checked before the cast, because converting a double outside the range of int is undefined.
    // 250 passes; -1, 1.5 and 3000000000 are refused, and *ms then keeps its old value.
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
    // The loop goes on after a match so that a second action in the same object is noticed.
    for (const ActionKey &candidate : Actions) {
        if (!object.contains(QLatin1String(candidate.key)))
            continue;
        if (action)
            return QStringLiteral("one action per step, found \"%1\" and \"%2\"")
                .arg(QLatin1String(action->key), QLatin1String(candidate.key));
        action = &candidate;
    }
    if (!action) {
        const QStringList keys = object.keys();
        return keys.isEmpty() ? QStringLiteral("empty step")
                              : QStringLiteral("unknown step \"%1\"").arg(keys.first());
    }
    // Each remaining key must be an option of this action, so a misspelt or misplaced one is an
    // error instead of being ignored: {"wait": 500, "timeout": 100} is refused because "wait"
    // takes no timeout.
    for (const QString &key : object.keys()) {
        if (key == QLatin1String(action->key))
            continue;
        const bool known = (key == QLatin1String("timeout") && action->waits) ||
                           (key == QLatin1String("into") && action->kind == ScenarioStep::Kind::Type);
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
        // The value carries no information, but false is refused so that it cannot be taken for a
        // way to switch the step off.
        if (!main.isBool() || !main.toBool())
            return QStringLiteral("\"back\" takes true");
        break;
    // The tap, type, text-waiting and screenshot actions share this rule; for "type" the text is
    // what gets typed.
    default:
        if (!main.isString() || main.toString().isEmpty())
            return QStringLiteral("\"%1\" needs a non-empty text").arg(QLatin1String(action->key));
        step->text = main.toString();
        break;
    }
    if (action->kind == ScenarioStep::Kind::Type) {
        // A missing key reads as an undefined value, which is not a string, so absent and wrongly
        // typed share one message.
        const QJsonValue into = object.value(QLatin1String("into"));
        if (!into.isString() || into.toString().isEmpty())
            return QStringLiteral("\"type\" needs \"into\": the input's objectName or placeholder text");
        step->field = into.toString();
    }
    // Tested for presence first, so a step without a timeout keeps the default of 10000 ms. The
    // key check above has already refused it for actions that do not wait.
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
    // Valid JSON with an object at the top is refused too. errorStep stays 0, since the fault lies
    // in no single step.
    if (!document.isArray()) {
        result.error = QStringLiteral("not a JSON array of steps");
        return result;
    }
    const QJsonArray array = document.array();
    // An empty array passes: it gives no steps and no error.
    for (qsizetype i = 0; i < array.size(); ++i) {
        ScenarioStep step;
        const QString reason = readStep(array.at(i), &step);
        if (!reason.isEmpty()) {
            // Steps already read are dropped, so a broken file cannot be run halfway. The element
            // at index 2 is reported as step 3.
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
