#pragma once

#include "app/exam/ExamRecord.h"
#include "app/exam/TestData.h"
#include "app/screens/HeldRequest.h"
#include "net/DownloadQueue.h"
#include "tools/EventDispatcher.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zeq {

// The full-screen pop-up of one exam: its details and, for an open exam, joining: the confirmation,
// the questions, every question movie through the download queue, then the join; "open" hands over
// the test data with the decoded movies.
class PopupExam : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the exam list")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int status READ status CONSTANT)
    Q_PROPERTY(QString stateIcon READ stateIcon CONSTANT)
    Q_PROPERTY(QColor stateColor READ stateColor CONSTANT)
    Q_PROPERTY(QString startLabel READ startLabel CONSTANT)
    Q_PROPERTY(QString endLabel READ endLabel CONSTANT)
    Q_PROPERTY(QString durationText READ durationText CONSTANT)
    Q_PROPERTY(QString infoText READ infoText CONSTANT)
    Q_PROPERTY(QString joinText READ joinText CONSTANT)
    Q_PROPERTY(bool joinEnabled READ joinEnabled NOTIFY stateChanged)
    Q_PROPERTY(double joinOpacity READ joinOpacity NOTIFY stateChanged)
    Q_PROPERTY(bool downloadShown READ downloadShown NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString percentLabel READ percentLabel NOTIFY progressChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY stateChanged)
    Q_PROPERTY(int stage READ stage NOTIFY stateChanged)
public:
    static inline const QString OPEN = QStringLiteral("open");
    static inline const QString CLOSE = QStringLiteral("close");
    static inline const QString QUEUE_NAME = QStringLiteral("mainQueue");

    enum Stage { Details, Confirming, Fetching, Downloading, Joining, Done };
    Q_ENUM(Stage)

    explicit PopupExam(ExamRecord exam, QObject *parent = nullptr);
    ~PopupExam() override;

    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/Exam/PopupExam.qml")); }
    [[nodiscard]] EventDispatcher &events() { return m_events; }
    [[nodiscard]] const ExamRecord &exam() const { return m_exam; }

    [[nodiscard]] QString name() const { return m_exam.name; }
    [[nodiscard]] int status() const { return m_exam.status; }
    [[nodiscard]] QString stateIcon() const;
    [[nodiscard]] QColor stateColor() const;
    [[nodiscard]] QString startLabel() const;
    [[nodiscard]] QString endLabel() const;
    [[nodiscard]] QString durationText() const;
    // The net-score rule, the result policy and the participation, one line each.
    [[nodiscard]] QString infoText() const;
    [[nodiscard]] QString joinText() const;
    [[nodiscard]] bool joinEnabled() const;
    [[nodiscard]] double joinOpacity() const { return m_downloadShown ? 0.2 : 1.0; }
    [[nodiscard]] bool downloadShown() const { return m_downloadShown; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString percentLabel() const;
    [[nodiscard]] bool confirming() const { return m_stage == Confirming; }
    [[nodiscard]] int stage() const { return m_stage; }
    // The test data being assembled (after the questions reply, until a download failure or disposal).
    [[nodiscard]] const std::optional<TestData> &testData() const { return m_testData; }
    [[nodiscard]] platform::DownloadQueue *queue() const { return m_queue; }
    // The questions or the join request is under way.
    [[nodiscard]] bool busy() const { return m_request.busy(); }

    [[nodiscard]] static QString resultPolicyText(int resultType);

    // The join button: asks for the confirmation.
    Q_INVOKABLE void join();
    // The confirmation's answer: true for "EVET".
    Q_INVOKABLE void answerConfirm(bool yes);
    // The close button.
    Q_INVOKABLE void close();
    // Stops everything: the loading indicator, the request, the downloads; drops the test data.
    void dispose();

signals:
    void stateChanged();
    void progressChanged();

private:
    void setStage(Stage stage);
    void requestQuestions();
    void onQuestions(const QJsonObject &reply);
    void onDownloadFailed(const QString &item, const QString &reason);
    void onDownloaded();
    void requestJoin();
    void onJoined(const QJsonObject &reply);
    // Puts the pop-up back as before the download (button, box, bar and label).
    void resetDownload();
    void releaseQueue();
    void setProgress(double progress);

    ExamRecord m_exam;
    HeldRequest m_request;
    EventDispatcher m_events;
    Stage m_stage = Details;
    bool m_downloadShown = false;
    double m_progress = 0;
    bool m_disposed = false;
    std::optional<TestData> m_testData;
    QPointer<platform::DownloadQueue> m_queue;
};

} // namespace zeq
