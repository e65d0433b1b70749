#pragma once

#include "movie/Movie.h"

#include <QPainter>

// A background movie for the tests: one filled rectangle on a declared stage.
class TestMovie : public zeq::movie::Movie {
public:
    TestMovie(QRectF rect, QColor color, QSizeF stage = {100, 100})
        : m_rect(rect), m_color(color), m_stage(stage)
    {
    }
    [[nodiscard]] QSizeF stageSize() const override { return m_stage; }
    [[nodiscard]] QRectF bounds() const override { return m_rect; }
    void paint(QPainter &painter) const override { painter.fillRect(m_rect, m_color); }

private:
    QRectF m_rect;
    QColor m_color;
    QSizeF m_stage;
};
