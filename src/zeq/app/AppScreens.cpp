/*
 * Builds the rows from which Main sets up its screens. Main::setFirstScreen reads the whole list
 * once, and Main::screen_test builds it again to look up the test screen's row. A push event leads
 * either to a screen identifier or, where its data must pass through the root first, to a Main
 * method.
 */
#include "AppScreens.h"

#include "app/consts/ZEQEvent.h"
#include "app/results/ScreenCalculate.h"
#include "app/account/ScreenEdit.h"
#include "app/exam/ScreenExam.h"
#include "app/account/ScreenIntro.h"
#include "app/lessons/ScreenList.h"
#include "app/account/ScreenLogin.h"
#include "app/lessons/ScreenQuestionList.h"
#include "app/results/ScreenResult.h"
#include "app/account/ScreenSign.h"
#include "app/results/ScreenSolution.h"
#include "app/exam/ScreenTest.h"
#include "app/web/ScreenWebview.h"

namespace zeq {

namespace {
// Gives the resource address of a view: "Zeq/Exam" and "ScreenTest.qml" become
// qrc:/Zeq/Exam/ScreenTest.qml.
QUrl view(const char *module, const char *file)
{
    return QUrl(QStringLiteral("qrc:/%1/%2").arg(QLatin1String(module), QLatin1String(file)));
}
} // namespace

// Nothing is cached: each call makes a new list. Rows are filled by position, so an empty pair of
// braces must stay to hold the place of a value the row lacks.
QList<ScreenWiring> appScreens()
{
    using E = ZEQEvent;
    using M = Main;
    using S = ScreenId;
    const Transition push{QStringLiteral("default"), 250};
    const Transition pop{QStringLiteral("default"), 250};
    // Rows that open with cover are paired with pop, so they come in with one transition and leave
    // with the default one, while iris and slide serve both ways.
    const Transition cover{QStringLiteral("cover"), 500};
    const Transition iris{QStringLiteral("iris"), 300};
    const Transition slide{QStringLiteral("slide"), 300};
    // The same event can stand in several rows: PUSH_SCREEN_TEST from the exam and from the result
    // screen both reach Main::screen_test. The test row alone has an empty ordinary factory and
    // fills the last field instead, because that factory needs the pushed data.
    return {
        {S::SCREEN_INTRO,
         makeScreen<ScreenIntro>,
         view("Zeq/Account", "ScreenIntro.qml"),
         {{E::PUSH_SCREEN_LOGIN, S::SCREEN_LOGIN},
          {E::PUSH_SCREEN_EDIT, S::SCREEN_EDIT},
          {E::PUSH_SCREEN_EXAM, S::SCREEN_EXAM},
          {E::PUSH_SCREEN_RESULT, S::SCREEN_RESULT},
          {E::PUSH_SCREEN_LIST, S::SCREEN_LIST},
          {E::PUSH_SCREEN_CALCULATE, S::SCREEN_CALCULATE},
          {E::PUSH_SCREEN_WEBVIEW, S::SCREEN_WEBVIEW}},
         {},
         push,
         pop},
        {S::SCREEN_LOGIN, makeScreen<ScreenLogin>, view("Zeq/Account", "ScreenLogin.qml"),
         {{E::PUSH_SCREEN_SIGN, S::SCREEN_SIGN}}, {}, iris, iris},
        {S::SCREEN_SIGN, makeScreen<ScreenSign>, view("Zeq/Account", "ScreenSign.qml"), {}, {}, slide, slide},
        {S::SCREEN_EDIT, makeScreen<ScreenEdit>, view("Zeq/Account", "ScreenEdit.qml"), {}, {}, push, pop},
        {S::SCREEN_EXAM, makeScreen<ScreenExam>, view("Zeq/Exam", "ScreenExam.qml"), {},
         {{E::PUSH_SCREEN_TEST, &M::screen_test}}, push, pop},
        // Made for each exam or review from the pushed test data, destroyed on its "close".
        {S::SCREEN_TEST,
         {},
         view("Zeq/Exam", "ScreenTest.qml"),
         {{E::PUSH_SCREEN_LIST, S::SCREEN_LIST}},
         {{E::PUSH_SCREEN_SOLUTION, &M::screen_solution}},
         push,
         pop,
         ScreenTest::create},
        {S::SCREEN_RESULT,
         makeScreen<ScreenResult>,
         view("Zeq/Results", "ScreenResult.qml"),
         {{E::PUSH_SCREEN_CALCULATE, S::SCREEN_CALCULATE}},
         {{E::PUSH_SCREEN_TEST, &M::screen_test}},
         push,
         pop},
        {S::SCREEN_LIST,
         makeScreen<ScreenList>,
         view("Zeq/Lessons", "ScreenList.qml"),
         {},
         {{E::PUSH_SCREEN_QUESTION_LIST, &M::openQuestions}},
         push,
         pop},
        {S::SCREEN_QUESTION,
         makeScreen<ScreenQuestionList>,
         view("Zeq/Lessons", "ScreenQuestionList.qml"),
         {},
         {{E::PUSH_SCREEN_SOLUTION, &M::screen_solution}},
         push,
         pop},
        {S::SCREEN_SOLUTION, makeScreen<ScreenSolution>, view("Zeq/Results", "ScreenSolution.qml"), {}, {},
         cover, pop},
        {S::SCREEN_CALCULATE, makeScreen<ScreenCalculate>, view("Zeq/Results", "ScreenCalculate.qml"), {}, {},
         cover, pop},
        {S::SCREEN_WEBVIEW, makeScreen<ScreenWebview>, view("Zeq/Web", "ScreenWebview.qml"), {}, {},
         cover, pop},
    };
}

} // namespace zeq
