#pragma once

#include <QByteArray>

namespace zeq::server {

// A valid MPEG-1 Layer III stream of silence (mono, 44.1 kHz, 128 kbit/s), for machines without an encoder.
[[nodiscard]] QByteArray silentMp3(double seconds);

} // namespace zeq::server
