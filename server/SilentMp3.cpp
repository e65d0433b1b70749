#include "SilentMp3.h"

#include <cmath>

namespace zeq::server {

QByteArray silentMp3(double seconds)
{
    // Header: sync, MPEG-1, Layer III, no CRC; 128 kbit/s, 44.1 kHz, no padding; mono, original.
    // A frame of 1152 samples is 144 * 128000 / 44100 = 417 bytes; all-zero side info and data decode to
    // silence.
    constexpr int kFrameBytes = 417;
    constexpr double kFrameSeconds = 1152.0 / 44100.0;
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds / kFrameSeconds)));
    QByteArray frame(kFrameBytes, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x90);
    frame[3] = static_cast<char>(0xC4);
    QByteArray out;
    out.reserve(frames * kFrameBytes);
    for (int i = 0; i < frames; ++i)
        out.append(frame);
    return out;
}

} // namespace zeq::server
