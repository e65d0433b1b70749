// The app's accessibility tree as a screen reader walks it: the home screen's controls by name, and the
// screens kept from it while an overlay of the root covers them, the overlay's own controls reachable.
#include "ScriptedServer.h"
#include "UiTestCase.h"
#include "app/Main.h"
#include "app/Overlays.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QQuickStyle>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;

namespace {

// "role name" of every node a screen reader would go to (shown), top to bottom.
void walk(QAccessibleInterface *node, QStringList *out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        const QString name = child->text(QAccessible::Name);
        if (!name.isEmpty())
            out->append(name);
        walk(child, out);
    }
}

} // namespace

class TstAccessibilityUi : public test::UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;

    QStringList reachable() const
    {
        QStringList names;
        walk(QAccessible::queryAccessibleInterface(window()), &names);
        return names;
    }

private slots:
    void initTestCase()
    {
        QAccessible::setActive(true);
        m_server = std::make_unique<ScriptedServer>();
        prepare(UiHarness::publisherJson(m_server->url("/api.php")));
        QVERIFY(startApp());
    }

    void theHomeScreenReadsTopToBottom()
    {
        const QStringList names = reachable();
        const QStringList expected{"Paylaş", "Sınavları takip et ve sınavlara katıl. Sonuçlarını gör.",
                                   "Sınavları Gör", "Sonuçları Gör", "Puan Hesapla",
                                   "Giriş yapın veya hesap oluşturun"};
        // In this order, with nothing of the hidden overlays between them.
        QCOMPARE(names.mid(0, expected.size()), expected);
    }

    void anAlertKeepsTheScreenFromTheReader()
    {
        Main::showAlert(QStringLiteral("Bir hata oluştu tekrar deneyin."));
        QTRY_VERIFY(visible("alert"));
        QTRY_VERIFY(!reachable().contains(QStringLiteral("Sınavları Gör")));
        // The alert is made on its first use: the screens leave the tree at once, its texts once it is there.
        QTRY_VERIFY2(reachable().contains(QStringLiteral("Bir hata oluştu tekrar deneyin.")),
                     qPrintable(reachable().join(u'|')));
        QVERIFY2(reachable().contains(QStringLiteral("KAPAT")), qPrintable(reachable().join(u'|')));
        QVERIFY(UiHarness::click(window(), UiHarness::find(window(), "alertButton")));
        QTRY_VERIFY(!Overlays::instance()->anyPopUpOpen());
        QTRY_VERIFY(reachable().contains(QStringLiteral("Sınavları Gör")));
    }

    // What takes every touch while shown keeps the rest from the reader: a screen's own confirmation
    // leaves only itself, a drawer outside the screens hides them all.
    void aModalItemKeepsWhatLiesBelowFromTheReader()
    {
        QQmlApplicationEngine engine;
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            Window {
                width: 200; height: 300; visible: true
                Item {
                    objectName: "navigator"
                    Accessible.role: Accessible.Grouping
                    anchors.fill: parent
                    Item { width: 60; height: 30; Accessible.role: Accessible.Button; Accessible.name: "Arka" }
                    Item {
                        objectName: "confirm"
                        property bool accessibleModal: true
                        visible: false
                        anchors.fill: parent
                        Item { width: 60; height: 30; Accessible.role: Accessible.Button; Accessible.name: "EVET" }
                    }
                }
                Drawer {
                    objectName: "drawer"
                    edge: Qt.BottomEdge
                    width: 200; height: 100
                    Column { property bool accessibleModal: true; Item { width: 60; height: 30; Accessible.role: Accessible.Button; Accessible.name: "SEÇ" } }
                }
            })");
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *scene = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(scene && QTest::qWaitForWindowExposed(scene));
        const auto names = [scene] {
            QStringList out;
            walk(QAccessible::queryAccessibleInterface(scene), &out);
            return out;
        };
        QCOMPARE(names(), QStringList{"Arka"});
        QObject *confirm = scene->findChild<QObject *>("confirm");
        confirm->setProperty("visible", true);
        QCOMPARE(names(), QStringList{"EVET"});
        confirm->setProperty("visible", false);
        QObject *drawer = scene->findChild<QObject *>("drawer");
        QVERIFY(QMetaObject::invokeMethod(drawer, "open"));
        QTRY_COMPARE(names(), QStringList{"SEÇ"});
        QVERIFY(QMetaObject::invokeMethod(drawer, "close"));
        QTRY_COMPARE(names(), QStringList{"Arka"});
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstAccessibilityUi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_accessibility_ui.moc"
