#pragma once

#include "app/screens/Screen.h"
#include "app/exam/QuestionSWF.h"
#include "app/controls/draw/DrawToolPanel.h"
#include "app/exam/TestData.h"
#include "app/tools/JynTimer.h"

#include <QPointer>
#include <QVariantList>

namespace zeq {

// The screen on which one exam is taken (answers, navigation, question list, countdown, finish) or a
// finished exam is looked at again with the correct answers marked. Made for each exam and
// destroyed on its "close".
class ScreenTest : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root for each exam")
    Q_PROPERTY(bool review READ review CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QStringList options READ options CONSTANT)
    Q_PROPERTY(int questionCount READ questionCount CONSTANT)
    Q_PROPERTY(int current READ current NOTIFY questionChanged)
    Q_PROPERTY(QString numberLabel READ numberLabel NOTIFY questionChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY questionChanged)
    Q_PROPERTY(double previousOpacity READ previousOpacity NOTIFY questionChanged)
    Q_PROPERTY(double nextOpacity READ nextOpacity NOTIFY questionChanged)
    Q_PROPERTY(QVariantList answerColors READ answerColors NOTIFY questionChanged)
    // The answer buttons' names for a screen reader: the letters, and in review what the colours say.
    Q_PROPERTY(QStringList answerNames READ answerNames NOTIFY questionChanged)
    Q_PROPERTY(bool solutionShown READ solutionShown NOTIFY questionChanged)
    Q_PROPERTY(bool subjectShown READ subjectShown NOTIFY questionChanged)
    Q_PROPERTY(QString remainingLabel READ remainingLabel NOTIFY remainingChanged)
    Q_PROPERTY(bool listOpen READ listOpen NOTIFY listOpenChanged)
    Q_PROPERTY(QVariantList listRows READ listRows NOTIFY listOpenChanged)
    Q_PROPERTY(bool finishShown READ finishShown NOTIFY listOpenChanged)
    Q_PROPERTY(bool confirmingFinish READ confirmingFinish NOTIFY confirmingFinishChanged)
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    // An answer of this exam still waits for the server's confirmation (sent, or to be sent again).
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(zeq::DrawToolPanel *tools READ tools CONSTANT)
    Q_PROPERTY(
        zeq::QuestionSWF *questionView READ questionView WRITE setQuestionView NOTIFY questionViewChanged)
public:
    // Backgrounds of the answer buttons.
    static constexpr quint32 NEUTRAL = 0xE0E0E0;
    static constexpr quint32 GREEN = 0x4CAF50;
    static constexpr quint32 BLUE = 0x0277BD;
    static constexpr quint32 RED = 0xD32F2F;

    // Test data from a TestData value; a JSON record (QJsonObject or QVariantMap) serves as well.
    ScreenTest(const TestData &data, QObject *parent = nullptr, JynTimer::Clock clock = {});
    ~ScreenTest() override;
    // The wiring table's factory: null when `data` holds no usable test data (logged).
    [[nodiscard]] static Screen *create(const QVariant &data, QObject *parent);

    // Open overlays of the test screens' own (the question list); the question view reads it.
    [[nodiscard]] static int popupParentCount() { return s_popupParentCount; }

    // Disabled backgrounds of the answer buttons for one reviewed question.
    [[nodiscard]] static QList<quint32> reviewMarking(int optionCount, int answer, int selected,
                                                      bool showAnswer);
    // "KALAN SÜRE : hh:mm:ss" of t seconds; a negative t shows as zero.
    [[nodiscard]] static QString remainingText(double t);

    [[nodiscard]] bool review() const { return m_data.preview; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList options() const { return m_data.options; }
    [[nodiscard]] int questionCount() const { return int(m_data.questions.size()); }
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] QString numberLabel() const { return m_numberLabel; }
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] double previousOpacity() const { return m_current <= 0 ? 0.2 : 1.0; }
    [[nodiscard]] double nextOpacity() const { return m_current >= questionCount() - 1 ? 0.2 : 1.0; }
    [[nodiscard]] QVariantList answerColors() const;
    [[nodiscard]] QStringList answerNames() const;
    // The options' spoken names: in review the correct answer (when it is shown) and the user's own
    // are said after the letter, as reviewMarking colours them.
    [[nodiscard]] static QStringList spokenAnswers(const QStringList &options, int answer, int selected,
                                                   bool showAnswer, bool review);
    [[nodiscard]] bool solutionShown() const;
    [[nodiscard]] bool subjectShown() const;
    [[nodiscard]] QString remainingLabel() const { return m_remaining; }
    [[nodiscard]] bool listOpen() const { return m_listOpen; }
    // {label, answer} per question: "1. SORU" and the chosen option's text or "-".
    [[nodiscard]] QVariantList listRows() const;
    [[nodiscard]] bool finishShown() const { return !review() && !m_listOpen; }
    [[nodiscard]] bool confirmingFinish() const { return m_confirmingFinish; }
    [[nodiscard]] bool closing() const { return m_closing; }
    [[nodiscard]] DrawToolPanel *tools() const { return m_tools; }
    [[nodiscard]] QuestionSWF *questionView() const { return m_view; }
    void setQuestionView(QuestionSWF *view);
    [[nodiscard]] const TestData &data() const { return m_data; }
    [[nodiscard]] JynTimer *timer() const { return m_timer; }
    // Countdown end in seconds (real_duration × 60).
    [[nodiscard]] double countdownEnd() const { return m_countdownEnd; }

    void transitionInStart() override;
    void transitionInComplete() override;
    void transitionOutStart() override;
    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override;

    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void goTo(int position);
    // A tap on an answer button: the chosen one again takes it back.
    Q_INVOKABLE void tapAnswer(int index);
    Q_INVOKABLE void toggleList();
    Q_INVOKABLE void chooseFromList(int position);
    Q_INVOKABLE void closeList();
    Q_INVOKABLE void askFinish();
    // From the finish confirmation: true for "EVET".
    Q_INVOKABLE void answerFinish(bool yes);
    Q_INVOKABLE void closeReview();
    Q_INVOKABLE void showSolution();
    Q_INVOKABLE void showSubjects();
    // The timer's "change": the remaining time, and time up.
    void updateRemaining();

protected:
    // A screen closed while its view is still leaving the stage goes with the view, so no binding of the
    // view ever reads a freed screen.
    bool event(QEvent *event) override;
    [[nodiscard]] bool saving() const { return m_saving; }

signals:
    void questionChanged();
    void remainingChanged();
    void listOpenChanged();
    void confirmingFinishChanged();
    void closingChanged();
    void questionViewChanged();
    void savingChanged();

private:
    void updateSaving();
    void showQuestion();
    void passToolData();
    void setConfirming(bool on);
    void setClosing();
    void sendSheet();
    void onSheetAccepted(const QJsonObject &reply);
    void onSheetRefused(const QJsonObject &reply);
    void onSheetFailed();
    void timeUp();
    void showJournaledAnswers();
    // Closes once the stage stands in its default orientation: `then` runs first, then release, then "close".
    void closeAfterTurn(std::function<void()> then);
    // hideLoading: the indicator goes too (false only while the app itself is being torn down).
    void release(bool hideLoading = true);

    TestData m_data;
    QString m_examId;
    JynTimer *m_timer = nullptr;
    DrawToolPanel *m_tools = nullptr;
    QPointer<QuestionSWF> m_view;
    QPointer<QuestionSWF> m_viewLife; // kept after release: the view's lifetime
    double m_countdownEnd = 0;
    int m_current = 0;
    QString m_numberLabel = QStringLiteral("0");
    QString m_remaining;
    bool m_listOpen = false;
    bool m_confirmingFinish = false;
    bool m_closing = false;
    bool m_started = false;
    bool m_sheetInFlight = false;
    bool m_saving = false;
    bool m_timeUpWhileSending = false;
    bool m_released = false;
    int m_orientationListener = 0;

    static inline int s_popupParentCount = 0;
};

} // namespace zeq
