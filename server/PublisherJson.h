#pragma once

#include <QByteArray>
#include <QString>

namespace zeq::server {

// The publisher.json that points an app at this server, with lesson videos, the companion app and web exams
// on.
[[nodiscard]] QByteArray publisherJson(const QString &publicBase, const QString &prefix);

} // namespace zeq::server
