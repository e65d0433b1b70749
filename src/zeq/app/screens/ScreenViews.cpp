/*
 * Looks up which QML file draws a screen, in a table that is built on the first call and kept
 * until the program ends.
 */
#include "ScreenViews.h"

#include <QHash>

namespace zeq {

QUrl ScreenViews::of(const QString &screenId)
{
    // A new screen adds its line here.
    static const QHash<QString, QString> views = {
        {QStringLiteral("SCREEN_INTRO"), QStringLiteral("ScreenIntro.qml")},
        {QStringLiteral("SCREEN_LOGIN"), QStringLiteral("ScreenLogin.qml")},
        {QStringLiteral("SCREEN_SIGN"), QStringLiteral("ScreenSign.qml")},
        {QStringLiteral("SCREEN_EDIT"), QStringLiteral("ScreenEdit.qml")},
        {QStringLiteral("SCREEN_EXAM"), QStringLiteral("ScreenExam.qml")},
        {QStringLiteral("SCREEN_RESULT"), QStringLiteral("ScreenResult.qml")},
        {QStringLiteral("SCREEN_TEST"), QStringLiteral("ScreenTest.qml")},
        {QStringLiteral("SCREEN_CALCULATE"), QStringLiteral("ScreenCalculate.qml")},
        {QStringLiteral("SCREEN_WEBVIEW"), QStringLiteral("ScreenWebview.qml")},
        {QStringLiteral("SCREEN_LIST"), QStringLiteral("ScreenList.qml")},
        {QStringLiteral("SCREEN_QUESTION"), QStringLiteral("ScreenQuestionList.qml")},
        {QStringLiteral("SCREEN_SOLUTION"), QStringLiteral("ScreenSolution.qml")},
    };
    // An identifier missing from the table yields an empty string, which becomes an empty address
    // below rather than the bare folder. File names can't be derived from identifiers:
    // SCREEN_QUESTION is drawn by ScreenQuestionList.qml.
    const QString file = views.value(screenId);
    return file.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc:/Zeq/app/screens/") + file);
}

} // namespace zeq
