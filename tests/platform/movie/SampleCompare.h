#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Reading the reference samples (../shared/swf-samples/<name>/) and comparing renders with their pictures.
namespace zeq::movie::test {

struct SampleInfo {
    QString name;
    QString dir;
    QSize viewport;      // from viewport_dimensions, or invalid
    bool lowQuality = false;
    QString reference;   // output.expected.png
};

struct CompareResult {
    qint64 total = 0;
    qint64 differing = 0;  // pixels whose largest RGB channel difference exceeds the tolerance
    [[nodiscard]] double fraction() const { return total ? double(differing) / double(total) : 1.0; }
};

[[nodiscard]] SampleInfo readSample(const QString &dir);
// Both images are composited over `background` first; pixels outside the common area count as differing.
[[nodiscard]] CompareResult compareImages(const QImage &a, const QImage &b, int tolerance, QColor background,
                                          QImage *diff = nullptr);

} // namespace zeq::movie::test
