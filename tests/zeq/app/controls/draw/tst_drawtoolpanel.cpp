/*
 * Exercises the tool panel's controller, which keeps the chosen tool, size and colour and the row
 * of buttons on show, first directly and then through its QML view. A press on the main row either
 * acts at once or opens a row of tools, sizes or colours; a choice there updates the selection,
 * raises an event and returns to the main row. EventLog records those events, so the tests can
 * also tell when none was raised. The view tests look buttons up by object name with findItem(),
 * click them in a window or read their icon addresses, and the last one creates a drawing surface
 * from QML.
 */
#include "DrawToolPanel.h"
#include "Tool.h"

#include <QQmlComponent>
#include <algorithm>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace zeq;

namespace {

// Repeater delegates are visual children only: search the item tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Searches depth first, starting with the item itself, and returns the first match; a null
    // result means that no such item is in the tree. The item passed in must not be null.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Counts the panel's events by name.
struct EventLog {
    // Only events raised after construction are recorded, so the place where a test creates its
    // log decides what is counted. The connection has no context object and the lambda keeps a
    // plain `this`, so the panel must raise nothing once the log is gone.
    explicit EventLog(DrawToolPanel &panel)
    {
        QObject::connect(&panel, &DrawToolPanel::toolEvent,
                         [this](DrawToolPanel::Event event) { names.append(DrawToolPanel::eventName(event)); });
    }
    QStringList names;
};

} // namespace

class TestDrawToolPanel : public QObject {
    Q_OBJECT

private slots:
    void startState();
    void toolData_data();
    void toolData();
    void toolDataIsANewRecord();
    void toolRowChoiceMarksButton();
    void pinchAndEraserKeepDrawingToolIcon();
    void sizeAndColorRows();
    void closeButtonDoesNothing_data();
    void closeButtonDoesNothing();
    void undoAndClearChangeNoSelection();
    void outOfRangeIgnored();
    void qmlView();
    void drawAreaFromQml();
    void iconsTintedWithTheAccent();
};

void TestDrawToolPanel::startState()
{
    DrawToolPanel panel;
    const ToolData d = panel.toolData();
    QCOMPARE(d.type, Tool::PINCH);
    QCOMPARE(d.tool, Tool::PINCH);
    QCOMPARE(d.color, 0x424242u);
    QCOMPARE(d.highlight, false);
    QCOMPARE(d.blend, false);
    QCOMPARE(d.size, 2.0);
    QCOMPARE(panel.row(), int(DrawToolPanel::MainRow));
    // The positions here are the indexes that press() takes on the main row: 1, 3 and 4 open the
    // other rows, while 0, 2, 5 and 6 act at once.
    QCOMPARE(panel.rowIcons(), (QStringList{"draw-pinch", "draw-pencil", "draw-eraser", "draw-size-0",
                                            "draw-color-black", "draw-delete", "draw-clear"}));
    QCOMPARE(panel.markedButton(), 0);
}

// The first three columns are indexes and the rest is the expected record. The width depends on
// the tool as well as on the size index: index 5 gives 29 for the marker but 14 for the circle.
void TestDrawToolPanel::toolData_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("blend");
    QTest::addColumn<uint>("rgb");
    QTest::newRow("marker, thickest") << 2 << 5 << 5 << "MARKER" << 29 << true << false << 0xFDD835u;
    QTest::newRow("eraser, thinnest") << 7 << 0 << 1 << "ERASER" << 17 << false << true << 0xFAFAFAu;
    QTest::newRow("pencil") << 1 << 3 << 2 << "PENCIL" << 9 << false << false << 0x0277BDu;
    QTest::newRow("line") << 3 << 1 << 3 << "LINE" << 4 << false << false << 0xD32F2Fu;
    QTest::newRow("rectangle") << 4 << 2 << 4 << "RECTANGLE" << 6 << false << false << 0x4CAF50u;
    QTest::newRow("triangle") << 5 << 4 << 0 << "TRIANGLE" << 12 << false << false << 0x424242u;
    QTest::newRow("circle") << 6 << 5 << 0 << "CIRCLE" << 14 << false << false << 0x424242u;
}

void TestDrawToolPanel::toolData()
{
    QFETCH(int, tool);
    QFETCH(int, size);
    QFETCH(int, color);
    QFETCH(QString, type);
    QFETCH(int, width);
    QFETCH(bool, highlight);
    QFETCH(bool, blend);
    QFETCH(uint, rgb);
    DrawToolPanel panel;
    EventLog log(panel);
    panel.setTool(tool);
    panel.setDrawSize(size);
    panel.setDrawColor(color);
    // Each setter raises its event even when the index is already the current one: the eraser row
    // sets size 0 and the triangle row sets colour 0, which are the starting values.
    QCOMPARE(log.names, (QStringList{"CHANGED_TOOL", "CHANGED_SIZE", "CHANGED_COLOR"}));
    const ToolData d = panel.toolData();
    QCOMPARE(d.type, type);
    QCOMPARE(d.tool, type);
    QCOMPARE(d.size, qreal(width));
    QCOMPARE(d.highlight, highlight);
    QCOMPARE(d.blend, blend);
    QCOMPARE(d.color, rgb);
    QCOMPARE(panel.selectedTool(), type);
    QCOMPARE(panel.selectedSize(), width);
    QCOMPARE(panel.selectedColor(), rgb);
    // The map carries the same record as toolData() under string keys.
    const QVariantMap map = panel.toolDataMap();
    QCOMPARE(map.value("size").toInt(), width);
    QCOMPARE(map.value("type").toString(), type);
}

void TestDrawToolPanel::toolDataIsANewRecord()
{
    DrawToolPanel panel;
    // Changing the returned record must not reach the panel's own state, so a caller may alter it
    // freely.
    ToolData first = panel.toolData();
    first.size = 99;
    first.type = QStringLiteral("changed");
    QCOMPARE(panel.toolData().size, 2.0);
    QCOMPARE(panel.toolData().type, Tool::PINCH);
}

void TestDrawToolPanel::toolRowChoiceMarksButton()
{
    DrawToolPanel panel;
    EventLog log(panel);
    panel.press(1);
    QCOMPARE(panel.row(), int(DrawToolPanel::ToolRow));
    // The close button takes position 0, which makes each later position equal to its tool's
    // index: triangle is button 5 and tool 5.
    QCOMPARE(panel.rowIcons(), (QStringList{"close", "draw-pencil", "draw-marker", "draw-line", "draw-square",
                                            "draw-triangle", "draw-circle"}));
    QVERIFY(log.names.isEmpty());
    panel.press(5); // triangle
    QCOMPARE(panel.row(), int(DrawToolPanel::MainRow));
    QCOMPARE(panel.selectedTool(), Tool::TRIANGLE);
    QCOMPARE(panel.drawToolIcon(), QStringLiteral("draw-triangle"));
    // Button 1 on the main row stands for whichever drawing tool was picked last, so it is the one
    // marked for a triangle too.
    QCOMPARE(panel.markedButton(), 1);
    QCOMPARE(log.names, QStringList{"CHANGED_TOOL"});
}

void TestDrawToolPanel::pinchAndEraserKeepDrawingToolIcon()
{
    DrawToolPanel panel;
    panel.press(1);
    panel.press(4); // rectangle
    // The same index means something else on each row: 2 is the eraser here because the previous
    // press returned to the main row, but on the tool row it would be the marker.
    panel.press(2); // eraser
    QCOMPARE(panel.selectedTool(), Tool::ERASER);
    QCOMPARE(panel.markedButton(), 2);
    // Choosing the eraser or pinch changes the tool but not the icon of button 1, which still
    // offers the last drawing tool.
    QCOMPARE(panel.drawToolIcon(), QStringLiteral("draw-square"));
    panel.press(0); // pinch
    QCOMPARE(panel.selectedTool(), Tool::PINCH);
    QCOMPARE(panel.markedButton(), 0);
    QCOMPARE(panel.rowIcons().at(1), QStringLiteral("draw-square"));
}

void TestDrawToolPanel::sizeAndColorRows()
{
    DrawToolPanel panel;
    EventLog log(panel);
    panel.press(3);
    QCOMPARE(panel.row(), int(DrawToolPanel::SizeRow));
    QCOMPARE(panel.rowIcons().size(), 7);
    panel.press(4); // "draw-size-3"
    // The close button shifts the choices by one, so button 4 is size index 3. Colours work the
    // same way: button 3 is colour index 2.
    QCOMPARE(panel.sizeIndex(), 3);
    QCOMPARE(panel.sizeIcon(), QStringLiteral("draw-size-3"));
    // The size choice has already returned to the main row, where 4 opens the colours.
    panel.press(4);
    QCOMPARE(panel.row(), int(DrawToolPanel::ColorRow));
    QCOMPARE(panel.rowIcons().last(), QStringLiteral("draw-color-yellow"));
    panel.press(3); // blue
    QCOMPARE(panel.colorIcon(), QStringLiteral("draw-color-blue"));
    QCOMPARE(panel.row(), int(DrawToolPanel::MainRow));
    QCOMPARE(log.names, (QStringList{"CHANGED_SIZE", "CHANGED_COLOR"}));
    QCOMPARE(panel.rowIcons().at(3), QStringLiteral("draw-size-3"));
    QCOMPARE(panel.rowIcons().at(4), QStringLiteral("draw-color-blue"));
}

void TestDrawToolPanel::closeButtonDoesNothing_data()
{
    QTest::addColumn<int>("opener");
    QTest::newRow("tool row") << 1;
    QTest::newRow("size row") << 3;
    QTest::newRow("colour row") << 4;
}

void TestDrawToolPanel::closeButtonDoesNothing()
{
    QFETCH(int, opener);
    DrawToolPanel panel;
    EventLog log(panel);
    const ToolData before = panel.toolData();
    panel.press(opener);
    QVERIFY(panel.row() != DrawToolPanel::MainRow);
    panel.press(0);
    QCOMPARE(panel.row(), int(DrawToolPanel::MainRow));
    // Neither opening a row nor closing it raises an event; only a choice does.
    QVERIFY(log.names.isEmpty());
    QVERIFY(panel.toolData() == before);
}

void TestDrawToolPanel::undoAndClearChangeNoSelection()
{
    DrawToolPanel panel;
    panel.setTool(2);
    panel.setDrawSize(4);
    // Created after the setters, so their two events are not in the log and the list below holds
    // only undo and clear.
    EventLog log(panel);
    const ToolData before = panel.toolData();
    panel.press(5);
    panel.press(6);
    QCOMPARE(log.names, (QStringList{"UNDO", "CLEAR_BORD"}));
    QVERIFY(panel.toolData() == before);
    QCOMPARE(panel.markedButton(), 1);
}

void TestDrawToolPanel::outOfRangeIgnored()
{
    DrawToolPanel panel;
    EventLog log(panel);
    // These are the first indexes past each range: tools run from 0 to 7, sizes and colours from 0
    // to 5. Such values are dropped without an event, and so is a press beyond the last button, 6.
    panel.setTool(8);
    panel.setTool(-1);
    panel.setDrawSize(6);
    panel.setDrawColor(6);
    panel.press(9);
    QVERIFY(log.names.isEmpty());
    QCOMPARE(panel.selectedTool(), Tool::PINCH);
}

void TestDrawToolPanel::qmlView()
{
    QQmlEngine engine;
    QList<QQmlError> warnings;
    // Warnings are collected through the signal instead of being printed, and the test ends by
    // requiring that there were none.
    engine.setOutputWarningsToStandardError(false);
    connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &w) { warnings += w; });
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Zeq/Draw/DrawToolPanel.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    // Declared before the object that shows it, so that it is destroyed after the view that uses
    // it.
    DrawToolPanel controller;
    EventLog log(controller);
    QStringList requested;
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{"controller", QVariant::fromValue(&controller)}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(root);

    QQuickWindow window;
    window.resize(700, 44);
    root->setParentItem(window.contentItem());
    root->setWidth(700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto button = [root](int i) { return findItem(root, QStringLiteral("drawToolButton%1").arg(i)); };
    // A row change makes new buttons: let the old ones go and the row lay the new ones out.
    auto settle = []() {
        // Old and new buttons carry the same names and findItem() returns the first match, so an
        // old one still in the tree could be clicked in place of its successor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(30);
    };
    auto click = [&window, &settle](QQuickItem *item) {
        QVERIFY(item);
        // The click goes to the window at the button's centre, so it passes through the view's own
        // input handling and not straight to the controller.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
        settle();
    };
    QVERIFY(button(6));
    QVERIFY(!button(7));
    // 0xE0E0E0 is the colour of the marked button and 0xFAFAFA that of the others; at the start
    // pinch is marked.
    QCOMPARE(button(0)->property("color").value<QColor>(), QColor(0xE0E0E0));
    QCOMPARE(button(1)->property("color").value<QColor>(), QColor(0xFAFAFA));

    click(button(1));
    QCOMPARE(controller.row(), int(DrawToolPanel::ToolRow));
    QTRY_COMPARE(button(0)->property("color").value<QColor>(), QColor(0xE0E0E0)); // the close button
    click(button(2));                                                             // marker
    QCOMPARE(controller.selectedTool(), Tool::MARKER);
    QCOMPARE(controller.row(), int(DrawToolPanel::MainRow));
    // Returning to the main row rebuilds its buttons, so the mark is waited for; it has moved from
    // pinch to the drawing tool's button.
    QTRY_COMPARE(button(1)->property("color").value<QColor>(), QColor(0xE0E0E0));
    QCOMPARE(button(0)->property("color").value<QColor>(), QColor(0xFAFAFA));
    click(button(5));
    // Opening the tool row added nothing to the log: only the marker choice and the undo did.
    QCOMPARE(log.names, (QStringList{"CHANGED_TOOL", "UNDO"}));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}

// The theme reads a tint as "?tint=rrggbb": a "#" there would begin the address's fragment and drop it.
void TestDrawToolPanel::iconsTintedWithTheAccent()
{
    QQmlEngine engine;
    engine.setOutputWarningsToStandardError(false); // no theme provider here: the icons do not load
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Zeq/Draw/DrawToolPanel.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    DrawToolPanel controller;
    controller.setAccentColor(QColor(0x32, 0x5E, 0x81));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{"controller", QVariant::fromValue(&controller)}, {"iconBase", QStringLiteral("image://theme/")}}));
    auto *root = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(root);
    root->setSize(QSizeF(700, 44));
    // There is no window here, so the row only gets a size, and the buttons are waited for before
    // their icons are read.
    QTRY_VERIFY(findItem(root, QStringLiteral("drawToolButton1")));
    // The icon is the button's first child item. A missing button or icon gives an empty string,
    // so the comparison fails with a readable message instead of crashing.
    auto source = [root](int i) {
        QQuickItem *button = findItem(root, QStringLiteral("drawToolButton%1").arg(i));
        return button && !button->childItems().isEmpty()
                   ? button->childItems().first()->property("source").toUrl().toString()
                   : QString();
    };
    const QStringList icons = controller.rowIcons();
    for (int i = 0; i < icons.size(); ++i) {
        // The colour icons show their own colour and must stay untinted; the other icons carry the
        // accent as six lowercase hex digits.
        const QString expected = icons.at(i).startsWith(QLatin1String("draw-color-"))
                                     ? QStringLiteral("image://theme/") + icons.at(i)
                                     : QStringLiteral("image://theme/") + icons.at(i) + QStringLiteral("?tint=325e81");
        QCOMPARE(source(i), expected);
    }
    // Makes sure that the untinted case occurred in the loop: without a colour icon in the row it
    // would pass without testing it.
    QVERIFY(std::any_of(icons.begin(), icons.end(), [](const QString &k) { return k.startsWith("draw-color-"); }));
}

void TestDrawToolPanel::drawAreaFromQml()
{
    QQmlEngine engine;
    QList<QQmlError> warnings;
    engine.setOutputWarningsToStandardError(false);
    connect(&engine, &QQmlEngine::warnings, this, [&warnings](const QList<QQmlError> &w) { warnings += w; });
    QQmlComponent component(&engine);
    // The source is given inline, so the address only serves as its base and no file has to exist
    // there.
    component.setData("import QtQuick\nimport Zeq.Draw\nItem { DrawArea { objectName: \"area\"; "
                      "viewport: Qt.rect(0, 0, 120, 80) } }",
                      QUrl::fromLocalFile(QStringLiteral("/nonexistent/DrawAreaHost.qml")));
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *area = findItem(qobject_cast<QQuickItem *>(object.get()), QStringLiteral("area"));
    QVERIFY(area);
    // The width was never set in the QML: it follows from the viewport of 120 by 80.
    QCOMPARE(area->width(), 120.0);
    QCOMPARE(area->property("strokeCount").toInt(), 0);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.value(0).toString()));
}

QTEST_MAIN(TestDrawToolPanel)
#include "tst_drawtoolpanel.moc"
