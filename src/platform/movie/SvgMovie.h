#pragma once

#include "Movie.h"
#include "MovieLimits.h"

#include <QMutex>

#include <memory>

namespace zeq::movie {

class SvgDrawing;

// An SVG drawn through QtSvg (the feature plugin "svg", see SvgDrawing.h). References to anything outside the
// document are removed before QtSvg sees it.
class SvgMovie final : public Movie {
public:
    ~SvgMovie() override;
    // Returns null and sets error when the data is not a usable SVG.
    static std::unique_ptr<SvgMovie> load(const QByteArray &data, const MovieLimits &limits, QString &error);
    // The document with external references (non-data image links, hrefs outside it, scripts) removed.
    [[nodiscard]] static QByteArray sanitize(const QByteArray &data, QString &error);

    [[nodiscard]] QSizeF stageSize() const override { return m_stage.size(); }
    [[nodiscard]] QRectF bounds() const override { return QRectF(QPointF(0, 0), m_stage.size()); }
    void paint(QPainter &painter) const override;
    [[nodiscard]] Format format() const override { return Format::Svg; }

private:
    SvgMovie() = default;
    std::unique_ptr<SvgDrawing> m_drawing;
    QRectF m_stage;
    mutable QMutex m_mutex;  // QtSvg keeps drawing state: one paint at a time
};

} // namespace zeq::movie
