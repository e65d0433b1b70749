#pragma once

#include <QStringList>

#include "LessonPackage.h"
#include "QuestionBank.h"

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace zeq::server {

// Writes the seeded media files (question movies, solutions, pictures, the lesson package, sound and video)
// into the media folder. Each writer leaves an existing file alone, so a restart only fills in what is
// missing.
class MediaGenerator {
public:
    explicit MediaGenerator(std::filesystem::path root);

    // A question movie as SVG and as PNG: "questions/q<ID>.svg" and ".png".
    void questionMovie(int questionId, int number, const BankQuestion &question, int optionCount);
    // A worked solution as SVG ("swf" kind) and PNG ("image" kind).
    void solutionMovie(const QString &svgPath, const QString &pngPath, const BankQuestion &question);
    // A picture with a title and a line of text, such as a row cover or a summary sheet.
    void picture(const QString &path, int width, int height, const QString &title, const QString &line,
                 const QString &color);
    // A background board of the drawn lesson (SVG), ruled by `style` ("grid" or "lines").
    void lessonBoard(const QString &path, const QString &title, const QString &style);
    // The scrambled lesson file for the demo script.
    void lessonFile(const QString &path, CryptKey key);
    // The lesson's sound: a tone from sox when it is installed, otherwise silence written by us.
    void sound(const QString &path, int seconds);
    // A short Motion-JPEG AVI clip with a moving mark and a seconds counter.
    void video(const QString &path, const QString &title, int seconds);

    [[nodiscard]] const std::filesystem::path &root() const { return m_root; }

private:
    [[nodiscard]] std::filesystem::path target(const QString &relative) const;
    [[nodiscard]] bool exists(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;

    std::filesystem::path m_root;
};

// Renders an SVG document to PNG bytes at its own size.
[[nodiscard]] QByteArray renderSvgToPng(const QByteArray &svg);

// Breaks a text into lines of at most `width` characters at blanks (picture and movie pages).
QStringList wrapped(const QString &text, int width);

} // namespace zeq::server
