#pragma once

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace zeq::test {

// What one run of the app on a scenario printed: its exit code, its output (without the
// "mapped-library" lines, which are the libraries) and its error output.
struct AppRun {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList libraries;
};

// Runs `program` (zeqapp or zeqapp-linked) offscreen with `--scenario file` and `extra` arguments, the install
// folder `appDir` and a data folder of its own, in `workDir` (where its screenshots land); waits for it two minutes
// at most. The accessibility audit runs after each step: a control a screen reader cannot name fails the run.
inline AppRun runAppScenario(const QString &program, const QString &appDir, const QString &scenarioFile,
                             const QString &workDir, const QStringList &extra = {})
{
    QTemporaryDir data;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZEQ_APP_DIR"), appDir);
    env.insert(QStringLiteral("ZEQ_DATA_DIR"), data.path());
    // Each step of every scenario also leaves every shown control named for a screen reader.
    env.insert(QStringLiteral("ZEQ_ACCESSIBILITY_AUDIT"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    QDir().mkpath(workDir);
    app.setWorkingDirectory(workDir);
    app.start(program, QStringList{QStringLiteral("--scenario"), scenarioFile} + extra);
    if (!app.waitForFinished(120000)) {
        app.kill();
        app.waitForFinished();
    }
    AppRun run;
    run.exitCode = app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    run.err = QString::fromUtf8(app.readAllStandardError());
    for (const QString &line : QString::fromUtf8(app.readAllStandardOutput()).split(u'\n')) {
        if (line.startsWith(QLatin1String("mapped-library ")))
            run.libraries << line.section(u' ', 1);
        else if (!line.isEmpty())
            run.out += line + u'\n';
    }
    run.out = run.out.trimmed();
    return run;
}

} // namespace zeq::test
