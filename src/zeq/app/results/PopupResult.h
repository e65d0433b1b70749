#pragma once

#include "app/exam/ExamRecord.h"
#include "app/exam/ResultRecord.h"
#include "app/exam/TestData.h"
#include "app/screens/HeldRequest.h"
#include "net/DownloadQueue.h"
#include "tools/EventDispatcher.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zeq {

// The full-screen result of one finished exam: dates, duration and net rule, then rank, counts and
// top list as far as the result allows; "SORULARI GÖR" fetches the questions with their answers,
// downloads their movies and raises "open" with the review test data.
class PopupResult : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the results list")
    Q_PROPERTY(QUrl view READ view CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString startText READ startText CONSTANT)
    Q_PROPERTY(QString endText READ endText CONSTANT)
    Q_PROPERTY(QString infoText READ infoText CONSTANT)
    Q_PROPERTY(bool showRank READ showRank CONSTANT)
    Q_PROPERTY(QString rank READ rank CONSTANT)
    Q_PROPERTY(QString totalText READ totalText CONSTANT)
    Q_PROPERTY(bool showCounts READ showCounts CONSTANT)
    Q_PROPERTY(QStringList countTexts READ countTexts CONSTANT)
    Q_PROPERTY(bool showTop READ showTop CONSTANT)
    Q_PROPERTY(QStringList topUsers READ topUsers CONSTANT)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY progressChanged)
public:
    static inline const QString OPEN = QStringLiteral("open");
    static inline const QString CLOSE = QStringLiteral("close");

    PopupResult(const ExamRecord &exam, const ResultRecord &result, QObject *parent = nullptr);
    ~PopupResult() override;

    [[nodiscard]] QUrl view() const { return QUrl(QStringLiteral("qrc:/Zeq/Results/PopupResult.qml")); }
    [[nodiscard]] EventDispatcher &events() { return m_events; }

    [[nodiscard]] QString name() const { return m_exam.name; }
    // "Başlangıç\n…" and "Bitiş\n…", or the infinite description and nothing.
    [[nodiscard]] QString startText() const;
    [[nodiscard]] QString endText() const;
    // Up to three lines: duration, net rule, join time.
    [[nodiscard]] QString infoText() const;
    [[nodiscard]] bool showRank() const { return m_result.isRank; }
    [[nodiscard]] QString rank() const { return m_result.sira; }
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] bool showCounts() const { return m_result.isUserResult; }
    // "Doğru\nd", "Yanlış\ny", "Boş\nb", "Net\nn".
    [[nodiscard]] QStringList countTexts() const;
    [[nodiscard]] bool showTop() const { return m_result.isRating; }
    [[nodiscard]] QStringList topUsers() const { return m_result.topUsers; }
    // The sections shown, in order: a stripe goes before each of them and nowhere else.
    [[nodiscard]] int sectionCount() const { return int(showRank()) + int(showCounts()) + int(showTop()); }

    [[nodiscard]] bool downloading() const { return m_queue != nullptr; }
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString percentText() const;
    [[nodiscard]] bool busy() const { return m_request.busy(); }
    [[nodiscard]] platform::DownloadQueue *queue() const { return m_queue; }

    // "SORULARI GÖR".
    Q_INVOKABLE void review();
    // The close button.
    Q_INVOKABLE void close();
    // Stops everything: the loading indicator, the request, the downloads, the review data. Safe twice.
    void dispose();

signals:
    void downloadingChanged();
    void progressChanged();

private:
    void startDownload(TestData data);
    void downloadFailed(const QString &item, const QString &reason);
    void downloadDone();
    void stopQueue();
    void setProgress(double progress);

    ExamRecord m_exam;
    ResultRecord m_result;
    EventDispatcher m_events;
    HeldRequest m_request;
    QPointer<platform::DownloadQueue> m_queue;
    std::optional<TestData> m_review;
    double m_progress = 0;
};

} // namespace zeq
