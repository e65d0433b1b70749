// The shared small controls in real QML: the picker's drawer time, the search box emptying itself
// on a pick, the header and the bottom-bar button; no QML warnings.
#include "UiHarness.h"
#include "app/theme/ZEQTheme.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::UiHarness;

// The controls under test sit together in one QML window, loaded once from this string, and the
// cases drive it through object names, properties, signals and synthetic clicks. Qt Test runs the
// slots in the order they are declared, and the window lives through all of them, so what one case
// leaves behind (a chosen row, a checked box, an open list) is what the next one starts from.
// Cases that open something therefore close it again. After each case the harness is asked whether
// QML printed warnings.
static const char *const kScene =
    "import QtQuick\n"
    "import QtQuick.Controls\n"
    "import Zeq.Kit\n"
    "Window {\n"
    "  width: 360; height: 640; visible: true\n"
    "  Column {\n"
    "    width: parent.width\n"
    "    ZEQHeader { objectName: 'header'; width: parent.width; title: 'Kazanımlar' }\n"
    "    ZEQButtonBottom { objectName: 'bottom'; text: 'Soru Listesi'; iconKey: 'short-text' }\n"
    "    ZEQPickerList { objectName: 'picker'; width: parent.width; prompt: 'Sınav Türü';"
    " model: ['TYT', 'AYT'] }\n"
    "    ZEQPickerList { objectName: 'otherPicker'; bottomDrawer: false }\n"
    "    ZEQAutoComplete { objectName: 'search'; width: parent.width; placeholderText: 'Sınav Ara';"
    " source: ['İstanbul Denemesi', 'Şanlıurfa Denemesi', 'Ankara'] }\n"
    "    ComboBox { objectName: 'dropDown'; width: parent.width; model: ['A', 'B', 'C', 'D', 'E', 'F'] }\n"
    "    Slider { objectName: 'slider'; value: 0.3 }\n"
    "    CheckDelegate { objectName: 'checkRow'; width: parent.width; text: 'Matematik'; detail: '40 soru' "
    "}\n"
    "    ItemDelegate { objectName: 'drillRow'; width: parent.width; text: 'Sonuçlar'; drillDown: true }\n"
    "    Row {\n"
    "      MediaToggleButton { objectName: 'playPause'; offKey: 'play'; checkedKey: 'pause' }\n"
    "      MediaToggleButton { objectName: 'mute'; offGlyph: '\\u266A'; checkedGlyph: '\\u2013' }\n"
    "      ZEQSeekBar { objectName: 'seek'; width: 200; position: 0.25 }\n"
    "    }\n"
    "  }\n"
    "  ZEQToast { objectName: 'toast'; message: 'Kaydedildi'; actions: ['GERİ AL']; timeout: 0 }\n"
    "}\n";

class TstUikit : public QObject {
    Q_OBJECT
    std::unique_ptr<ZEQTheme> m_theme;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to the engine, and dangles once cleanupTestCase() has reset it.
    QQuickWindow *m_window = nullptr;

    // Cases often look an item up again instead of keeping the pointer, since list rows and popup
    // contents can be created late or destroyed on closing.
    QQuickItem *find(const QString &name) const { return UiHarness::find(m_window, name); }

private slots:
    void initTestCase()
    {
        // Comes before anything is loaded, so that warnings from loading the scene itself are
        // caught too.
        UiHarness::installWarningHandler();
        m_theme = std::make_unique<ZEQTheme>(QStringLiteral(ZEQ_APP_OUTPUT_DIR));
        QSignalSpy complete(m_theme.get(), &ZEQTheme::complete);
        // The theme may have completed inside its constructor, before the spy existed; waiting for
        // the signal then would run out the 5 seconds and fail, so isComplete() is asked first.
        QVERIFY(m_theme->isComplete() || complete.wait(5000));
        QVERIFY(ZEQTheme::getTexture("bg-line-up"));
        m_engine = std::make_unique<QQmlApplicationEngine>();
        // The import path and the image provider must be in place before loadData(), which
        // resolves the scene's imports and creates its items.
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        ZEQTheme::installImageProvider(m_engine.get());
        m_engine->loadData(kScene);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup() { UiHarness::verifyNoQmlWarnings(); }
    void cleanupTestCase()
    {
        // The engine goes first because it destroys the window and its items, which draw with the
        // theme.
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

    // The choices spin on a wheel; "SEÇ" takes the row under the band.
    void pickerWheelChooses()
    {
        QQuickItem *picker = find("picker");
        // The string form of SIGNAL is needed because a signal declared in QML has no C++ member
        // to point at.
        QSignalSpy changed(picker, SIGNAL(changed()));
        // Looked up as a plain QObject, since find() returns only a QQuickItem.
        QObject *drawer = m_window->findChild<QObject *>("pickerDrawer");
        QVERIFY(drawer);
        QTRY_VERIFY(!drawer->property("visible").toBool()); // the previous case's drawer has gone
        QVERIFY(UiHarness::click(m_window, find("pickerButton")));
        QTRY_VERIFY(picker->property("opened").toBool());
        QQuickItem *wheel = find("pickerWheel");
        QVERIFY(wheel && wheel->isVisible());
        QCOMPARE(wheel->property("count").toInt(), 2);
        // Row 1 of ['TYT', 'AYT'] is "AYT", the text the button must show after the pick.
        wheel->setProperty("currentIndex", 1);
        QVERIFY(UiHarness::save(m_window, "picker-wheel"));
        QVERIFY(UiHarness::click(m_window, find("pickerSelect")));
        QTRY_VERIFY(!drawer->property("visible").toBool());
        QCOMPARE(picker->property("selectedIndex").toInt(), 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(find("pickerButton")->property("text").toString(), QString("AYT"));
        // Opening again and closing without a move changes nothing.
        QMetaObject::invokeMethod(picker, "open");
        QTRY_VERIFY(picker->property("opened").toBool());
        QCOMPARE(wheel->property("currentIndex").toInt(), 1);
        QVERIFY(UiHarness::click(m_window, find("pickerSelect")));
        QTRY_VERIFY(!drawer->property("visible").toBool());
        // Still 1 from the first pick: confirming row 1 again is not a change, so the signal must
        // not repeat.
        QCOMPARE(changed.count(), 1);
    }

    void dropDownShowsAtMostFourRows()
    {
        QQuickItem *box = find("dropDown");
        QVERIFY(UiHarness::click(m_window, box));
        QTRY_VERIFY(find("dropDownList") && find("dropDownList")->isVisible());
        // A list not yet laid out has height 0 and would pass the upper limit below without
        // proving anything.
        QTRY_VERIFY(find("dropDownList")->height() > 0);
        // Four rows of 50 give at most 200, while the six choices need at least 300, so the rest
        // is reached by scrolling.
        QVERIFY(find("dropDownList")->height() <= 4 * 50);
        QVERIFY(find("dropDownList")->property("contentHeight").toDouble() >= 6 * 50);
        QTest::keyClick(m_window, Qt::Key_Escape);
        // The closed list may be either destroyed or just hidden; both count. Left open, it could
        // take the clicks of the next case.
        QTRY_VERIFY(!find("dropDownList") || !find("dropDownList")->isVisible());
    }

    void rowsSlidersAndMediaControls()
    {
        QQuickItem *check = find("checkRow");
        QVERIFY(check->height() >= 50);
        QQuickItem *mark = find("checkMark");
        QCOMPARE(mark->opacity(), 0.0); // a spacer while not checked
        QVERIFY(UiHarness::click(m_window, check));
        QVERIFY(check->property("checked").toBool());
        QCOMPARE(mark->opacity(), 1.0);
        QVERIFY(find("drillDownArrow")->isVisible());
        QVERIFY(find("slider")->height() >= 50);
        QQuickItem *play = find("playPause");
        QVERIFY(UiHarness::click(m_window, play));
        QVERIFY(play->property("checked").toBool());
        QQuickItem *seek = find("seek");
        QSignalSpy moved(seek, SIGNAL(moved(double)));
        // Three quarters of the 200 wide bar is x = 150, mapped to the window because mouseClick()
        // takes window coordinates. Rounding to whole pixels shifts the result by up to 0.0025,
        // hence the tolerance on the reported value.
        QTest::mouseClick(m_window, Qt::LeftButton, {},
                          seek->mapToScene(QPointF(seek->width() * 0.75, seek->height() / 2)).toPoint());
        QCOMPARE(moved.count(), 1);
        QVERIFY(std::abs(moved.first().at(0).toDouble() - 0.75) < 0.02);
        // The bar only reports the wanted position; its own stays at 0.25, so the played part is
        // still 50 of 200 after the click.
        QCOMPARE(find("seekPlayed")->width(), seek->width() * 0.25);
    }

    void toastShowsItsActions()
    {
        QObject *toast = m_window->findChild<QObject *>("toast");
        QVERIFY(toast);
        QSignalSpy action(toast, SIGNAL(actionTriggered(int)));
        QMetaObject::invokeMethod(toast, "open");
        QTRY_VERIFY(toast->property("opened").toBool());
        QVERIFY(find("toastText")->isVisible());
        QVERIFY(UiHarness::save(m_window, "controls-toast"));
        QVERIFY(UiHarness::click(m_window, find("toastAction0")));
        QCOMPARE(action.count(), 1);
        // The signal carries the index of the action, here 0 for the only one, 'GERİ AL'.
        QCOMPARE(action.first().at(0).toInt(), 0);
        QTRY_VERIFY(!toast->property("visible").toBool());
    }

    void searchFoldsTurkishAndEmptiesOnPick()
    {
        QQuickItem *search = find("search");
        QSignalSpy picked(search, SIGNAL(picked(int, QString)));
        search->setProperty("text", "sa"); // "Ş" folds to "s"
        // Called directly, so the suggestions can be compared at once without waiting.
        QMetaObject::invokeMethod(search, "search");
        QCOMPARE(search->property("suggestions").toStringList(), QStringList{"Şanlıurfa Denemesi"});
        search->setProperty("text", "i");
        QMetaObject::invokeMethod(search, "search");
        QVERIFY(search->property("suggestions").toStringList().isEmpty()); // fewer than 2 characters
        search->setProperty("text", "de");
        QMetaObject::invokeMethod(search, "search");
        // "de" is found in both "Denemesi" entries and not in "Ankara".
        QCOMPARE(search->property("suggestions").toStringList().size(), 2);
        // Parameters of an untyped QML function are QVariant, and invokeMethod() finds no match
        // for a plain int. Index 1 is the second suggestion, "Şanlıurfa Denemesi".
        QMetaObject::invokeMethod(search, "pick", Q_ARG(QVariant, 1));
        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().at(1).toString(), QString("Şanlıurfa Denemesi"));
        QCOMPARE(search->property("text").toString(), QString());
        QVERIFY(search->property("suggestions").toStringList().isEmpty());
        QVERIFY(search->property("searching").toBool()); // restored
    }

    // The suggestions go with their box: a box hidden (its screen covered by the next one) leaves no
    // list standing over the screen after it, nor in a screen reader's tree.
    void suggestionsCloseWhenTheBoxIsHidden()
    {
        QQuickItem *search = find("search");
        search->setProperty("text", "de");
        QMetaObject::invokeMethod(search, "search");
        QTRY_VERIFY(find("suggestion0") && find("suggestion0")->isVisible());
        // Hiding the parent column hides the box without touching its own property, as when a
        // whole screen is covered.
        search->parentItem()->setVisible(false);
        QTRY_VERIFY(!find("suggestion0") || !find("suggestion0")->isVisible());
        QVERIFY(search->property("suggestions").toStringList().isEmpty());
        search->parentItem()->setVisible(true);
        // Showing the box again must not bring the old list back, although the text "de" was not
        // cleared by this case.
        QVERIFY(!find("suggestion0") || !find("suggestion0")->isVisible());
        // Leaves the box empty for the picture taken in the next case.
        search->setProperty("text", QString());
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
    // The style must be chosen before any QML that imports Qt Quick Controls is loaded; later
    // calls have no effect.
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstUikit test;
    // qExec() returns the number of failed cases, so the process exits with 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uikit.moc"
