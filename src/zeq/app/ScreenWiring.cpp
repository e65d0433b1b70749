#include "ScreenWiring.h"

#include "app/consts/ZEQEvent.h"
#include "app/screens/ScreenEdit.h"
#include "app/screens/ScreenIntro.h"
#include "app/screens/ScreenLogin.h"
#include "app/screens/ScreenSign.h"

namespace zeq {

QList<ScreenWiring> screenWiring()
{
    using E = ZEQEvent;
    using M = Main;
    const Transition push{QStringLiteral("default"), 250};
    const Transition pop{QStringLiteral("default"), 250};
    const Transition cover{QStringLiteral("cover"), 500};
    const Transition iris{QStringLiteral("iris"), 300};
    const Transition slide{QStringLiteral("slide"), 300};
    return {
        {M::SCREEN_INTRO,
         makeScreen<ScreenIntro>,
         {{E::PUSH_SCREEN_LOGIN, M::SCREEN_LOGIN},
          {E::PUSH_SCREEN_EDIT, M::SCREEN_EDIT},
          {E::PUSH_SCREEN_EXAM, M::SCREEN_EXAM},
          {E::PUSH_SCREEN_RESULT, M::SCREEN_RESULT},
          {E::PUSH_SCREEN_LIST, M::SCREEN_LIST},
          {E::PUSH_SCREEN_CALCULATE, M::SCREEN_CALCULATE},
          {E::PUSH_SCREEN_WEBVIEW, M::SCREEN_WEBVIEW}},
         {},
         push,
         pop},
        {M::SCREEN_LOGIN, makeScreen<ScreenLogin>, {{E::PUSH_SCREEN_SIGN, M::SCREEN_SIGN}}, {}, iris, iris},
        {M::SCREEN_SIGN, makeScreen<ScreenSign>, {}, {}, slide, slide},
        {M::SCREEN_EDIT, makeScreen<ScreenEdit>, {}, {}, push, pop},
        // The screens below come with the exam, result, lesson and web parts of the app.
        {M::SCREEN_EXAM, {}, {}, {{E::PUSH_SCREEN_TEST, &M::screen_test}}, push, pop},
        {M::SCREEN_RESULT,
         {},
         {{E::PUSH_SCREEN_CALCULATE, M::SCREEN_CALCULATE}},
         {{E::PUSH_SCREEN_TEST, &M::screen_test}},
         push,
         pop},
        {M::SCREEN_LIST, {}, {}, {{E::PUSH_SCREEN_QUESTION_LIST, &M::openQuestions}}, push, pop},
        {M::SCREEN_QUESTION, {}, {}, {{E::PUSH_SCREEN_SOLUTION, &M::screen_solution}}, push, pop},
        {M::SCREEN_SOLUTION, {}, {}, {}, cover, pop},
        {M::SCREEN_CALCULATE, {}, {}, {}, cover, pop},
        {M::SCREEN_WEBVIEW, {}, {}, {}, cover, pop},
    };
}

} // namespace zeq
