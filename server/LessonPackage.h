#pragma once

#include <QByteArray>

#include <optional>

namespace zeq::server {

// The two removal positions, as the key request returns them ("p1|p2").
struct CryptKey {
    int first = 0;
    int second = 0;
};

// The drawn-lesson script of the seeded lesson: an XML document of timed drawing commands.
[[nodiscard]] QByteArray demoLessonScript();

// The lesson file for a script: its Base64 text with one filler character put in at each key position, so
// that removing the character at `first` and then, in the shortened text, the one at `second` gives the
// Base64 back. Nothing when the positions do not fit the text.
[[nodiscard]] std::optional<QByteArray> scrambleLesson(const QByteArray &script, CryptKey key);

// The reverse, done as the app does it: two removals, then standard Base64. Nothing when it does not decode.
[[nodiscard]] std::optional<QByteArray> unscrambleLesson(const QByteArray &lessonFile, CryptKey key);

} // namespace zeq::server
