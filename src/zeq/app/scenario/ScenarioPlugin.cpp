// The scenario feature plugin: the file's steps read and checked, then run by ScenarioRunner.
#include "AccessibilityAudit.h"
#include "ScenarioFeature.h"
#include "ScenarioRunner.h"
#include "ScenarioStep.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>

#include <cstdio>

namespace zeq {
namespace {

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Flushed per line, so that output read through a pipe arrives at once instead of waiting in
    // the buffer.
    std::fflush(stdout);
}

class ScenarioEntry : public QObject, public ScenarioFeature {
public:
    bool load(const QString &file) override
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            printLine(QStringLiteral("scenario failed: cannot read %1 (%2)").arg(file, in.errorString()));
            return false;
        }
        const ScenarioParse parse = parseScenario(in.readAll());
        if (!parse.ok()) {
            // An errorStep above 0 blames that step, so 3 prints "scenario step 3 failed: ...";
            // otherwise the message is about the file as a whole.
            printLine(
                parse.errorStep > 0
                    ? QStringLiteral("scenario step %1 failed: %2").arg(parse.errorStep).arg(parse.error)
                    : QStringLiteral("scenario failed: %1 is %2").arg(file, parse.error));
            return false;
        }
        m_steps = parse.steps;
        return true;
    }

    void run(QObject *context, WindowSource window) override
    {
        // The steps are moved out, so each run needs its own load() before it. The context is the
        // runner's parent and deletes it.
        auto *runner = new ScenarioRunner(std::move(m_steps), context);
        // ZEQ_ACCESSIBILITY_AUDIT=1: every step also leaves each shown control named (the tests' runs).
        if (qEnvironmentVariableIntValue("ZEQ_ACCESSIBILITY_AUDIT") == 1) {
            // The runner calls this after each step, before it moves on. An empty string passes;
            // any other text fails that step with it as the reason.
            runner->setStepCheck([](QQuickWindow *window) {
                const QStringList problems = auditAccessibility(window);
                return problems.isEmpty() ? QString()
                                          : QStringLiteral("accessibility: ") + problems.join(QStringLiteral("; "));
            });
        }
        QObject::connect(runner, &ScenarioRunner::finished, context, [](bool ok, const QString &message) {
            printLine(message);
            QCoreApplication::exit(ok ? 0 : 1);
        });
        runner->start(std::move(window));
    }

private:
    QList<ScenarioStep> m_steps;
};

} // namespace
} // namespace zeq

// C linkage keeps the exported name unmangled, so it can be looked up by that name.
extern "C" Q_DECL_EXPORT QObject *zeq_feature_scenario()
{
    // One entry for the whole process, so load() and run() work on the same steps. The caller does
    // not own it and must not delete it.
    static zeq::ScenarioEntry entry;
    return &entry;
}
