#include "AudioTrack.h"

#include "plugins/FeaturePlugins.h"
#include "system/PoolTask.h"

#include <QFuture>
#include <QMutex>

namespace zeq::platform {

// The key functions of both interfaces live here, in the app, so that the plugin and the app share one
// type identity and one meta-object.
AudioTrack::AudioTrack(QObject *parent) : QObject(parent) {}
AudioTrack::~AudioTrack() = default;
AudioTrackMaker::~AudioTrackMaker() = default;

namespace {

const QString kPlugin = QStringLiteral("multimedia");

QMutex warmUpLock;
QFuture<void> warmUpDone; // guarded by warmUpLock

AudioTrackMaker *findMaker()
{
    return FeaturePlugins::find<AudioTrackMaker>(kPlugin);
}

// The warm-up started, if any (finished or not).
QFuture<void> startedWarmUp()
{
    QMutexLocker lock(&warmUpLock);
    return warmUpDone;
}

} // namespace

void AudioTrack::warmUpInBackground()
{
    QMutexLocker lock(&warmUpLock);
    if (warmUpDone.isValid() || FeaturePlugins::loaded(kPlugin))
        return;
    warmUpDone = runOnPool([] {
        if (AudioTrackMaker *maker = findMaker())
            maker->warmUp();
    });
}

void AudioTrack::whenWarm(QObject *context, std::function<void()> then)
{
    QFuture<void> warming = startedWarmUp();
    if (!warming.isValid() || warming.isFinished()) {
        QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
        return;
    }
    static_cast<void>(warming.then(context, std::move(then)));
}

AudioTrack *AudioTrack::create(QObject *parent)
{
    startedWarmUp().waitForFinished();
    AudioTrackMaker *maker = findMaker();
    return maker ? maker->makeTrack(parent) : nullptr;
}

} // namespace zeq::platform

// In this object file, so that whatever links the interface links its meta-object with it.
#include "moc_AudioTrack.cpp"
