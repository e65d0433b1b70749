// The accessibility audit on small scenes in the app's Controls style: what it reports of a shown
// control a screen reader could not name and of a choice without its checked state.
#include "AccessibilityAudit.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using zeq::auditAccessibility;

namespace {

// A window of 360 x 640 holding `body`, loaded in the app's Controls style.
std::unique_ptr<QQuickWindow> load(QQmlEngine &engine, const QByteArray &body)
{
    // Controls finds a style named by initTestCase as a QML module on the import paths, so the
    // resource root has to be added before setData compiles the scene.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // The Column stacks the body's items one below another, so no control covers the next. The URL
    // only serves as a base for relative names and in error messages; no such file is read.
    component.setData("import QtQuick\nimport QtQuick.Controls\n"
                      "Window { width: 360; height: 640; visible: true\n"
                      "Column { width: parent.width\n" +
                          body + "\n} }",
                      QUrl(QStringLiteral("qrc:/scene.qml")));
    // create() gives null on a QML error, and the cast gives null when the root is no window. The
    // caller owns the window and must let it go before the engine, which is why the tests declare
    // the engine first.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    if (!window)
        qWarning() << component.errorString();
    return window;
}

} // namespace

// Each scene goes through load() and auditAccessibility(), and the whole list of problems is
// compared: a missing, extra, reordered or reworded entry fails the test.
class TstAccessibilityAudit : public QObject {
    Q_OBJECT

private slots:
    // The style must be set before the first scene imports Controls; Qt Test runs this slot ahead
    // of the others.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("ZeqStyle")); }

    void audit_data()
    {
        QTest::addColumn<QByteArray>("body");
        // What the report says, one text per problem in the order of the scene; none: nothing missing.
        QTest::addColumn<QStringList>("problems");

        // One control for each source of a name: its text, its Accessible.name or its prompt. The
        // plain Item counts because it has a role.
        QTest::newRow("every kind of control named")
            << QByteArray(R"(
                Button { text: "KAYDET" }
                Button { objectName: "iconOnly"; Accessible.name: "Geri"; Image {} }
                TextField { placeholderText: "E - posta" }
                TextField { placeholderText: "Şifre"; echoMode: TextInput.Password }
                Slider { Accessible.name: "Ses" }
                ItemDelegate { text: "1. SORU" }
                CheckDelegate { text: "Puanım" }
                Item { width: 50; height: 50; Accessible.role: Accessible.ListItem; Accessible.name: "Satır" }
            )")
            << QStringList{};
        // The named parent is added after "in". Where no ancestor has an objectName, as in the
        // rows below, the text ends with the item itself.
        QTest::newRow("a planted unnamed button")
            << QByteArray(R"(
                Button { text: "KAYDET" }
                Item { objectName: "bar"; width: 100; height: 50
                    Button { objectName: "planted"; Image {} }
                }
            )")
            << QStringList{R"(an unnamed Button "planted" in bar)"};
        // The problem gives the accessible role and not the QML type, so a TextField is reported
        // as EditableText.
        QTest::newRow("unnamed input, slider and row, in their order")
            << QByteArray(R"(
                TextField { objectName: "noPrompt" }
                Slider { objectName: "seek" }
                Item { objectName: "row"; width: 50; height: 50; Accessible.role: Accessible.ListItem }
            )")
            << QStringList{R"(an unnamed EditableText "noPrompt")", R"(an unnamed Slider "seek")",
                           R"(an unnamed ListItem "row")"};
        QTest::newRow("a blank name is no name")
            << QByteArray(R"(Button { objectName: "blank"; text: "  " })")
            << QStringList{R"(an unnamed Button "blank")"};
        // None of these four buttons has a name, so looking at just one of them would add a
        // problem and fail the row.
        QTest::newRow("hidden, faded and ignored controls are not looked at")
            << QByteArray(R"(
                Item { visible: false; width: 50; height: 50; Button {} }
                Button { visible: false }
                Button { opacity: 0 }
                Button { Accessible.ignored: true; Image {} }
            )")
            << QStringList{};
        QTest::newRow("a static text needs no name")
            << QByteArray(R"(Text { text: "" } Label {})") << QStringList{};
        QTest::newRow("answers: chosen and checked, or neither")
            << QByteArray(R"(
                Button { property bool chosen: true; text: "A"; checkable: true; checked: true }
                Button { property bool chosen: false; text: "B"; checkable: true; checked: false }
            )")
            << QStringList{};
        // "c" is chosen and unchecked as well, but gets one problem only: without checkable, the
        // missing check is not reported separately.
        QTest::newRow("answers out of step with their state")
            << QByteArray(R"(
                Button { objectName: "a"; property bool chosen: true; text: "A"; checkable: true }
                Button { objectName: "b"; property bool chosen: false; text: "B"; checkable: true; checked: true }
                Button { objectName: "c"; property bool chosen: true; text: "C" }
            )")
            << QStringList{R"("a" is chosen but not checked)", R"("b" is checked but not chosen)",
                           R"("c" can be chosen but is not checkable)"};
        QTest::newRow("a password input is named by its prompt, as its description")
            << QByteArray(R"(
                TextField { placeholderText: "Şifre"; echoMode: TextInput.Password }
                TextField { objectName: "noPrompt"; echoMode: TextInput.PasswordEchoOnEdit }
            )")
            << QStringList{R"(an unnamed EditableText "noPrompt")"};
    }
    void audit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, problems);
        QQmlEngine engine;
        const auto window = load(engine, body);
        QVERIFY(window);
        // The audit looks at shown controls, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList found = auditAccessibility(window.get());
        // The message lists all that was found, one problem per line.
        QVERIFY2(found == problems, qPrintable(found.join(QStringLiteral("\n"))));
    }

    // Controls made before the layer is switched on (as the app's are) report their names once it is.
    void controlsMadeBeforeTheLayerIsOn()
    {
        // Has to come before load(), so that the three controls are made while accessibility is
        // off. The test does not switch it on again itself.
        QAccessible::setActive(false);
        QQmlEngine engine;
        const auto window = load(engine, R"(
            Button { objectName: "later"; text: "GİRİŞ YAP" }
            Button { objectName: "icon"; Accessible.name: "Kapat"; Image {} }
            TextField { placeholderText: "E - posta" }
        )");
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(auditAccessibility(window.get()), QStringList{});
    }

    // A null window gives an empty list, the same as a window without problems.
    void noWindow() { QCOMPARE(auditAccessibility(nullptr), QStringList{}); }
};

QTEST_MAIN(TstAccessibilityAudit)
#include "tst_accessibility_audit.moc"
