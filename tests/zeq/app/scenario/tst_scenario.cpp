// The scenario runner: reading scenario files, what counts as shown, and the steps on a real window.
#include "app/NativeOverlayLayer.h"
#include "ScenarioRunner.h"
#include "SceneQuery.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using zeq::ScenarioParse;
using zeq::ScenarioRunner;
using zeq::ScenarioStep;
using zeq::SceneQuery;

namespace {

// Leaves the Window's brace open; each scene closes it at its end. It must stay above the scenes,
// because constants of one source file are initialised in the order they are written and the
// scenes are built from this one.
const QByteArray Header =
    "import QtQuick\nimport QtQuick.Controls\nWindow { width: 360; height: 640; visible: true\n";

// Scenes for the visibility rules, each a window of 360 x 640.
const QByteArray BasicScene = Header + R"(
    Text { text: "Plain"; y: 10 }
    Item { visible: false; Text { text: "Hidden parent"; y: 40 } }
    Item { opacity: 0; Text { text: "Faded"; y: 70 } }
    Text { text: "Outside"; x: 400 }
    Item { y: 100; width: 100; height: 20; clip: true; Text { text: "Clipped"; y: 40 } }
    Item { width: 0; height: 0; Text { text: "Zero-size parent"; y: 130 } }
    Text { text: "<b>Kalın</b> yazı"; y: 160 }
    TextField { objectName: "secret"; y: 190; echoMode: TextInput.Password; text: "gizli" }
})";

// Two screens in a stack: the upper one covers the lower one when it stands still and is opaque.
QByteArray stackScene(const char *upper)
{
    // `upper` lands in the middle of the second Rectangle, right before its Text, so it has to end
    // with a semicolon or a closing brace. That Rectangle has a width and height instead of
    // anchors, so that `upper` can move it with x.
    return Header + R"(
    Item { anchors.fill: parent
        Rectangle { anchors.fill: parent; color: "white"; Text { text: "Screen A"; x: 10; y: 10 } }
        Rectangle { width: 360; height: 640; )" +
           upper + R"( Text { text: "Screen B"; x: 200; y: 10 } }
    }
})";
}

// The dimming is partly see-through (alpha cc), so "Under" is not painted over. What makes the
// overlay modal is the MouseArea, which fills the window and takes every press. "Movie" comes out
// on top through its high z.
const QByteArray ModalScene = Header + R"(
    Text { text: "Under"; y: 10 }
    Rectangle { anchors.fill: parent; color: "#cc424242"
        MouseArea { anchors.fill: parent }
        Text { text: "Question"; anchors.centerIn: parent }
    }
    Item { z: 2000000; Text { text: "Movie"; y: 300 } }
})";

// A layer that closes on a touch outside but lets it through, with no dimming: not modal.
const QByteArray CalloutScene = Header + R"(
    Text { text: "Under"; y: 10 }
    Item { anchors.fill: parent
        MouseArea { anchors.fill: parent; onPressed: mouse => mouse.accepted = false }
        Text { text: "Callout"; y: 300 }
    }
})";

// Both kinds have the same place and size, so a different result can only come from `modal`. The
// pop-up spans y 200 to 300 and does not touch "Under" at y 10.
QByteArray popupScene(bool modal)
{
    return Header + R"(
    Text { text: "Under"; y: 10 }
    Popup { modal: )" +
           QByteArray(modal ? "true" : "false") + R"(; visible: true; x: 50; y: 200; width: 200; height: 100
        Label { text: "In pop-up" }
    }
})";
}

// A scene for the steps: buttons, an icon button, inputs, late and leaving texts, the back key.
const QByteArray ActionScene = Header + R"(
    id: win
    property int okTaps: 0
    property int lowerTaps: 0
    property int upperTaps: 0
    property int iconTaps: 0
    property int labelTaps: 0
    property string mail: ""
    property bool backed: false
    property string late: ""
    Item { anchors.fill: parent; focus: true
        Keys.onPressed: event => { if (event.key === Qt.Key_Back) { win.backed = true; event.accepted = true } }
    }
    Button { text: "Tamam"; y: 0; onClicked: win.okTaps++ }
    Button { text: "Pasif"; y: 50; enabled: false }
    Button { text: "Üst üste"; y: 100; width: 120; onClicked: win.lowerTaps++ }
    Button { text: "Üst üste"; y: 100; width: 120; onClicked: win.upperTaps++ }
    MouseArea { objectName: "iconButton"; y: 150; width: 44; height: 44; onClicked: win.iconTaps++ }
    Text { text: "Etiket"; y: 200 }
    MouseArea { y: 200; width: 200; height: 30; onClicked: win.labelTaps++ }
    TextField { objectName: "mailField"; y: 250; width: 300; placeholderText: "E - posta"
                text: "eski"; onTextEdited: win.mail = text }
    TextField { objectName: "nameField"; y: 300; width: 300; placeholderText: "İsim"; maximumLength: 3 }
    TextField { objectName: "pinField"; y: 420; width: 300; echoMode: TextInput.Password; maximumLength: 2 }
    Text { text: win.late; y: 350 }
    Text { id: leaving; text: "Yükleniyor..."; y: 380 }
    Timer { interval: 150; running: true; onTriggered: { win.late = "Hoş geldiniz"; leaving.visible = false } }
})";

// A scene for the steps by accessible name: icon buttons that show no text, one named like a button's
// text, and named items that are hidden, covered, disabled, skipped by screen readers, late or leaving;
// a picker that shows its choice and says more in its name.
const QByteArray NamedScene = Header + R"(
    id: win
    property int shareTaps: 0
    property int textSaves: 0
    property int nameSaves: 0
    property string saves: textSaves + "/" + nameSaves
    property int unreachableTaps: 0
    property bool lateShown: false
    MouseArea { y: 0; width: 44; height: 44; Accessible.role: Accessible.Button; Accessible.name: "Paylaş"
                onClicked: win.shareTaps++ }
    Button { text: "Kaydet"; y: 50; onClicked: win.textSaves++ }
    MouseArea { y: 100; width: 44; height: 44; Accessible.name: "Kaydet"; onClicked: win.nameSaves++ }
    MouseArea { y: 150; width: 44; height: 44; visible: false; Accessible.name: "Gizli"
                onClicked: win.unreachableTaps++ }
    Button { y: 200; width: 44; height: 44; enabled: false; Accessible.name: "Pasif simge" }
    MouseArea { y: 250; width: 44; height: 44; Accessible.name: "Süs"; Accessible.ignored: true
                onClicked: win.unreachableTaps++ }
    MouseArea { y: 300; width: 44; height: 44; Accessible.name: "Örtülü"; onClicked: win.unreachableTaps++ }
    Rectangle { y: 290; width: 360; height: 70; color: "white" }
    Button { y: 500; text: "TYT"; Accessible.name: "Tür seçin: TYT"; onClicked: win.unreachableTaps++ }
    MouseArea { id: refresh; y: 400; width: 44; height: 44; Accessible.name: "Listeyi yenile" }
    MouseArea { y: 450; width: 44; height: 44; visible: win.lateShown; Accessible.name: "Geç gelen simge" }
    Timer { interval: 150; running: true; onTriggered: { refresh.visible = false; win.lateShown = true } }
})";

// A scene for the gestures: a pad that records where it is touched, a list to flick and pull, a pinch
// area, and the window's size.
const QByteArray GestureScene = Header + R"(
    id: win
    property point tapped: Qt.point(-1, -1)
    property var path: []
    property int reloads: 0
    property real pinchScale: 0
    property real listTop: list.contentY
    property real listLeft: strip.contentX
    property real contentWidth: width
    MouseArea { objectName: "pad"; x: 100; y: 20; width: 200; height: 100
        onPressed: mouse => { win.tapped = mapToItem(null, mouse.x, mouse.y); win.path = [Qt.point(mouse.x, mouse.y)] }
        onPositionChanged: mouse => { const p = win.path; p.push(Qt.point(mouse.x, mouse.y)); win.path = p }
    }
    ListView { id: list; objectName: "list"; y: 140; width: 360; height: 200; clip: true
        model: 60; delegate: Text { text: "Satır " + index; height: 30 }
        property bool armed: false
        onContentYChanged: if (dragging && originY - contentY >= 70) armed = true
        onDraggingChanged: if (!dragging && armed) { armed = false; win.reloads++ }
    }
    ListView { id: strip; objectName: "strip"; y: 350; width: 360; height: 40; clip: true
        orientation: ListView.Horizontal; model: 60; delegate: Text { text: "S" + index; width: 60 }
    }
    Rectangle { objectName: "zoom"; y: 400; width: 360; height: 200; color: "#eeeeee"
        PinchArea { anchors.fill: parent; onPinchFinished: pinch => win.pinchScale = pinch.scale }
    }
})";

// A loaded window together with the engine it lives on. Members are destroyed in reverse order, so
// the window goes first; swapping the two would leave it without its engine while it is being
// destroyed.
struct Scene {
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};

Scene load(const QByteArray &qml)
{
    Scene scene;
    // Kept on the heap so that the engine's address stays the same when the Scene is moved to the
    // caller; the window's objects refer to it.
    scene.engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(scene.engine.get());
    component.setData(qml, QUrl(QStringLiteral("file:///scene.qml")));
    // Only warns: create() then returns null, and the test stops at its own check of scene.window.
    if (component.status() != QQmlComponent::Ready)
        qWarning() << component.errorString();
    // The component is a local and goes at the return; the window made from it lives on and
    // belongs to the Scene.
    scene.window.reset(qobject_cast<QQuickWindow *>(component.create()));
    // Visibility and input need a window that is on screen. A timeout here is only a warning, so
    // look for it in the output when a test fails for no clear reason.
    if (scene.window && !QTest::qWaitForWindowExposed(scene.window.get()))
        qWarning() << "the scene's window was not exposed";
    return scene;
}

// Compares the whole text, unlike a waitText step, which is content with a part. Accessible names
// are not looked at here.
bool shows(QQuickWindow *window, const QString &text)
{
    // Made anew on each call, so a QTRY_VERIFY around shows() sees the scene as it is at that
    // moment.
    const SceneQuery scene(window);
    for (const SceneQuery::Shown &s : scene.shown()) {
        if (SceneQuery::shownText(s.item) == text)
            return true;
    }
    return false;
}

// Runs a scenario on the window and returns the runner's verdict line.
QString run(QQuickWindow *window, const QByteArray &json)
{
    const ScenarioParse parse = zeq::parseScenario(json);
    // The prefix sets a refused scenario apart from a verdict of the runner, so a typing error in
    // a row's JSON shows up as such in the failed comparison.
    if (!parse.ok())
        return QStringLiteral("parse: ") + parse.error;
    ScenarioRunner runner(parse.steps);
    // The spy has to be listening before start(), or it could miss the verdict.
    QSignalSpy spy(&runner, &ScenarioRunner::finished);
    runner.start([window] { return window; });
    // Returns as soon as the verdict comes; 30 s is only the upper limit. wait() counts just the
    // signals sent while it waits, so the runner must report from the event loop and not from
    // within start().
    if (!spy.wait(30000))
        return QStringLiteral("no verdict");
    // The first argument of finished tells success as a bool, the second is the verdict line.
    return spy.first().at(1).toString();
}

} // namespace

// Three layers are tested: parseScenario on its own, SceneQuery through shows(), and the
// ScenarioRunner through run(). Most slots take their rows from the _data slot of the same name. A
// row loads its own scene, so no counter or typed text carries over to the next.
class TstScenario : public QObject {
    Q_OBJECT

    // One row of a table of steps (json, verdict, and a property of the scene's window with its value
    // after the run) on `qml`.
    void runRow(const QByteArray &qml)
    {
        // QFETCH finds a column by its name and type, so each _data slot used with runRow has to
        // declare these four exactly so.
        QFETCH(QByteArray, json);
        QFETCH(QString, verdict);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const Scene scene = load(qml);
        QVERIFY(scene.window);
        // A wrong verdict leaves the function here, and the property is not compared any more.
        QCOMPARE(run(scene.window.get(), json), verdict);
        // Rows with an empty property name check the verdict alone.
        if (!property.isEmpty())
            QCOMPARE(scene.window->property(property.toLatin1()), value);
    }

private slots:
    // Has to come before the first scene imports Controls, since the style cannot change
    // afterwards. A fixed style also keeps the platform's default out of the results.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("steps");     // -1: refused
        QTest::addColumn<int>("errorStep"); // 0: the file as a whole
        // A part of the expected message, not all of it; empty for accepted files.
        QTest::addColumn<QString>("error");
        // Eight kinds, eight steps. A timeout of 0 is accepted; only negative ones are refused
        // further down.
        QTest::newRow("every kind") << QByteArray(R"([{"tap":"A"},{"tapName":"b","timeout":5},
            {"type":"x","into":"f"},{"waitText":"t"},{"waitGone":"g","timeout":0},{"wait":10},
            {"back":true},{"screenshot":"s.png"}])")
                                    << 8 << 0 << "";
        // An empty list is a valid scenario of 0 steps, as opposed to the -1 of a refused file.
        QTest::newRow("empty list") << QByteArray("[]") << 0 << 0 << "";
        QTest::newRow("not JSON") << QByteArray("[{\"tap\":") << -1 << 0 << "not JSON";
        QTest::newRow("not an array") << QByteArray(R"({"tap":"A"})") << -1 << 0 << "not a JSON array";
        // Steps are counted from 1, so the mistyped second one is reported as 2, although the
        // first is fine.
        QTest::newRow("unknown step")
            << QByteArray(R"([{"tap":"A"},{"tapp":"B"}])") << -1 << 2 << "unknown step \"tapp\"";
        QTest::newRow("two actions") << QByteArray(R"([{"tap":"A","waitText":"B"}])") << -1 << 1
                                     << "one action per step";
        QTest::newRow("not an object") << QByteArray(R"(["tap"])") << -1 << 1 << "must be an object";
        QTest::newRow("empty object") << QByteArray(R"([{}])") << -1 << 1 << "empty step";
        // A pause has nothing to wait for and so takes no timeout; a key that does not belong to
        // the action is refused instead of ignored.
        QTest::newRow("stray key") << QByteArray(R"([{"wait":5,"timeout":9}])") << -1 << 1
                                   << "\"wait\" does not take \"timeout\"";
        QTest::newRow("type without into") << QByteArray(R"([{"type":"x"}])") << -1 << 1 << "needs \"into\"";
        QTest::newRow("negative timeout")
            << QByteArray(R"([{"tap":"A","timeout":-1}])") << -1 << 1 << "\"timeout\" needs";
        // Times are whole milliseconds; 1.5 is refused and not rounded.
        QTest::newRow("fractional wait") << QByteArray(R"([{"wait":1.5}])") << -1 << 1 << "\"wait\" needs";
        // The value carries no choice: true is the only one accepted.
        QTest::newRow("back false") << QByteArray(R"([{"back":false}])") << -1 << 1 << "takes true";
        QTest::newRow("empty text") << QByteArray(R"([{"tap":""}])") << -1 << 1 << "non-empty text";
        QTest::newRow("number as text") << QByteArray(R"([{"waitText":5}])") << -1 << 1 << "non-empty text";
        // Nine steps, with the optional keys both given and left out: "in" narrows a tapAt, drag
        // or swipe to an item, and "ms" goes with a drag.
        QTest::newRow("every gesture") << QByteArray(R"([{"tapAt":[1,2]},{"tapAt":[1,2],"in":"a","timeout":5},
            {"drag":[[0,0],[5,5]],"ms":100},{"drag":[[0,0],[5,5],[9,0]],"in":"a"},{"swipe":"up"},
            {"swipe":"left","in":"l"},{"pull":"l"},{"pinch":2.5,"in":"z"},{"resize":[640,360]}])")
                                       << 9 << 0 << "";
        QTest::newRow("tapAt not a point") << QByteArray(R"([{"tapAt":[1]}])") << -1 << 1 << "needs a point";
        QTest::newRow("tapAt text") << QByteArray(R"([{"tapAt":"a"}])") << -1 << 1 << "needs a point";
        QTest::newRow("drag of one point") << QByteArray(R"([{"drag":[[1,2]]}])") << -1 << 1 << "at least two";
        // The first point is good and the second has one number only, so every point of the path
        // has to be checked, not just the first.
        QTest::newRow("drag bad point") << QByteArray(R"([{"drag":[[1,2],[3]]}])") << -1 << 1 << "path of points";
        QTest::newRow("drag bad ms") << QByteArray(R"([{"drag":[[1,2],[3,4]],"ms":-5}])") << -1 << 1
                                     << "\"ms\" needs";
        // "ms" is known to the parser but belongs to drag, so it is refused by action and not by
        // spelling.
        QTest::newRow("ms on a tap") << QByteArray(R"([{"tapAt":[1,2],"ms":5}])") << -1 << 1
                                     << "\"tapAt\" does not take \"ms\"";
        QTest::newRow("in on a tap by text") << QByteArray(R"([{"tap":"A","in":"b"}])") << -1 << 1
                                             << "\"tap\" does not take \"in\"";
        QTest::newRow("empty in") << QByteArray(R"([{"swipe":"up","in":""}])") << -1 << 1 << "\"in\" needs";
        QTest::newRow("swipe sideways") << QByteArray(R"([{"swipe":"north"}])") << -1 << 1 << "takes \"up\"";
        // A swipe may go without an item, a pinch may not.
        QTest::newRow("pinch without in") << QByteArray(R"([{"pinch":2}])") << -1 << 1 << "needs \"in\"";
        // The scale is a factor, and 0 would bring the fingers together to nothing; 0.5, used by
        // the pinch test, is fine.
        QTest::newRow("pinch to nothing") << QByteArray(R"([{"pinch":0,"in":"z"}])") << -1 << 1 << "above 0";
        QTest::newRow("resize fractional") << QByteArray(R"([{"resize":[640.5,360]}])") << -1 << 1
                                           << "whole points";
        // Whole numbers are not enough, a side also has to be larger than 0.
        QTest::newRow("resize to nothing") << QByteArray(R"([{"resize":[0,360]}])") << -1 << 1 << "whole points";
    }
    void parsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, steps);
        QFETCH(int, errorStep);
        QFETCH(QString, error);
        const ScenarioParse parse = zeq::parseScenario(json);
        // -1 stands for a refused file, so any count from 0 up means that parsing has to succeed.
        QCOMPARE(parse.ok(), steps >= 0);
        if (steps >= 0) {
            QCOMPARE(parse.steps.size(), steps);
            return;
        }
        QCOMPARE(parse.errorStep, errorStep);
        QVERIFY2(parse.error.contains(error), qPrintable(parse.error));
        // A refused file yields no steps at all, not even the good ones ahead of the mistake: in
        // "unknown step" the valid tap on "A" must not be left in the list.
        QVERIFY(parse.steps.isEmpty());
    }

    // The table above only counts steps; here the values are checked, each in the member the
    // runner is to read it from.
    void parsedValues()
    {
        const ScenarioParse parse = zeq::parseScenario(R"([{"type":"a@b.c","into":"E - posta","timeout":250},
            {"waitText":"x"},{"wait":40}])");
        QVERIFY(parse.ok());
        QCOMPARE(parse.steps[0].kind, ScenarioStep::Kind::Type);
        QCOMPARE(parse.steps[0].text, QStringLiteral("a@b.c"));
        QCOMPARE(parse.steps[0].field, QStringLiteral("E - posta"));
        QCOMPARE(parse.steps[0].timeoutMs, 250);
        // A step without a timeout gets the default instead of 0, which would mean a single look.
        QCOMPARE(parse.steps[1].timeoutMs, ScenarioStep::DefaultTimeoutMs);
        // The length of a pause has a member of its own, apart from timeoutMs.
        QCOMPARE(parse.steps[2].waitMs, 40);
    }

    void visibility_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain") << BasicScene << "Plain" << true;
        QTest::newRow("hidden ancestor") << BasicScene << "Hidden parent" << false;
        QTest::newRow("transparent ancestor") << BasicScene << "Faded" << false;
        // x 400 lies to the right of a window 360 wide.
        QTest::newRow("outside the window") << BasicScene << "Outside" << false;
        // The text starts at y 40 inside a parent 20 high that clips, so nothing of it is left.
        // The next row is the counterpart: a parent of no size hides nothing as long as it does
        // not clip.
        QTest::newRow("clipped away") << BasicScene << "Clipped" << false;
        QTest::newRow("zero-size parent, no clip") << BasicScene << "Zero-size parent" << true;
        // The tags are dropped, and a scenario asks for the letters as a user reads them.
        QTest::newRow("rich text as plain letters") << BasicScene << "Kalın yazı" << true;
        QTest::newRow("password shows no letters") << BasicScene << "gizli" << false;

        const QByteArray covering = stackScene("color: \"white\";");
        QTest::newRow("covered screen") << covering << "Screen A" << false;
        QTest::newRow("covering screen") << covering << "Screen B" << true;
        // From x 180 on, the upper screen leaves the text at x 10 free, so a screen on its way in
        // does not hide the one below yet.
        QTest::newRow("screen moving in") << stackScene("x: 180; color: \"white\";") << "Screen A" << true;
        // At half opacity the lower text still shines through. The next row says the same for a
        // colour with alpha 80.
        QTest::newRow("screen fading in")
            << stackScene("opacity: 0.5; color: \"white\";") << "Screen A" << true;
        QTest::newRow("see-through screen") << stackScene("color: \"#80ffffff\";") << "Screen A" << true;
        // A gradient whose stops are all opaque covers like a plain colour.
        QTest::newRow("opaque gradient screen")
            << stackScene("gradient: Gradient { GradientStop { position: 0; color: \"red\" } "
                          "GradientStop { position: 1; color: \"blue\" } }")
            << "Screen A" << false;

        // Nothing opaque lies over the text here; it counts as not shown because the overlay keeps
        // every press from it.
        QTest::newRow("under a modal overlay") << ModalScene << "Under" << false;
        QTest::newRow("on the modal overlay") << ModalScene << "Question" << true;
        QTest::newRow("native layer above it") << ModalScene << "Movie" << true;
        // This MouseArea fills the window too, but turns the press down, so what lies below can
        // still be reached and counts as shown.
        QTest::newRow("under a pass-through layer") << CalloutScene << "Under" << true;
        // The pop-up lies well below "Under", so only its being modal hides the text; the
        // non-modal row at the end has the same geometry and shows it.
        QTest::newRow("under a modal pop-up") << popupScene(true) << "Under" << false;
        QTest::newRow("in a modal pop-up") << popupScene(true) << "In pop-up" << true;
        QTest::newRow("under a non-modal pop-up") << popupScene(false) << "Under" << true;
    }
    void visibility()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        const Scene scene = load(qml);
        QVERIFY(scene.window);
        // A pop-up opens on the next frames; let the scene settle.
        if (qml.contains("Popup"))
            QTRY_VERIFY(shows(scene.window.get(), QStringLiteral("In pop-up")));
        // For the pop-up scenes this must come after the wait above: until the modal pop-up is
        // open, "Under" would still count as shown.
        QCOMPARE(shows(scene.window.get(), text), shown);
    }

    // The app's native overlay layer lies above everything, a modal pop-up and its dimming included.
    void nativeOverlayLayer()
    {
        // A modal pop-up, because it is the hardest case: it blocks the whole window and not only
        // its own rectangle.
        const Scene scene = load(popupScene(true));
        QVERIFY(scene.window);
        QTRY_VERIFY(shows(scene.window.get(), QStringLiteral("In pop-up")));
        // Placed as the window's QML places it: made first, then given the window's content item.
        zeq::NativeOverlayLayer layer;
        // The layer is made without a parent and takes its size from the one given here, as the
        // comparison with 360 x 640 checks.
        layer.setParentItem(scene.window->contentItem());
        QCOMPARE(layer.z(), zeq::NativeOverlayLayer::Z);
        QCOMPARE(layer.size(), QSizeF(360, 640));
        QQmlComponent component(scene.engine.get());
        // y 400 is clear of the pop-up, which ends at y 300, so only the pop-up's modality could
        // hide this text.
        component.setData("import QtQuick\nText { text: \"Movie\"; x: 20; y: 400 }", QUrl());
        // The test keeps ownership of the item. As a later local it is destroyed before the layer,
        // and the layer before the window.
        std::unique_ptr<QQuickItem> movie(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY(movie);
        layer.addView(movie.get());
        QVERIFY(shows(scene.window.get(), QStringLiteral("Movie")));
        // Showing a view on the layer must not bring back what the pop-up blocks.
        QVERIFY(!shows(scene.window.get(), QStringLiteral("Under")));
        layer.removeView(movie.get());
        // The item still exists at this point; taken off the layer, it is no longer part of the
        // window's scene.
        QVERIFY(!shows(scene.window.get(), QStringLiteral("Movie")));
    }

    // Rows for ActionScene. The verdict is compared whole, with step number and waited time, so a
    // changed wording in the runner has to be followed here.
    void steps_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("property"); // a property of the window the steps change
        QTest::addColumn<QVariant>("value");
        // Two steps on the same button have to arrive as two clicks, and not one or a double click
        // that counts once.
        QTest::newRow("tap by text") << QByteArray(R"([{"tap":"Tamam"},{"tap":"Tamam"}])") << "scenario ok"
                                     << "okTaps" << QVariant(2);
        // Both buttons have the same text and place. The one declared later lies on top and has to
        // get the click.
        QTest::newRow("tap reaches the topmost") << QByteArray(R"([{"tap":"Üst üste"}])") << "scenario ok"
                                                 << "upperTaps" << QVariant(1);
        QTest::newRow("tap by name") << QByteArray(R"([{"tapName":"iconButton"}])") << "scenario ok"
                                     << "iconTaps" << QVariant(1);
        // The Text handles no input itself. The tap goes to its place in the window, where the
        // MouseArea above it takes it, as it would with a finger.
        QTest::newRow("tap lands on what lies there") << QByteArray(R"([{"tap":"Etiket"}])") << "scenario ok"
                                                      << "labelTaps" << QVariant(1);
        // The first tap counts, so okTaps is 1; the second step looks for an enabled item until
        // its 200 ms are over and then fails.
        QTest::newRow("disabled is not tapped")
            << QByteArray(R"([{"tap":"Tamam"},{"tap":"Pasif","timeout":200}])")
            << "scenario step 2 failed: no visible, enabled item shows or is named \"Pasif\" (waited 200 ms)"
            << "okTaps" << QVariant(1);
        QTest::newRow("no such name")
            << QByteArray(R"([{"tapName":"nowhere","timeout":0}])")
            << "scenario step 1 failed: no visible, enabled item is named \"nowhere\" (waited 0 ms)"
            << "" << QVariant();
        // The field starts with "eski", which must be gone and not be prefixed. `mail` is set in
        // onTextEdited, which Qt sends for edits by the user and not for a text set from code, so
        // the row also proves that the text arrives as input.
        QTest::newRow("type by placeholder replaces the text")
            << QByteArray(R"([{"type":"demo@ornek.com","into":"E - posta"}])") << "scenario ok"
            << "mail" << QVariant(QStringLiteral("demo@ornek.com"));
        QTest::newRow("type by name")
            << QByteArray(R"([{"type":"Ayşe Öz","into":"mailField"}])") << "scenario ok"
            << "mail" << QVariant(QStringLiteral("Ayşe Öz"));
        // The field takes 3 letters at most, so "Mehmet" ends as "Meh". The runner compares what
        // the field holds after typing; without that, the step would pass with a cut text.
        QTest::newRow("type refused by the input")
            << QByteArray(R"([{"type":"Mehmet","into":"İsim"}])")
            << "scenario step 1 failed: text input \"nameField\" holds \"Meh\" instead of the typed text"
            << "" << QVariant();
        QTest::newRow("no such input")
            << QByteArray(R"([{"wait":1},{"type":"x","into":"Telefon","timeout":50}])")
            << "scenario step 2 failed: no visible, enabled text input is named or prompts \"Telefon\" "
               "(waited 50 ms)"
            << "" << QVariant();
        // The text appears when the timer fires after 150 ms, so the step has to look again and
        // again. "geldiniz" is only a part of it, which is enough for waitText.
        QTest::newRow("wait for a late text") << QByteArray(R"([{"waitText":"geldiniz"}])") << "scenario ok"
                                              << "late" << QVariant(QStringLiteral("Hoş geldiniz"));
        // The same timer hides the text, which is matched by a part here as well.
        QTest::newRow("wait for a text to go")
            << QByteArray(R"([{"waitGone":"Yükleniyor"}])") << "scenario ok"
            << "" << QVariant();
        // A failed step ends the scenario: the third step would raise okTaps to 2, but it stays at
        // 1.
        QTest::newRow("text that never comes")
            << QByteArray(R"([{"tap":"Tamam"},{"waitText":"Hiç","timeout":300},{"tap":"Tamam"}])")
            << "scenario step 2 failed: no visible item shows or is named a text containing \"Hiç\" "
               "(waited 300 ms)"
            << "okTaps" << QVariant(1);
        // The Basic style names a button's text item "label".
        QTest::newRow("text that never goes")
            << QByteArray(R"([{"waitGone":"Tamam","timeout":100}])")
            << "scenario step 1 failed: label still shows a text containing \"Tamam\" (waited 100 ms)"
            << "" << QVariant();
        // The Item with the focus gets the key and sets `backed` for the back key alone.
        QTest::newRow("back key") << QByteArray(R"([{"wait":20},{"back":true}])") << "scenario ok"
                                  << "backed" << QVariant(true);
    }
    void steps() { runRow(ActionScene); }

    // Rows for NamedScene, read by the same runRow and therefore with the same four columns as
    // steps_data.
    void accessibleNames_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("icon button by its name") << QByteArray(R"([{"tap":"Paylaş"}])") << "scenario ok"
                                                 << "shareTaps" << QVariant(1);
        // Two items answer to "Kaydet": the button that shows it and an icon declared later that
        // is only named so. `saves` joins both counters, so "2/0" proves in one comparison that
        // the button got both taps and the icon none.
        QTest::newRow("shown text wins over a name on top")
            << QByteArray(R"([{"tap":"Kaydet"},{"tap":"Kaydet"}])") << "scenario ok"
            << "saves" << QVariant(QStringLiteral("2/0"));
        // A tap asks for the whole name, while waitText and waitGone below are content with a part
        // such as "Payl".
        QTest::newRow("a tap needs the whole name")
            << QByteArray(R"([{"tap":"Payla","timeout":50}])")
            << "scenario step 1 failed: no visible, enabled item shows or is named \"Payla\" (waited 50 ms)"
            << "shareTaps" << QVariant(0);
        // tapName goes by objectName, and this icon has none.
        QTest::newRow("tapName is not the accessible name")
            << QByteArray(R"([{"tapName":"Paylaş","timeout":50}])")
            << "scenario step 1 failed: no visible, enabled item is named \"Paylaş\" (waited 50 ms)"
            << "shareTaps" << QVariant(0);
        // Why an accessible name may not be tapped, each with the item that has it. The last one
        // is a button that shows "TYT": an item that shows a text goes by that text, and its
        // longer name is not used.
        const char *unreachable[][2] = {{"hidden", "Gizli"},
                                        {"disabled", "Pasif simge"},
                                        {"skipped by screen readers", "Süs"},
                                        {"covered", "Örtülü"},
                                        {"text-showing", "Tür seçin: TYT"}};
        for (const auto &[why, name] : unreachable) {
            // All five must end in the same message, as if the item did not exist, and leave the
            // common counter at 0.
            QTest::addRow("%s item is not tapped", why)
                << QStringLiteral(R"([{"tap":"%1","timeout":50}])").arg(QString::fromUtf8(name)).toUtf8()
                << QStringLiteral("scenario step 1 failed: no visible, enabled item shows or is named \"%1\" "
                                  "(waited 50 ms)")
                       .arg(QString::fromUtf8(name))
                << "unreachableTaps" << QVariant(0);
        }
        QTest::newRow("waitText by a part of a name")
            << QByteArray(R"([{"waitText":"Payl"}])") << "scenario ok"
            << "" << QVariant();
        // The item turns visible with `lateShown`, so the value also tells that the timer has
        // fired before the step passed.
        QTest::newRow("waitText for a late name")
            << QByteArray(R"([{"waitText":"Geç gelen"}])") << "scenario ok"
            << "lateShown" << QVariant(true);
        QTest::newRow("waitText misses a hidden name")
            << QByteArray(R"([{"waitText":"Gizli","timeout":50}])")
            << "scenario step 1 failed: no visible item shows or is named a text containing \"Gizli\" "
               "(waited 50 ms)"
            << "" << QVariant();
        // One timer handler hides the item and sets `lateShown`, with no look of the runner in
        // between. The value true therefore proves that the step waited for the item to go and did
        // not pass at once.
        QTest::newRow("waitGone for a name that goes")
            << QByteArray(R"([{"waitGone":"yenile"}])") << "scenario ok"
            << "lateShown" << QVariant(true);
        // The white Rectangle spans y 290 to 360 and covers the item at 300 to 344. With a timeout
        // of 0 it has to count as gone at the first look.
        QTest::newRow("waitGone passes a covered name")
            << QByteArray(R"([{"waitGone":"Örtülü","timeout":0}])") << "scenario ok"
            << "" << QVariant();
        // waitGone has to agree with waitText on what is shown: "seçin" stands only in the name of
        // a button that shows "TYT", so it counts as not there.
        QTest::newRow("waitGone passes what only a text-showing item's name says")
            << QByteArray(R"([{"waitGone":"seçin","timeout":0}])") << "scenario ok" << "" << QVariant();
        // The item has no objectName, so the message falls back to its class. It also gives the
        // full name, although the step asked for a part only.
        QTest::newRow("a name that never goes")
            << QByteArray(R"([{"waitGone":"Payl","timeout":100}])")
            << "scenario step 1 failed: QQuickMouseArea is still named \"Paylaş\" (waited 100 ms)"
            << "" << QVariant();
    }
    void accessibleNames() { runRow(NamedScene); }

    void gestures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value"); // a bool: the check below it holds
        // The pad spans x 100 to 300 and y 20 to 120, so the point falls on it. The pad records it
        // in window coordinates, which have to be the ones asked for.
        QTest::newRow("tapAt in the window") << QByteArray(R"([{"tapAt":[150,50]}])") << "scenario ok"
                                             << "tapped" << QVariant(QPointF(150, 50));
        // Counted from the pad's corner at (100, 20): 100 + 10 and 20 + 20 give (110, 40) in the
        // window.
        QTest::newRow("tapAt inside an item") << QByteArray(R"([{"tapAt":[10,20],"in":"pad"}])")
                                              << "scenario ok" << "tapped" << QVariant(QPointF(110, 40));
        QTest::newRow("tapAt in nothing")
            << QByteArray(R"([{"tapAt":[1,1],"in":"nowhere","timeout":50}])")
            << "scenario step 1 failed: no visible, enabled item is named \"nowhere\" (waited 50 ms)" << ""
            << QVariant();
        // The list may go on moving after the finger has left, so the scenario waits before
        // listTop is read.
        QTest::newRow("swipe up scrolls down") << QByteArray(R"([{"swipe":"up","in":"list"},{"wait":600}])")
                                               << "scenario ok" << "listTop" << QVariant(true);
        QTest::newRow("swipe left scrolls along")
            << QByteArray(R"([{"swipe":"left","in":"strip"},{"wait":600}])") << "scenario ok" << "listLeft"
            << QVariant(true);
        // The list reloads once a drag that went at least 70 points past the top has ended.
        // Exactly 1 means that the pull gets that far and lets go.
        QTest::newRow("pull reloads") << QByteArray(R"([{"pull":"list"}])") << "scenario ok" << "reloads"
                                      << QVariant(1);
        // The counterpart to the pull: this swipe goes the same way, but must not drag the list
        // the 70 points that would reload it.
        QTest::newRow("swipe down at the top reloads nothing")
            << QByteArray(R"([{"swipe":"down","in":"list"},{"wait":300}])") << "scenario ok" << "reloads"
            << QVariant(0);
        // `contentWidth` follows the window's own width, so the new size has to have reached the
        // scene.
        QTest::newRow("resize") << QByteArray(R"([{"resize":[640,360]}])") << "scenario ok" << "contentWidth"
                                << QVariant(640.0);
    }
    // Does not use runRow, because a scroll has no exact end value: those rows need a lower limit,
    // and points and sizes need a comparison as their own type.
    void gestures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, verdict);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const Scene scene = load(GestureScene);
        QVERIFY(scene.window);
        QCOMPARE(run(scene.window.get(), json), verdict);
        if (property.isEmpty())
            return;
        const QVariant actual = scene.window->property(property.toLatin1());
        // Here true does not stand for a value of the scene but asks for more than 100 points of
        // scrolling.
        if (value.typeId() == QMetaType::Bool)
            QVERIFY2(actual.toDouble() > 100, qPrintable(actual.toString())); // moved well past a drag
        else if (value.typeId() == QMetaType::QPointF)
            QCOMPARE(actual.toPointF(), value.toPointF());
        else
            QCOMPARE(actual.toDouble(), value.toDouble());
    }

    // A drag follows its path through every corner, in the item's own points.
    void dragFollowsThePath()
    {
        const Scene scene = load(GestureScene);
        QVERIFY(scene.window);
        // Two legs in the pad's own points: right along y 10, then down along x 190. All three
        // points lie within its 200 x 100.
        QCOMPARE(run(scene.window.get(), R"([{"drag":[[10,10],[190,10],[190,90]],"in":"pad","ms":320}])"),
                 QStringLiteral("scenario ok"));
        const QVariantList path = scene.window->property("path").toList();
        // The path starts with the press and grows with every move. Ten entries or more show that
        // the drag goes in small moves instead of jumping from point to point.
        QVERIFY2(path.size() >= 10, qPrintable(QString::number(path.size())));
        QCOMPARE(path.first().toPointF(), QPointF(10, 10));
        QCOMPARE(path.last().toPointF(), QPointF(190, 90));
        bool corner = false;
        for (const QVariant &point : path) {
            const QPointF p = point.toPointF();
            // Each recorded point has to lie on one of the two legs; a diagonal short cut would
            // have both coordinates off.
            QVERIFY2(qFuzzyCompare(p.y(), 10) || qFuzzyCompare(p.x(), 190), "off the path");
            // Compared exactly: the drag has to touch the corner itself, and not pass from one leg
            // to the other close to it.
            corner = corner || p == QPointF(190, 10);
        }
        QVERIFY(corner);
    }

    void pinch_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("apart") << 2.0;
        QTest::newRow("together") << 0.5;
    }
    void pinch()
    {
        QFETCH(double, scale);
        const Scene scene = load(GestureScene);
        QVERIFY(scene.window);
        // %1 writes 2.0 as 2 and 0.5 as 0.5, so the scale enters the JSON as a plain number.
        QCOMPARE(run(scene.window.get(), QStringLiteral(R"([{"pinch":%1,"in":"zoom"}])").arg(scale).toUtf8()),
                 QStringLiteral("scenario ok"));
        // The area counts its scale from where it took the pinch, a little past the fingers' start.
        const double got = scene.window->property("pinchScale").toDouble();
        // The measured scale is therefore nearer to 1 than the one asked for: above 1.5 up to 2
        // for fingers moving apart, from 0.5 to below 0.7 for together. pinchScale starts at 0,
        // which is in neither range, so a pinch that never finishes fails too.
        QVERIFY2(scale > 1 ? got > 1.5 && got <= 2.0 : got < 0.7 && got >= 0.5, qPrintable(QString::number(got)));
    }

    void refusedPasswordStaysMasked()
    {
        const Scene scene = load(ActionScene);
        QVERIFY(scene.window);
        // pinField takes 2 letters only, so typing 4 has to end in the message that quotes what
        // the field holds.
        const QString verdict = run(scene.window.get(), R"([{"type":"1234","into":"pinField"}])");
        // Stops at the opening quote, since the mask letter depends on the style or platform.
        QVERIFY2(verdict.startsWith("scenario step 1 failed: text input \"pinField\" holds \""),
                 qPrintable(verdict));
        // "12" is what the field really holds after the cut; the verdict line must not give it
        // away.
        QVERIFY2(!verdict.contains("12"), qPrintable(verdict));
    }

    void screenshot()
    {
        QTemporaryDir dir;
        // The scenario names its pictures by relative paths, which count from the current folder.
        // The test moves to a temporary one, so that nothing is written where it was started.
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        const Scene scene = load(ActionScene);
        QVERIFY(scene.window);
        // The first picture has to be saved, and the second has to fail because its folder does
        // not exist and is not made for it.
        const QString verdict = run(scene.window.get(), R"([{"screenshot":"shot.png"},
            {"screenshot":"missing-folder/shot.png"}])");
        // Set back before the comparisons, because a failed one leaves the function at once and
        // later tests would start in a folder that has been removed.
        QDir::setCurrent(old);
        // Looked up by the full path, as the current folder is the old one again.
        QCOMPARE(QImage(QDir(dir.path()).filePath("shot.png")).size(), QSize(360, 640));
        QVERIFY2(verdict.startsWith("scenario step 2 failed: screenshot not saved to "), qPrintable(verdict));
    }

    void noWindow()
    {
        // No steps at all, so the failure can only come from the missing window.
        ScenarioRunner runner({});
        QSignalSpy spy(&runner, &ScenarioRunner::finished);
        // The function returns null each time it is asked, so the runner has to give up by itself,
        // well within the 10 s below.
        runner.start([] { return nullptr; }, 50);
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.first().at(0).toBool(), false);
        // No step has run, and so the line names none, unlike the "scenario step 1 failed" of the
        // tables above.
        QCOMPARE(spy.first().at(1).toString(), QStringLiteral("scenario failed: no window after start-up"));
    }
};

// Makes the main() that runs the slots. The moc output is included below because the Q_OBJECT
// class is declared in a source file and not in a header.
QTEST_MAIN(TstScenario)
#include "tst_scenario.moc"
