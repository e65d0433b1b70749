#pragma once

#include "Movie.h"

#include <QImage>
#include <QSize>

namespace zeq::movie {

struct RenderOptions {
    bool antialias = true;       // smooth edges ("high" quality); false draws like "low"
    bool smoothBitmaps = true;   // bilinear bitmaps where the movie allows smoothing
    bool withBackground = true;  // fill with backgroundColor() first
};

// Renders the movie at `scale` stage pixels per image pixel; the image covers the stage.
[[nodiscard]] QImage renderScaled(const Movie &movie, double scale, const RenderOptions &options = {});
// Renders the movie fitted into `viewport`, proportions kept, centred; the background fills the viewport.
[[nodiscard]] QImage renderFitted(const Movie &movie, QSize viewport, const RenderOptions &options = {});
// Renders into an image of `size` with an explicit stage-to-image transform.
[[nodiscard]] QImage renderWithTransform(const Movie &movie, QSize size, const QTransform &stageToImage,
                                         const RenderOptions &options = {});

} // namespace zeq::movie
