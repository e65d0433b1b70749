#pragma once

#include <QString>

namespace zeq {

// SHA-256 over the UTF-8 bytes of the typed password, as 64 lower-case hex characters: the only form in
// which a password is sent, held or saved. Every screen that takes a password uses this.
[[nodiscard]] QString passwordDigest(const QString &typed);

} // namespace zeq
