#pragma once

#include "MovieLimits.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

namespace zeq::movie {
class Movie;
}

namespace zeq::platform {

// What a download yields once it has arrived.
enum class DownloadKind {
    Text,    // UTF-8 text
    Json,    // a JSON document; a body that does not parse fails the item
    Binary,  // the bytes as they came (mp3 and the like)
    Movie,   // a movie decoded on a worker thread; a body that does not decode fails the item
};

// Downloads a list of named items from server-given addresses with one combined progress: at most a
// few transfers at once, the rest waiting in order; the first failure stops everything; one report.
class DownloadQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
public:
    static constexpr int kDefaultConnections = 6;
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr int kDefaultDeadlineMs = 120000;
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kDefaultMaxItemBytes = 64ll << 20;

    explicit DownloadQueue(const QString &name, QObject *parent = nullptr);
    ~DownloadQueue() override;

    // Queues one item. `query` goes with the GET as query fields (a token, say) and is never logged.
    // Names must be unique in a queue; a repeated name fails the queue when it starts. Items added after
    // start() are ignored.
    void append(const QString &name, const QString &address, DownloadKind kind, const QUrlQuery &query = {});

    // Settings, read when start() runs.
    void setMaxConnections(int n) { m_maxConnections = qMax(1, n); }
    // The longest silence of a transfer.
    void setTransferTimeout(int ms) { m_timeoutMs = ms; }
    // The longest time one item may take in all, however steadily its bytes arrive.
    void setItemDeadline(int ms) { m_deadlineMs = ms; }
    void setMaxItemBytes(qint64 bytes) { m_maxItemBytes = bytes; }
    void setMovieLimits(const movie::MovieLimits &limits) { m_movieLimits = limits; }
    // The network to use; the app's shared one when not set.
    void setNetwork(QNetworkAccessManager *network) { m_network = network; }
    // The worker threads that decode movies; the global pool when not set.
    void setThreadPool(QThreadPool *pool) { m_pool = pool; }

    // Starts the transfers. Reports (completed or failed) always come later, through the event loop.
    void start();
    // Stops everything in flight and drops the results; no report follows. Safe to call more than once.
    void dispose();

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] QStringList names() const;
    // 0..1, never going down: by bytes while every item's size is known, otherwise by finished items.
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] bool isRunning() const { return m_state == State::Running; }
    [[nodiscard]] bool isCompleted() const { return m_state == State::Completed; }
    [[nodiscard]] bool isFailed() const { return m_state == State::Failed; }
    [[nodiscard]] bool isDisposed() const { return m_state == State::Disposed; }
    // Transfers under way right now (not counting movies being decoded).
    [[nodiscard]] int activeTransfers() const { return m_active; }

    // Results of finished items, by name (empty when unknown, not finished or disposed).
    [[nodiscard]] QByteArray bytes(const QString &name) const;
    // The bytes handed over: the queue keeps none of them (a long file is then held once, by its reader).
    [[nodiscard]] QByteArray takeBytes(const QString &name);
    [[nodiscard]] QString text(const QString &name) const;
    [[nodiscard]] QJsonDocument json(const QString &name) const;
    [[nodiscard]] std::shared_ptr<const movie::Movie> movie(const QString &name) const;

signals:
    void progressChanged(double progress);
    // One item is ready (for a movie: decoded), on the queue's thread.
    void itemLoaded(const QString &name);
    void completed();
    // The first failure; `reason` is fit for the log (no query, no token).
    void failed(const QString &itemName, const QString &reason);

private:
    enum class State { Idle, Running, Completed, Failed, Disposed };
    // A finished body is read this many bytes at a time, for at most about this long per turn.
    static constexpr qint64 BODY_PIECE = 1 << 20;
    static constexpr qint64 BODY_SLICE_NS = 2'000'000;
    enum class ItemState { Waiting, Transferring, Decoding, Done };
    struct Item {
        QString name;
        QString address;
        DownloadKind kind = DownloadKind::Binary;
        QUrlQuery query;
        QUrl url;  // the checked address, set on start
        ItemState state = ItemState::Waiting;
        qint64 received = 0;
        qint64 total = -1;  // -1 while unknown
        QPointer<QNetworkReply> reply;
        std::unique_ptr<QTimer> deadline;
        int redirects = 0;  // hops followed so far
        QByteArray data;
        QJsonDocument json;
        std::shared_ptr<const movie::Movie> movie;
    };

    void startNext();
    void startItem(Item &item);
    void onProgress(Item &item, qint64 received, qint64 total);
    void onFinished(Item &item);
    void readBody(Item &item, QNetworkReply *reply);
    void finishItem(Item &item);
    void fail(const QString &itemName, const QString &reason);
    void stopTransfers();
    void updateProgress();
    void report(std::function<void()> emitter);
    [[nodiscard]] const Item *find(const QString &name) const;
    [[nodiscard]] QNetworkAccessManager *network();

    QString m_name;
    std::vector<std::unique_ptr<Item>> m_items;
    QHash<QString, int> m_index;
    QString m_setupError;
    QString m_setupErrorItem;
    State m_state = State::Idle;
    int m_next = 0;
    int m_active = 0;
    int m_done = 0;
    double m_progress = 0;
    int m_maxConnections = kDefaultConnections;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = kDefaultDeadlineMs;
    qint64 m_maxItemBytes = kDefaultMaxItemBytes;
    movie::MovieLimits m_movieLimits;
    QPointer<QNetworkAccessManager> m_network;
    QThreadPool *m_pool = nullptr;
};

} // namespace zeq::platform
