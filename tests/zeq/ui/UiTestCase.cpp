/*
 * Runs the app inside one test process and brings it back to a known state around each case. A
 * test calls prepare first, since the paths and the forced network state must be in place before
 * startApp creates the entry object. Before each case init returns to the home screen, after it
 * cleanup checks the recorded warnings, and at the end the app is stopped before the platform
 * settings are restored.
 */
#include "UiTestCase.h"

#include "ZEQ.h"
#include "app/Main.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"

#include <QSignalSpy>
#include <QTest>

namespace zeq::test {

UiTestCase::UiTestCase() = default;
// Defined here because unique_ptr needs the full ZEQ type to delete it, and the header only
// declares that type.
UiTestCase::~UiTestCase() = default;

void UiTestCase::prepare(const QByteArray &config)
{
    UiHarness::installWarningHandler();
    platform::Reachability::setForced(true);
    m_harness = std::make_unique<UiHarness>(config);
    m_data = std::make_unique<QTemporaryDir>();
    platform::AppPaths::setInstallDir(m_harness->installDir());
    platform::AppPaths::setDataDir(m_data->path());
    // The notices are asked for only by the tests that look at them.
    Main::setNoticeDelay(60 * 60 * 1000);
}

bool UiTestCase::startApp(Wait wait)
{
    m_entry = std::make_unique<ZEQ>();
    // window() is null until the entry has one, so it is tested first on each poll.
    if (!QTest::qWaitFor([this] { return window() && visible(QStringLiteral("screenIntro")); }, 10000))
        return false;
    if (wait == Wait::Shown)
        return true;
    window()->requestActivate();
    if (!QTest::qWaitForWindowActive(window()) ||
        !QTest::qWaitFor([this] { return UiHarness::settled(window()); }))
        return false;
    // The home screen's buttons are placed by the first polish; a frame drawn after settling has it.
    QSignalSpy frame(window(), &QQuickWindow::frameSwapped);
    window()->update();
    return frame.wait(5000);
}

void UiTestCase::stopApp()
{
    // The entry must be gone before the statics are reset, as it may still use them while it is
    // destroyed.
    m_entry.reset();
    UiHarness::resetStatics();
}

QQuickWindow *UiTestCase::window() const
{
    // Null without a running app, which the harness's find, visible and click accept.
    return m_entry ? m_entry->layer().window() : nullptr;
}

void UiTestCase::init()
{
    QVERIFY(UiHarness::resetToHome(window()));
}

void UiTestCase::cleanup()
{
    UiHarness::verifyNoQmlWarnings();
}

void UiTestCase::cleanupTestCase()
{
    // A test may have stopped the app itself, in which case the entry is already empty.
    if (m_entry)
        stopApp();
    UiHarness::restoreEnvironment();
}

} // namespace zeq::test
