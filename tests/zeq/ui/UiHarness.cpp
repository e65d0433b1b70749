/*
 * Lays out a temporary install folder for the app, then finds, clicks and checks items in its
 * window and brings it back to the home screen between cases. Lookups by name go through find(),
 * so visible(), textOf(), settled() and calloutPointsAt() share its preference for a visible item
 * over a hidden one. QML warnings take their own path: once installWarningHandler() has run,
 * handler() adds them to one process-wide list, which verifyNoQmlWarnings() reads and empties.
 */
#include "UiHarness.h"

#include "AppStatics.h"
#include "app/Main.h"
#include "app/Overlays.h"
#include "app/account/ScreenIntro.h"
#include "app/screens/ScreenNavigator.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "system/ExternalBrowser.h"
#include "system/ShareSheet.h"

#include <QJsonDocument>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

namespace zeq::test {

namespace {
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // The category alone is not enough: a message logged under another category still counts when
    // it names a qrc:/ file or QML.
    const bool fromQml = category.startsWith(QLatin1String("qml")) ||
                         category.startsWith(QLatin1String("js")) ||
                         message.contains(QLatin1String("qrc:/")) || message.contains(QLatin1String("QML"));
    if (type >= QtWarningMsg && fromQml)
        UiHarness::qmlWarnings().append(message);
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

QByteArray UiHarness::publisherJson(const QString &base, const QJsonObject &changes)
{
    QJsonObject config{{"BASE", base},
                       {"COLOR", "0x325E81"},
                       {"PUBLISHER", "Demo"},
                       {"APP", "com.example.demo"},
                       {"PREFIX", "demo"},
                       {"VERSION", "1.0.4"},
                       {"INKREEL_APP_BUNDLE", "none"},
                       {"BASE_INKREEL_VIDEO", "none"},
                       {"BASE_WEBVIEW_EXAM", "none"}};
    // insert() overwrites a key that is there and adds one that is not, so changing VERSION leaves
    // the other eight defaults alone.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        config.insert(it.key(), it.value());
    return QJsonDocument(config).toJson();
}

UiHarness::UiHarness(const QByteArray &config)
{
    const QDir built(QStringLiteral(ZEQ_APP_OUTPUT_DIR));
    // Links instead of copies: the assets are shared, while publisher.json below is a real file,
    // so each harness can have its own configuration.
    for (const char *folder : {"textures", "images", "fonts", "sounds"})
        QFile::link(built.filePath(QString::fromLatin1(folder)),
                    QDir(m_dir.path()).filePath(QString::fromLatin1(folder)));
    for (const QString &launch : built.entryList({QStringLiteral("Default*.png")}, QDir::Files))
        QFile::link(built.filePath(launch), QDir(m_dir.path()).filePath(launch));
    QFile file(QDir(m_dir.path()).filePath(QStringLiteral("publisher.json")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config);
}

UiHarness::~UiHarness() = default;

QStringList &UiHarness::qmlWarnings()
{
    static QStringList list;
    return list;
}

void UiHarness::installWarningHandler()
{
    g_previous = qInstallMessageHandler(handler);
}

QQuickItem *UiHarness::find(QQuickWindow *window, const QString &name)
{
    if (!window)
        return nullptr;
    // The visual tree, visible items first: a screen's view may exist twice while a transition ends.
    QList<QQuickItem *> all;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName() == name)
            all.append(item);
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    // isVisible() takes the parents into account too. With no visible match the first one in tree
    // order is returned, so a caller may get a hidden item and must check for that itself.
    for (QQuickItem *item : all)
        if (item->isVisible())
            return item;
    return all.isEmpty() ? nullptr : all.first();
}

bool UiHarness::visible(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = find(window, name);
    return item && item->isVisible();
}

QAccessibleInterface *UiHarness::exposedNode(QQuickWindow *window, const QObject *item)
{
    std::function<QAccessibleInterface *(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node,
                                                                                 int depth) -> QAccessibleInterface * {
        // The root is depth 0, so nodes down to depth 64 are looked at; the limit ends the
        // recursion should the tree lead back into itself.
        if (!node || depth > 64)
            return nullptr;
        if (node->object() == item)
            return node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *found = walk(node->child(i), depth + 1))
                return found;
        return nullptr;
    };
    return walk(QAccessible::queryAccessibleInterface(window), 0);
}

QString UiHarness::textOf(QQuickWindow *window, const QString &name)
{
    QQuickItem *item = find(window, name);
    return item ? item->property("text").toString() : QString();
}

void UiHarness::type(QQuickWindow *window, const QString &text)
{
    // toLatin1() gives 0 for a character outside Latin-1, such as ş, so the text must keep to
    // Latin-1.
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

bool UiHarness::settled(QQuickWindow *window)
{
    const Main *root = Main::instance();
    QQuickItem *stackView = find(window, QStringLiteral("navigator"));
    // The null checks let this be polled before the app or its stack view exists; it then reads as
    // not settled.
    return root && root->navigator() && !root->navigator()->transitioning() && stackView &&
           !stackView->property("busy").toBool();
}

bool UiHarness::resetToHome(QQuickWindow *window)
{
    Main *root = Main::instance();
    if (!root || !root->navigator())
        return false;
    Overlays *overlays = Overlays::instance();
    overlays->hideLoading();
    overlays->hideAlert();
    overlays->hideCallout();
    overlays->hideBottomPopup();
    root->skipAds();
    for (QObject *popUp : overlays->popUps())
        overlays->hidePopUp(popUp, true);
    ScreenNavigator *navigator = root->navigator();
    // The loop counts on popScreen() shortening stack() before it returns; the transition itself
    // may still be running and is waited for below.
    while (navigator->stack().size() > 1)
        navigator->popScreen();
    if (auto *home = qobject_cast<ScreenIntro *>(navigator->screen(ScreenId::SCREEN_INTRO))) {
        // An open logout question is answered with no first, so the yes below starts from a closed
        // question. The token is checked as well because a case may set User::token directly,
        // without signing in through the home screen.
        if (home->confirmingLogout())
            home->answerLogout(false);
        if (home->signedIn() || !User::token.isEmpty())
            home->answerLogout(true);
    }
    return QTest::qWaitFor([&] {
        return settled(window) && navigator->stack() == QList<ScreenId>{ScreenId::SCREEN_INTRO} &&
               overlays->popUps().isEmpty() && visible(window, QStringLiteral("screenIntro"));
    });
}

void UiHarness::verifyNoQmlWarnings(const QString &ignored)
{
    QStringList warnings = qmlWarnings();
    // Emptied before the check because QVERIFY2 returns on failure: the warnings of one case would
    // otherwise fail the next one too.
    qmlWarnings().clear();
    if (!ignored.isEmpty())
        warnings.removeIf([&](const QString &w) { return w.contains(ignored); });
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
}

void UiHarness::restoreEnvironment()
{
    platform::ExternalBrowser::setHandler({});
    platform::ShareSheet::setHandler({});
    platform::Reachability::setForced(std::nullopt);
    platform::AppPaths::setInstallDir({});
    platform::AppPaths::setDataDir({});
}

void UiHarness::resetStatics()
{
    resetAppStatics();
}

bool UiHarness::click(QQuickWindow *window, QQuickItem *item)
{
    // True says only that the click was sent: a disabled item passes these checks, and another
    // item on top could take the click.
    if (!window || !item || !item->isVisible() || item->width() <= 0)
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    return true;
}

bool UiHarness::calloutPointsAt(QQuickWindow *window, QQuickItem *control)
{
    QQuickItem *callout = find(window, QStringLiteral("callout"));
    QQuickItem *body = find(window, QStringLiteral("calloutBody"));
    QQuickItem *arrow = find(window, QStringLiteral("calloutArrow"));
    if (!control || !callout || !callout->isVisible() || !body || !arrow)
        return false;
    const auto sceneRect = [](const QQuickItem *item) {
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    };
    const QRectF c = sceneRect(control), b = sceneRect(body), a = sceneRect(arrow);
    const auto near = [](qreal x, qreal y) { return qAbs(x - y) < 0.5; };
    // With a control from y 100 to 140 and an arrow 12 high, the body below starts at 150 and the
    // arrow at 150 - 12 + 2 = 140: it touches the control and overlaps the body by 2. Above, the
    // body ends at 90 and the arrow at 90 + 12 - 2 = 100.
    const bool below = near(b.top(), c.bottom() + 10) && near(a.top(), b.top() - a.height() + 2);
    const bool above = near(b.bottom(), c.top() - 10) && near(a.bottom(), b.bottom() + a.height() - 2);
    const qreal margin = 14;
    const bool inside = b.left() >= margin - 0.5 && b.right() <= window->width() - margin + 0.5;
    const bool facing = a.center().x() >= c.left() && a.center().x() <= c.right();
    // Callers poll this, so a line may appear while the callout is still on its way although the
    // case passes.
    if (!(below || above) || !inside || !facing)
        qWarning() << "callout at" << b << "arrow" << a << "control" << control->objectName() << c;
    return (below || above) && inside && facing;
}

QString UiHarness::screenshotDir()
{
    const QString dir = QStringLiteral(ZEQ_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    return dir;
}

bool UiHarness::save(QQuickWindow *window, const QString &name)
{
    const QImage image = window->grabWindow();
    return !image.isNull() && image.save(QDir(screenshotDir()).filePath(name + QStringLiteral(".png")));
}

} // namespace zeq::test
