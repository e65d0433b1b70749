/*
 * Gives QML read-only access to the C++ text constants through a singleton that QML knows as
 * Texts, the same name as the constants' own C++ scope. A QML read of a property goes to its
 * static getter, which returns the matching constant. The object has no data members, so C++ code
 * can call the getters without an instance. The properties are CONSTANT and have no change signal,
 * so a binding keeps the text it first read. A new text needs both a property line and a getter,
 * since QML cannot see a plain getter.
 */
#pragma once

#include "app/consts/Texts.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace zeq {

// The UI texts the views show, as constant properties: a mistyped name is a QML error, not undefined.
class UiTexts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
    Q_PROPERTY(QString close READ close CONSTANT)
    Q_PROPERTY(QString downloading READ downloading CONSTANT)
    Q_PROPERTY(QString listSearchPrompt READ listSearchPrompt CONSTANT)
    Q_PROPERTY(QString buy READ buy CONSTANT)
    Q_PROPERTY(QString watch READ watch CONSTANT)
    Q_PROPERTY(QString select READ select CONSTANT)
    Q_PROPERTY(QString yes READ yes CONSTANT)
    Q_PROPERTY(QString no READ no CONSTANT)
    // score calculation
    Q_PROPERTY(QString calculateTitle READ calculateTitle CONSTANT)
    Q_PROPERTY(QString calculateMenuLine READ calculateMenuLine CONSTANT)
    Q_PROPERTY(QString calculateNew READ calculateNew CONSTANT)
    Q_PROPERTY(QString calculateHistory READ calculateHistory CONSTANT)
    Q_PROPERTY(QString calculateNewLine1 READ calculateNewLine1 CONSTANT)
    Q_PROPERTY(QString calculateNewLine2 READ calculateNewLine2 CONSTANT)
    Q_PROPERTY(QString calculateHistoryLine1 READ calculateHistoryLine1 CONSTANT)
    Q_PROPERTY(QString calculateHistoryLine2 READ calculateHistoryLine2 CONSTANT)
    Q_PROPERTY(QString examTypePrompt READ examTypePrompt CONSTANT)
    Q_PROPERTY(QString calculateButton READ calculateButton CONSTANT)
    Q_PROPERTY(QString showPointButton READ showPointButton CONSTANT)
    Q_PROPERTY(QString returnButton READ returnButton CONSTANT)
    Q_PROPERTY(QString introLine READ introLine CONSTANT)
    Q_PROPERTY(QString logoutQuestion READ logoutQuestion CONSTANT)
    Q_PROPERTY(QString loginTitle READ loginTitle CONSTANT)
    Q_PROPERTY(QString mailPrompt READ mailPrompt CONSTANT)
    Q_PROPERTY(QString passwordPrompt READ passwordPrompt CONSTANT)
    Q_PROPERTY(QString namePrompt READ namePrompt CONSTANT)
    Q_PROPERTY(QString phonePrompt READ phonePrompt CONSTANT)
    Q_PROPERTY(QString loginButton READ loginButton CONSTANT)
    Q_PROPERTY(QString forgotButton READ forgotButton CONSTANT)
    Q_PROPERTY(QString newAccountButton READ newAccountButton CONSTANT)
    Q_PROPERTY(QString backButton READ backButton CONSTANT)
    Q_PROPERTY(QString resetTitle READ resetTitle CONSTANT)
    Q_PROPERTY(QString resetInfo READ resetInfo CONSTANT)
    Q_PROPERTY(QString resetButton READ resetButton CONSTANT)
    Q_PROPERTY(QString signTitle READ signTitle CONSTANT)
    Q_PROPERTY(QString signButton READ signButton CONSTANT)
    Q_PROPERTY(QString passwordAgainPrompt READ passwordAgainPrompt CONSTANT)
    Q_PROPERTY(QString signInfo READ signInfo CONSTANT)
    Q_PROPERTY(QString contract READ contract CONSTANT)
    Q_PROPERTY(QString kvkk READ kvkk CONSTANT)
    Q_PROPERTY(QString editTitle READ editTitle CONSTANT)
    Q_PROPERTY(QString editButton READ editButton CONSTANT)
    Q_PROPERTY(QString newPasswordPrompt READ newPasswordPrompt CONSTANT)
    Q_PROPERTY(QString newPasswordAgainPrompt READ newPasswordAgainPrompt CONSTANT)
    Q_PROPERTY(QString examTitle READ examTitle CONSTANT)
    Q_PROPERTY(QString branchPrompt READ branchPrompt CONSTANT)
    Q_PROPERTY(QString typePrompt READ typePrompt CONSTANT)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(QString examDates READ examDates CONSTANT)
    Q_PROPERTY(QString examDuration READ examDuration CONSTANT)
    Q_PROPERTY(QString examLoadingQuestions READ examLoadingQuestions CONSTANT)
    Q_PROPERTY(QString examConfirm READ examConfirm CONSTANT)
    Q_PROPERTY(QString resultTitle READ resultTitle CONSTANT)
    Q_PROPERTY(QString calculatePoint READ calculatePoint CONSTANT)
    Q_PROPERTY(QString reviewButton READ reviewButton CONSTANT)
    Q_PROPERTY(QString userOrder READ userOrder CONSTANT)
    Q_PROPERTY(QString topTitle READ topTitle CONSTANT)
    Q_PROPERTY(QString questionListButton READ questionListButton CONSTANT)
    Q_PROPERTY(QString savingMark READ savingMark CONSTANT)
    Q_PROPERTY(QString finishButton READ finishButton CONSTANT)
    Q_PROPERTY(QString finishQuestion READ finishQuestion CONSTANT)
    Q_PROPERTY(QString solutionButton READ solutionButton CONSTANT)
    Q_PROPERTY(QString subjectButton READ subjectButton CONSTANT)
    // what a screen reader says for icon buttons and marks
    Q_PROPERTY(QString spokenBack READ spokenBack CONSTANT)
    Q_PROPERTY(QString spokenRefresh READ spokenRefresh CONSTANT)
    Q_PROPERTY(QString spokenClose READ spokenClose CONSTANT)
    Q_PROPERTY(QString spokenShare READ spokenShare CONSTANT)
    Q_PROPERTY(QString spokenUp READ spokenUp CONSTANT)
    Q_PROPERTY(QString spokenPrevious READ spokenPrevious CONSTANT)
    Q_PROPERTY(QString spokenNext READ spokenNext CONSTANT)
    Q_PROPERTY(QString spokenPlay READ spokenPlay CONSTANT)
    Q_PROPERTY(QString spokenPause READ spokenPause CONSTANT)
    Q_PROPERTY(QString spokenFullScreen READ spokenFullScreen CONSTANT)
    Q_PROPERTY(QString spokenSeek READ spokenSeek CONSTANT)
    Q_PROPERTY(QString spokenLoading READ spokenLoading CONSTANT)
    Q_PROPERTY(QString spokenDrawTools READ spokenDrawTools CONSTANT)
    Q_PROPERTY(QString questionRow READ questionRow CONSTANT)
    // The scratch tools' names by icon key, with "size" and "color" for the two buttons that open rows.
    Q_PROPERTY(QVariantMap drawToolNames READ drawToolNames CONSTANT)
public:
    // QML uses this factory because the private constructor leaves the type without a usable
    // default one. Both arguments go unused: whichever engine asks gets the same object, so it
    // must not hold state that belongs to one engine.
    static UiTexts *create(QQmlEngine *, QJSEngine *);

    // The getters are static and still work as READ functions, since the generated property code
    // can call them through the object. This one reads BUTTON_CLOSE, while spokenClose() has a
    // constant of its own, so a change to one leaves the other as it was.
    [[nodiscard]] static QString close() { return Texts::BUTTON_CLOSE; }
    [[nodiscard]] static QString downloading() { return Texts::LABEL_DOWNLOADING; }
    // Reads AUTO_COMPLETE_LIST, while searchPrompt() reads AUTO_COMPLETE. The two QML names are
    // easily mixed up, so check which one a view binds before editing either constant.
    [[nodiscard]] static QString listSearchPrompt() { return Texts::AUTO_COMPLETE_LIST; }
    [[nodiscard]] static QString buy() { return Texts::BUTTON_BUY; }
    [[nodiscard]] static QString watch() { return Texts::BUTTON_WATCH; }
    // This getter and the five after it stand apart from their property lines, which follow
    // topTitle. The order has no effect, because a READ clause finds its getter by name.
    [[nodiscard]] static QString questionListButton() { return Texts::TEST_BUTTON_LIST; }
    [[nodiscard]] static QString savingMark() { return Texts::TEST_SAVING; }
    [[nodiscard]] static QString finishButton() { return Texts::TEST_BUTTON_FINISH; }
    // Reads TEST_ALERT; the similar examConfirm() reads EXAM_ALERT. Only the wording comes from
    // here: showing the question and acting on the answer is left to the user of the text.
    [[nodiscard]] static QString finishQuestion() { return Texts::TEST_ALERT; }
    [[nodiscard]] static QString solutionButton() { return Texts::TEST_BUTTON_SOLUTION; }
    [[nodiscard]] static QString subjectButton() { return Texts::TEST_BUTTON_SUBJECT; }
    [[nodiscard]] static QString select() { return Texts::SELECT; }
    [[nodiscard]] static QString yes() { return Texts::BUTTON_YES; }
    [[nodiscard]] static QString no() { return Texts::BUTTON_NO; }
    // Shares CALCULATE_POINT with calculatePoint(), so editing that constant changes both texts at
    // once. To let them differ, point one of the two getters at another constant; the QML names
    // can stay as they are.
    [[nodiscard]] static QString calculateTitle() { return Texts::CALCULATE_POINT; }
    [[nodiscard]] static QString calculateMenuLine() { return Texts::CALCULATE_TITLE_MAIN; }
    [[nodiscard]] static QString calculateNew() { return Texts::NEW_CALCULATE; }
    [[nodiscard]] static QString calculateHistory() { return Texts::HISTORY_CALCULATE; }
    // The wording is held in two constants, and nothing here joins them. A view places both parts
    // itself, so a reworded text has to be divided between _1 and _2 by hand. The history lines
    // below follow the same scheme.
    [[nodiscard]] static QString calculateNewLine1() { return Texts::CALCULATE_TITLE_NEW_1; }
    [[nodiscard]] static QString calculateNewLine2() { return Texts::CALCULATE_TITLE_NEW_2; }
    [[nodiscard]] static QString calculateHistoryLine1() { return Texts::CALCULATE_TITLE_HISTORY_1; }
    [[nodiscard]] static QString calculateHistoryLine2() { return Texts::CALCULATE_TITLE_HISTORY_2; }
    // Reads PL_TYPE, as typePrompt() does, so the score calculation and the exam prompt change
    // together when that constant is edited.
    [[nodiscard]] static QString examTypePrompt() { return Texts::PL_TYPE; }
    [[nodiscard]] static QString calculateButton() { return Texts::CALCULATE; }
    [[nodiscard]] static QString showPointButton() { return Texts::SHOW_POINT; }
    [[nodiscard]] static QString returnButton() { return Texts::RETURN; }
    [[nodiscard]] static QString introLine() { return Texts::INTRO_LABEL_2; }
    [[nodiscard]] static QString logoutQuestion() { return Texts::INTRO_ALERT_LOGOUT; }
    [[nodiscard]] static QString loginTitle() { return Texts::LOGIN_TITLE; }
    // This prompt and the next three come from LOGIN_INPUT_ constants. The repeated password has
    // SIGN_INPUT_PASSWORD instead, so a search for the LOGIN_ prefix misses passwordAgainPrompt().
    [[nodiscard]] static QString mailPrompt() { return Texts::LOGIN_INPUT_MAIL; }
    [[nodiscard]] static QString passwordPrompt() { return Texts::LOGIN_INPUT_PASSWORD; }
    [[nodiscard]] static QString namePrompt() { return Texts::LOGIN_INPUT_NAME; }
    [[nodiscard]] static QString phonePrompt() { return Texts::LOGIN_INPUT_PHONE; }
    [[nodiscard]] static QString loginButton() { return Texts::LOGIN_BUTTON_ENTER; }
    // Reads LOGIN_BUTTON_PASSWORD, not to be confused with BUTTON_PASSWORD_SEND behind
    // resetButton(): both constants mention the password, but they serve different properties.
    [[nodiscard]] static QString forgotButton() { return Texts::LOGIN_BUTTON_PASSWORD; }
    [[nodiscard]] static QString newAccountButton() { return Texts::LOGIN_BUTTON_NEW_ACCOUNT; }
    [[nodiscard]] static QString backButton() { return Texts::LOGIN_BUTTON_BACK; }
    [[nodiscard]] static QString resetTitle() { return Texts::TITLE_PASSWORD; }
    [[nodiscard]] static QString resetInfo() { return Texts::LOGIN_LABEL_INFO; }
    [[nodiscard]] static QString resetButton() { return Texts::BUTTON_PASSWORD_SEND; }
    [[nodiscard]] static QString signTitle() { return Texts::SIGN_LABEL; }
    [[nodiscard]] static QString signButton() { return Texts::SIGN_BUTTON; }
    [[nodiscard]] static QString passwordAgainPrompt() { return Texts::SIGN_INPUT_PASSWORD; }
    // This text, contract() and kvkk() are three separate strings, and none is put into another
    // here. A view that shows them as one passage does the joining itself, so a change to this
    // wording should be read together with the other two.
    [[nodiscard]] static QString signInfo() { return Texts::SIGN_INFO; }
    [[nodiscard]] static QString contract() { return Texts::SIGN_INFO_CONTRACT; }
    [[nodiscard]] static QString kvkk() { return Texts::SIGN_INFO_KVKK; }
    [[nodiscard]] static QString editTitle() { return Texts::EDIT_LABEL; }
    [[nodiscard]] static QString editButton() { return Texts::EDIT_BUTTON; }
    // The first and the repeated entry of a new password have separate constants, _1 and _2.
    // Neither is shared with passwordPrompt() or passwordAgainPrompt(), so rewording those leaves
    // the edit form unchanged.
    [[nodiscard]] static QString newPasswordPrompt() { return Texts::EDIT_INPUT_PASSWORD_1; }
    [[nodiscard]] static QString newPasswordAgainPrompt() { return Texts::EDIT_INPUT_PASSWORD_2; }
    [[nodiscard]] static QString examTitle() { return Texts::EXAM_INPUT_TITLE; }
    // The constant is PL_SECTION although the QML name speaks of a branch; follow the getter and
    // not the names when looking for the text to edit.
    [[nodiscard]] static QString branchPrompt() { return Texts::PL_SECTION; }
    [[nodiscard]] static QString typePrompt() { return Texts::PL_TYPE; }
    [[nodiscard]] static QString searchPrompt() { return Texts::AUTO_COMPLETE; }
    [[nodiscard]] static QString examDates() { return Texts::EXAM_POPUP_DATE; }
    [[nodiscard]] static QString examDuration() { return Texts::EXAM_POPUP_DURATION; }
    [[nodiscard]] static QString examLoadingQuestions() { return Texts::EXAM_LOADING_TITLE; }
    [[nodiscard]] static QString examConfirm() { return Texts::EXAM_ALERT; }
    [[nodiscard]] static QString resultTitle() { return Texts::RESULT_TITLE; }
    [[nodiscard]] static QString calculatePoint() { return Texts::CALCULATE_POINT; }
    // The constant carries RESULT in its name and belongs to the EXAM_POPUP_ group, whereas the
    // nearby resultTitle() and topTitle() read RESULT_ constants.
    [[nodiscard]] static QString reviewButton() { return Texts::EXAM_POPUP_BUTTON_RESULT; }
    [[nodiscard]] static QString userOrder() { return Texts::USER_ORDER; }
    [[nodiscard]] static QString topTitle() { return Texts::RESULT_TOP_TITLE; }
    // From here to spokenDrawTools() each getter reads the SPOKEN_ constant of the same name.
    // Keeping that pairing lets a maintainer find the text from the QML name alone.
    [[nodiscard]] static QString spokenBack() { return Texts::SPOKEN_BACK; }
    [[nodiscard]] static QString spokenRefresh() { return Texts::SPOKEN_REFRESH; }
    [[nodiscard]] static QString spokenClose() { return Texts::SPOKEN_CLOSE; }
    [[nodiscard]] static QString spokenShare() { return Texts::SPOKEN_SHARE; }
    [[nodiscard]] static QString spokenUp() { return Texts::SPOKEN_UP; }
    [[nodiscard]] static QString spokenPrevious() { return Texts::SPOKEN_PREVIOUS; }
    [[nodiscard]] static QString spokenNext() { return Texts::SPOKEN_NEXT; }
    [[nodiscard]] static QString spokenPlay() { return Texts::SPOKEN_PLAY; }
    [[nodiscard]] static QString spokenPause() { return Texts::SPOKEN_PAUSE; }
    [[nodiscard]] static QString spokenFullScreen() { return Texts::SPOKEN_FULL_SCREEN; }
    [[nodiscard]] static QString spokenSeek() { return Texts::SPOKEN_SEEK; }
    // Independent of downloading() and examLoadingQuestions(), which read constants of their own,
    // so rewording what is heard does not alter what is shown.
    [[nodiscard]] static QString spokenLoading() { return Texts::SPOKEN_LOADING; }
    [[nodiscard]] static QString spokenDrawTools() { return Texts::SPOKEN_DRAW_TOOLS; }
    // Returns TEST_LIST_ROW as it stands and takes no arguments, so anything specific to one row
    // has to be added by the view.
    [[nodiscard]] static QString questionRow() { return Texts::TEST_LIST_ROW; }
    // Reaches QML as an object with the icon keys as its fields. The hyphens call for bracket
    // access: Texts.drawToolNames["draw-delete"] gives SPOKEN_TOOL_UNDO. A key that is not in the
    // table gives undefined, so a renamed or added icon needs its entry changed in step.
    [[nodiscard]] static QVariantMap drawToolNames();

private:
    // Private so that create() stays the one way to get an object. With a public default
    // constructor QML would build its own instance and pass the factory by.
    UiTexts() = default;
};

} // namespace zeq
