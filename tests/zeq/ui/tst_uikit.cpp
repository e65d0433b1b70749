// The shared small controls in real QML: the picker's drawer time, the search box emptying itself
// on a pick, the header and the bottom-bar button; no QML warnings.
#include "UiHarness.h"
#include "app/theme/ZEQTheme.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(ZeqPlugin)
Q_IMPORT_QML_PLUGIN(ZeqStylePlugin)

using namespace zeq;
using test::UiHarness;

static const char *const kScene =
    "import QtQuick\n"
    "import Zeq\n"
    "Window {\n"
    "  width: 360; height: 640; visible: true\n"
    "  Column {\n"
    "    width: parent.width\n"
    "    ZEQHeader { objectName: 'header'; width: parent.width; title: 'Kazanımlar' }\n"
    "    ZEQButtonBotttom { objectName: 'bottom'; text: 'Soru Listesi'; iconKey: 'short-text' }\n"
    "    ZEQPickerList { objectName: 'picker'; width: parent.width; prompt: 'Sınav Türü';"
    " model: ['TYT', 'AYT'] }\n"
    "    ZEQPickerList { objectName: 'otherPicker'; bottomDrawer: false }\n"
    "    ZEQAutoComplete { objectName: 'search'; width: parent.width; placeholderText: 'Sınav Ara';"
    " source: ['İstanbul Denemesi', 'Şanlıurfa Denemesi', 'Ankara'] }\n"
    "  }\n"
    "}\n";

class TstUikit : public QObject {
    Q_OBJECT
    std::unique_ptr<ZEQTheme> m_theme;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *find(const QString &name) const { return UiHarness::find(m_window, name); }

private slots:
    void initTestCase()
    {
        UiHarness::installWarningHandler();
        m_theme = std::make_unique<ZEQTheme>(QStringLiteral(ZEQ_APP_OUTPUT_DIR));
        QSignalSpy complete(m_theme.get(), &ZEQTheme::complete);
        QVERIFY(m_theme->isComplete() || complete.wait(5000));
        QVERIFY(ZEQTheme::getTexture("bg-line-up"));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        ZEQTheme::installImageProvider(m_engine.get());
        m_engine->loadData(kScene);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        const QStringList warnings = UiHarness::qmlWarnings();
        UiHarness::qmlWarnings().clear();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
    void cleanupTestCase()
    {
        m_engine.reset();
        m_theme.reset();
    }

    void pickerDrawerTime()
    {
        QCOMPARE(find("picker")->property("timeout").toDouble(), 0.25);
        QCOMPARE(find("otherPicker")->property("timeout").toDouble(), 0.0);
        QVERIFY(UiHarness::click(m_window, find("pickerButton")));
        QTRY_VERIFY(find("picker")->property("opened").toBool());
        QVERIFY(UiHarness::click(m_window, find("pickerSelect")));
        QTRY_VERIFY(!find("picker")->property("opened").toBool());
    }

    void searchFoldsTurkishAndEmptiesOnPick()
    {
        QQuickItem *search = find("search");
        QSignalSpy picked(search, SIGNAL(picked(int, QString)));
        search->setProperty("text", "sa"); // "Ş" folds to "s"
        QMetaObject::invokeMethod(search, "search");
        QCOMPARE(search->property("suggestions").toStringList(), QStringList{"Şanlıurfa Denemesi"});
        search->setProperty("text", "i");
        QMetaObject::invokeMethod(search, "search");
        QVERIFY(search->property("suggestions").toStringList().isEmpty()); // fewer than 2 characters
        search->setProperty("text", "de");
        QMetaObject::invokeMethod(search, "search");
        QCOMPARE(search->property("suggestions").toStringList().size(), 2);
        QMetaObject::invokeMethod(search, "pick", Q_ARG(QVariant, 1));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(1).toString(), QString("Şanlıurfa Denemesi"));
        QCOMPARE(search->property("text").toString(), QString());
        QVERIFY(search->property("suggestions").toStringList().isEmpty());
        QVERIFY(search->property("searching").toBool()); // restored
    }

    void headerAndBottomButtonShow()
    {
        QVERIFY(find("header")->height() >= 50);
        QVERIFY(find("bottom")->width() > 0);
        QVERIFY(UiHarness::save(m_window, "uikit"));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstUikit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uikit.moc"
