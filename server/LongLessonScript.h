#pragma once

#include <QByteArray>

namespace zeq::server {

// A drawn-lesson script that keeps drawing for `seconds`: a command every few seconds over two boards, each
// kind of command more than once, coordinates partly with decimal commas. Long enough to seek in.
[[nodiscard]] QByteArray longLessonScript(int seconds);

} // namespace zeq::server
