/*
 * Fills the table from which SolutionViewer::create() picks a viewer by kind; until this has run,
 * create() returns null for these kinds.
 */
#include "MediaViewers.h"

#include "JynImageLoader.h"
#include "JynSWF.h"
#include "app/lessons/JynVelmorVideoPlayer.h"
#include "NativeVideoPlayer.h"

namespace zeq {

// Running it again replaces the four entries, including a factory registered for the same kind in
// the meantime.
void MediaViewers::registerKinds()
{
    SolutionViewer::registerKind(QStringLiteral("velmor"),
                                 [](QObject *parent) { return new JynVelmorVideoPlayer(parent); });
    SolutionViewer::registerKind(QStringLiteral("swf"), [](QObject *parent) { return new JynSWF(parent); });
    SolutionViewer::registerKind(QStringLiteral("image"),
                                 [](QObject *parent) { return new JynImageLoader(parent); });
    SolutionViewer::registerKind(QStringLiteral("video"),
                                 [](QObject *parent) { return new NativeVideoPlayer(parent); });
}

} // namespace zeq
