#include "AudioTrack.h"

#include "plugins/FeaturePlugins.h"

namespace zeq::platform {

// The key functions of both interfaces live here, in the app, so that the plugin and the app share one
// type identity and one meta-object.
AudioTrack::AudioTrack(QObject *parent) : QObject(parent) {}
AudioTrack::~AudioTrack() = default;
AudioTrackMaker::~AudioTrackMaker() = default;

AudioTrack *AudioTrack::create(QObject *parent)
{
    AudioTrackMaker *maker = FeaturePlugins::find<AudioTrackMaker>(QStringLiteral("multimedia"));
    return maker ? maker->makeTrack(parent) : nullptr;
}

} // namespace zeq::platform

// In this object file, so that whatever links the interface links its meta-object with it.
#include "moc_AudioTrack.cpp"
