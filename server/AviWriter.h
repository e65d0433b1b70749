#pragma once

#include <QByteArray>

#include <vector>

namespace zeq::server {

// Packs JPEG pictures into a Motion-JPEG AVI file (one video stream, every frame a key frame), a form that
// the stock demuxer and JPEG decoder of common media stacks play without any extra encoder.
[[nodiscard]] QByteArray mjpegAvi(const std::vector<QByteArray> &jpegFrames, int width, int height, int fps);

} // namespace zeq::server
