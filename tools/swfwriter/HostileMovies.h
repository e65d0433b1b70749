#pragma once

#include <QByteArray>

// Small movies whose drawing is costly by construction, shared by the tests (which check that the cost stays
// bounded) and the benchmarks (which time it).
namespace zeq::swf::writer {

// 400 copies of one stage-sized square, each with a 255-pixel, 15-pass blur: about 1 KB compressed.
[[nodiscard]] QByteArray manyBlurMovie(int copies = 400);

// One 1,000-edge shape placed `copies` times in a sprite that is placed `sprites` times: 24 million edges to
// draw from about 2.3 KB, while every per-object limit holds.
[[nodiscard]] QByteArray amplifiedEdgesMovie(int copies = 400, int sprites = 60);

} // namespace zeq::swf::writer

// Older callers name the writer zeq::swf::test.
namespace zeq::swf {
namespace test = writer;
}
