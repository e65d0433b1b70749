/*
 * Downloads a named list of items over a limited number of parallel connections and turns each
 * body into bytes, text, JSON or a decoded movie. Items are appended while the queue is idle;
 * start() then checks the addresses and startNext() fills the free connections. A transfer runs
 * from startItem() through onFinished() and readBody() to finishItem(), with a detour through a
 * worker for movies. The first failure stops the whole queue. Callbacks test the shared m_state
 * and the item's own state before acting, because a failure or a dispose can come between any two
 * turns of the event loop.
 */
#include "DownloadQueue.h"

#include "Movie.h"
#include "MovieLoader.h"
#include "SafeUrl.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonParseError>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace zeq::platform {

namespace {
// One manager serves the queues that have none of their own. The application object owns it, and
// the QPointer turns null when it is destroyed, so a later call makes a new one instead of using a
// dangling pointer.
QNetworkAccessManager *sharedNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Replies must outlive their finished signal, because readBody() may need several event
        // loop turns to empty one; the queue schedules each deletion itself.
        manager->setAutoDeleteReplies(false);
    }
    return manager;
}

// The error's enum name: Qt's own error texts repeat the whole address, query included.
QString errorName(QNetworkReply::NetworkError error)
{
    // valueToKey() gives null for a value outside the enum; the bare number is used then.
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QString::number(int(error));
}

void log(const QString &line)
{
    qInfo().noquote() << QStringLiteral("[DownloadQueue] ") + line;
}
} // namespace

DownloadQueue::DownloadQueue(const QString &name, QObject *parent) : QObject(parent), m_name(name) {}

// Running replies belong to the network manager, which can outlive this queue, so they have to be
// aborted here.
DownloadQueue::~DownloadQueue()
{
    stopTransfers();
}

void DownloadQueue::append(const QString &name, const QString &address, DownloadKind kind, const QUrlQuery &query)
{
    // The list is fixed once start() has run; a later append is silently ignored.
    if (m_state != State::Idle)
        return;
    // A repeated name is only noted here and reported by start(), since fail() does nothing while
    // the queue is idle. The first such name is kept; further ones don't replace it.
    if (m_index.contains(name) && m_setupError.isEmpty()) {
        m_setupError = QStringLiteral("repeated item name");
        m_setupErrorItem = name;
    }
    auto item = std::make_unique<Item>();
    item->name = name;
    item->address = address;
    item->kind = kind;
    item->query = query;
    m_index.insert(name, int(m_items.size()));
    m_items.push_back(std::move(item));
}

QStringList DownloadQueue::names() const
{
    QStringList out;
    for (const auto &item : m_items)
        out << item->name;
    return out;
}

void DownloadQueue::start()
{
    if (m_state != State::Idle)
        return;
    // Set before any check below, because fail() acts only in the Running state.
    m_state = State::Running;
    log(QStringLiteral("%1: %2 items").arg(m_name).arg(m_items.size()));
    if (!m_setupError.isEmpty()) {
        fail(m_setupErrorItem, m_setupError);
        return;
    }
    // Every address is checked before the first byte moves: a refused one fails the queue at once.
    for (auto &item : m_items) {
        QString why;
        item->url = SafeUrl::check(item->address, &why);
        if (item->url.isEmpty()) {
            fail(item->name, QStringLiteral("address refused: ") + why);
            return;
        }
        if (!item->query.isEmpty()) {
            // Percent-encoded by hand: QUrlQuery leaves "+" alone, which a server reads as a space.
            QByteArray query = item->url.query(QUrl::FullyEncoded).toUtf8();
            // Items are decoded first and then encoded once, so nothing is encoded twice: a value
            // "a+b c" becomes "a%2Bb%20c". Parameters already in the address stay in front, joined
            // by "&".
            for (const auto &[key, value] : item->query.queryItems(QUrl::FullyDecoded)) {
                if (!query.isEmpty())
                    query += '&';
                query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
            }
            // Strict mode takes the text as already encoded, which keeps a "%2B" as it is.
            item->url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
        }
    }
    // With no items no transfer would ever end the queue, so it completes here, with the progress
    // at 1.
    if (m_items.empty()) {
        updateProgress();
        m_state = State::Completed;
        report([this] { emit completed(); });
        return;
    }
    startNext();
}

void DownloadQueue::startNext()
{
    // Fills the free connections in append order. With a limit of 2 and five items, two start now
    // and the third waits until a finished body leads back here. The state test ends the loop once
    // the queue has failed or been disposed.
    while (m_state == State::Running && m_active < m_maxConnections && m_next < int(m_items.size()))
        startItem(*m_items[m_next++]);
}

void DownloadQueue::startItem(Item &item)
{
    QNetworkRequest request(item.url);
    request.setTransferTimeout(m_timeoutMs);
    // Each hop of a redirect passes the same check as the address itself.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    QNetworkReply *reply = network()->get(request);
    item.reply = reply;
    item.state = ItemState::Transferring;
    ++m_active;
    // The lambdas keep a raw pointer. It stays valid because each item is its own heap allocation
    // and append() adds nothing after the start.
    Item *p = &item;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, p](qint64 received, qint64 total) { onProgress(*p, received, total); });
    connect(reply, &QNetworkReply::redirected, this, [this, p](const QUrl &target) {
        // Under the user-verified policy the reply waits at each hop until redirectAllowed is
        // emitted. A refused target never gets that signal; fail() aborts the reply instead.
        if (SafeUrl::check(target).isEmpty()) {
            fail(p->name, QStringLiteral("redirect to a refused address"));
            return;
        }
        // Counted so that onFinished() can tell an exhausted redirect limit from other endings.
        ++p->redirects;
        if (p->reply)
            emit p->reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::finished, this, [this, p] { onFinished(*p); });
    // The transfer time-out only sees silence; a body that trickles in is bounded here.
    // Stopped, never deleted, when the item ends: the failure it raises may run inside its own signal.
    item.deadline = std::make_unique<QTimer>();
    item.deadline->setSingleShot(true);
    connect(item.deadline.get(), &QTimer::timeout, this, [this, p] {
        if (p->state == ItemState::Transferring)
            fail(p->name, QStringLiteral("took longer than %1 ms in all (%2 bytes arrived)")
                              .arg(m_deadlineMs)
                              .arg(p->received));
    });
    item.deadline->start(m_deadlineMs);
}

void DownloadQueue::onProgress(Item &item, qint64 received, qint64 total)
{
    if (m_state != State::Running || item.state != ItemState::Transferring)
        return;
    // The announced size is tested as well as the received one, so a body declared too large fails
    // before it has all arrived. The cap itself is still allowed.
    if (total > m_maxItemBytes || received > m_maxItemBytes) {
        fail(item.name, QStringLiteral("over the size cap of %1 bytes").arg(m_maxItemBytes));
        return;
    }
    item.received = received;
    // A negative total means the server gave no length; -1 marks it as unknown for
    // updateProgress().
    item.total = total >= 0 ? total : -1;
    updateProgress();
}

void DownloadQueue::onFinished(Item &item)
{
    if (m_state != State::Running || item.state != ItemState::Transferring)
        return;
    QNetworkReply *reply = item.reply;
    // Cleared so that stopTransfers() no longer touches this reply. From here on each path has to
    // schedule its deletion itself.
    item.reply = nullptr;
    item.deadline->stop();
    // The connection is free as soon as the transfer ends, before the body is read or decoded.
    --m_active;
    // Without an HTTP status the attribute is empty and toInt() gives 0, which is why a status
    // above 0 below means that a server answered.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Past the last allowed hop Qt ends the reply without an error and with an interim status (100), which
    // no finished transfer has otherwise.
    if (item.redirects > 0 && status < 200 && reply->error() == QNetworkReply::NoError) {
        reply->deleteLater();
        fail(item.name, QStringLiteral("redirect loop (more than %1 redirects)").arg(kMaxRedirects));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        reply->deleteLater();
        // Our own aborts are disconnected first, so a cancel seen here is the transfer time-out.
        const QNetworkReply::NetworkError error = reply->error();
        const bool timedOut =
            error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
        const bool partBody = status >= 200 && status < 300;
        const QString size = item.total >= 0 ? QString::number(item.total) : QStringLiteral("?");
        QString reason;
        // The order matters: a time-out in the middle of a body also carries status 200, so it
        // must be tested before the cut-off case. A 404 passes all the earlier tests and is
        // reported as "HTTP 404" with the error name.
        if (timedOut)
            reason = QStringLiteral("timed out (silent for %1 ms)").arg(m_timeoutMs);
        else if (error == QNetworkReply::TooManyRedirectsError)
            reason = QStringLiteral("redirect loop (more than %1 redirects)").arg(kMaxRedirects);
        else if (error == QNetworkReply::InsecureRedirectError)
            reason = QStringLiteral("redirect refused (insecure)");
        // A redirect that Qt would not follow (to a non-web scheme) ends here with its 3xx status.
        else if (status >= 300 && status < 400)
            reason = QStringLiteral("redirect refused (HTTP %1)").arg(status);
        // The headers said all was well and then the body stopped short.
        else if (partBody)
            reason = QStringLiteral("body cut off after %1 of %2 bytes (%3)").arg(item.received).arg(size, errorName(error));
        else if (status > 0)
            reason = QStringLiteral("HTTP %1 (%2)").arg(status).arg(errorName(error));
        else
            reason = QStringLiteral("network error ") + errorName(error);
        fail(item.name, reason);
        return;
    }
    // A reply can end without a network error and still hold no usable body, for example a 304, so
    // only 2xx goes on.
    if (status < 200 || status > 299) {
        reply->deleteLater();
        fail(item.name, status >= 300 && status < 400 ? QStringLiteral("redirect refused (HTTP %1)").arg(status)
                                                      : QStringLiteral("HTTP %1").arg(status));
        return;
    }
    // The reply is the queue's until its body is read.
    reply->setParent(this);
    readBody(item, reply);
}

// Moves the body out of the reply a few MB per turn of the event loop: read in one go, a lesson file of
// 50 MB held the UI thread for 25 ms.
void DownloadQueue::readBody(Item &item, QNetworkReply *reply)
{
    QElapsedTimer slice;
    slice.start();
    // Reserves once, on the first turn, to avoid repeated growth. The cap plus one bounds the
    // reservation whatever amount is waiting.
    if (item.data.isEmpty())
        item.data.reserve(std::min(reply->bytesAvailable(), m_maxItemBytes + 1));
    // The loop may pass the cap by up to one piece; the size test after it then fails the item.
    while (reply->bytesAvailable() > 0 && item.data.size() <= m_maxItemBytes) {
        const qsizetype at = item.data.size();
        const qsizetype piece = std::min<qint64>(reply->bytesAvailable(), BODY_PIECE);
        item.data.resize(at + piece);
        const qint64 got = reply->read(item.data.data() + at, piece);
        // Shrinks the buffer to what really arrived: with 100 bytes asked for and 60 read, it ends
        // at the old size plus 60. A read error returns -1, which counts as 0 and leaves the
        // earlier bytes intact.
        item.data.resize(at + std::max<qint64>(got, 0));
        if (got <= 0)
            break;
        // Yields only when data is left and the time slice is used up; the zero timer resumes
        // after other pending events. The guard covers a reply deleted in the meantime.
        if (reply->bytesAvailable() > 0 && slice.nsecsElapsed() > BODY_SLICE_NS) {
            Item *p = &item;
            QTimer::singleShot(0, this, [this, p, guard = QPointer<QNetworkReply>(reply)] {
                if (!guard)
                    return;
                // A failure or dispose between turns can't reach this reply through the item,
                // whose pointer is already null, so the continuation deletes it.
                if (m_state != State::Running || p->state != ItemState::Transferring) {
                    guard->deleteLater();
                    return;
                }
                readBody(*p, guard);
            });
            return;
        }
    }
    reply->deleteLater();
    if (item.data.size() > m_maxItemBytes) {
        fail(item.name, QStringLiteral("over the size cap of %1 bytes").arg(m_maxItemBytes));
        return;
    }
    // The real size replaces the announced one, which also gives a total to items whose server
    // sent none.
    item.received = item.total = item.data.size();
    switch (item.kind) {
    case DownloadKind::Json: {
        QJsonParseError error;
        item.json = QJsonDocument::fromJson(item.data, &error);
        if (error.error != QJsonParseError::NoError) {
            fail(item.name, QStringLiteral("reply is not JSON"));
            return;
        }
        break;
    }
    case DownloadKind::Movie: {
        item.state = ItemState::Decoding;
        Item *p = &item;
        // The body is moved out, so bytes() returns nothing for a movie and the queue does not
        // keep the encoded data beside the decoded result.
        const QByteArray data = std::exchange(item.data, {});
        // Decoding runs on a worker; the result comes back to this thread by the event loop.
        movie::MovieLoader::loadAsync(
            data, this,
            [this, p](movie::LoadResult result) {
                // The queue may have failed or been disposed while the worker was decoding; the
                // late result is then dropped.
                if (m_state != State::Running || p->state != ItemState::Decoding)
                    return;
                if (!result.ok()) {
                    fail(p->name, QStringLiteral("movie does not decode: ") + result.error);
                    return;
                }
                p->movie = std::move(result.movie);
                finishItem(*p);
            },
            m_movieLimits, m_pool);
        // The next transfer needn't wait for the decoding, since the connection is already free.
        startNext();
        updateProgress();
        return;
    }
    case DownloadKind::Text:
    case DownloadKind::Binary:
        break;
    }
    // Comes before finishItem(), whose signals may lead a handler to delete the queue.
    startNext();
    finishItem(item);
}

void DownloadQueue::finishItem(Item &item)
{
    item.state = ItemState::Done;
    ++m_done;
    const bool last = m_done == int(m_items.size());
    // The state changes before any signal goes out, so handlers of the last item already find the
    // queue completed.
    if (last)
        m_state = State::Completed;
    // Handlers run directly inside these emits and may delete the queue; the guard is tested after
    // each one before a member is touched.
    QPointer<DownloadQueue> self(this);
    updateProgress();
    if (!self)
        return;
    emit itemLoaded(item.name);
    if (!self)
        return;
    // Tested again because a handler may have called dispose() meanwhile.
    if (last && m_state == State::Completed) {
        log(QStringLiteral("%1: done").arg(m_name));
        report([this] { emit completed(); });
    }
}

void DownloadQueue::fail(const QString &itemName, const QString &reason)
{
    // Only the first failure counts. It also makes late calls harmless after completion or
    // dispose.
    if (m_state != State::Running)
        return;
    m_state = State::Failed;
    const int i = m_index.value(itemName, -1);
    // A refused address leaves the item's URL empty; the log line then carries no address and is
    // trimmed.
    const QString where = i >= 0 && m_items[i]->url.isValid() && !m_items[i]->url.isEmpty()
                              ? SafeUrl::forLog(m_items[i]->url)
                              : QString();
    log(QStringLiteral("%1: %2 failed (%3) %4").arg(m_name, itemName, reason, where).trimmed());
    stopTransfers();
    report([this, itemName, reason] { emit failed(itemName, reason); });
}

// Final from any state and without a signal. The stored results are released, but a movie that a
// caller still shares stays alive.
void DownloadQueue::dispose()
{
    if (m_state == State::Disposed)
        return;
    m_state = State::Disposed;
    stopTransfers();
    for (auto &item : m_items) {
        item->data.clear();
        item->json = {};
        item->movie.reset();
    }
}

void DownloadQueue::stopTransfers()
{
    for (auto &item : m_items) {
        if (item->deadline)
            item->deadline->stop();
        if (QNetworkReply *reply = item->reply) {
            item->reply = nullptr;
            // abort() emits finished at once. Without the disconnect, onFinished() would run in
            // the middle of this loop and report the queue's own abort as a time-out.
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    m_active = 0;
}

void DownloadQueue::updateProgress()
{
    const int n = int(m_items.size());
    bool allKnown = true;
    qint64 received = 0;
    qint64 total = 0;
    for (const auto &item : m_items) {
        // One unknown size makes a byte ratio meaningless, so the share of finished items is used:
        // 1 of 4 done gives 0.25. With all sizes known, 300 of 1000 bytes give 0.3.
        if (item->total < 0) {
            allKnown = false;
            break;
        }
        total += item->total;
        received += qMin(item->received, item->total);
    }
    double value = n == 0 ? 1.0 : allKnown && total > 0 ? double(received) / double(total) : double(m_done) / n;
    // Only completion shows the whole bar: bytes may all be in while a movie still decodes.
    if (m_done < n)
        value = qMin(value, 0.99);
    // The bar never moves back. If counting items gave 0.5 and the byte ratio then starts at 0.3,
    // nothing is emitted until it passes 0.5.
    if (value <= m_progress)
        return;
    m_progress = value;
    emit progressChanged(m_progress);
}

void DownloadQueue::report(std::function<void()> emitter)
{
    // Queued, so the final signal arrives after the current call has returned, and a handler may
    // delete the queue without code below it on the stack going on. With the queue as context, the
    // call is dropped if the queue is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, emitter = std::move(emitter)] {
            // A dispose between the event and its report keeps the report back.
            if (m_state != State::Disposed)
                emitter();
        },
        Qt::QueuedConnection);
}

const DownloadQueue::Item *DownloadQueue::find(const QString &name) const
{
    const int i = m_index.value(name, -1);
    // Unknown names and disposed queues give null, as do unfinished items. After a failure, items
    // that were already done can still be read.
    if (i < 0 || m_state == State::Disposed)
        return nullptr;
    const Item *item = m_items[i].get();
    return item->state == ItemState::Done ? item : nullptr;
}

QByteArray DownloadQueue::bytes(const QString &name) const
{
    const Item *item = find(name);
    return item ? item->data : QByteArray();
}

QByteArray DownloadQueue::takeBytes(const QString &name)
{
    if (!find(name))
        return {};
    // The item stays done with an empty body, so a second call, or bytes() and text() afterwards,
    // returns nothing. Parsed JSON is stored separately and is unaffected.
    return std::exchange(m_items[m_index.value(name)]->data, QByteArray());
}

QString DownloadQueue::text(const QString &name) const
{
    // Decodes on each call and doesn't look at the item's kind; an item that isn't ready gives an
    // empty string.
    return QString::fromUtf8(bytes(name));
}

QJsonDocument DownloadQueue::json(const QString &name) const
{
    const Item *item = find(name);
    return item ? item->json : QJsonDocument();
}

std::shared_ptr<const movie::Movie> DownloadQueue::movie(const QString &name) const
{
    const Item *item = find(name);
    return item ? item->movie : nullptr;
}

QNetworkAccessManager *DownloadQueue::network()
{
    // The shared manager is fetched on first use, and only if none is set yet.
    if (!m_network)
        m_network = sharedNetwork();
    return m_network;
}

} // namespace zeq::platform
