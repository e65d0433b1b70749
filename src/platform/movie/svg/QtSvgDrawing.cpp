// The QtSvg side of SvgMovie, as a feature plugin: the app maps Qt Svg only once it draws its first SVG.
#include "SvgDrawing.h"

#include <QObject>
#include <QSvgRenderer>

namespace zeq::movie {

namespace {

class QtSvgDrawing final : public SvgDrawing {
public:
    bool load(const QByteArray &document)
    {
        if (!m_renderer.load(document) || !m_renderer.isValid())
            return false;
        m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        return true;
    }
    [[nodiscard]] QSizeF defaultSize() const override { return m_renderer.defaultSize(); }
    [[nodiscard]] QRectF viewBox() const override { return m_renderer.viewBoxF(); }
    void render(QPainter &painter, const QRectF &target) override { m_renderer.render(&painter, target); }

private:
    QSvgRenderer m_renderer;
};

class SvgEntry : public QObject, public SvgDrawingMaker {
public:
    [[nodiscard]] std::unique_ptr<SvgDrawing> make(const QByteArray &document) const override
    {
        auto drawing = std::make_unique<QtSvgDrawing>();
        if (!drawing->load(document))
            return nullptr;
        return drawing;
    }
};

} // namespace

} // namespace zeq::movie

extern "C" Q_DECL_EXPORT QObject *zeq_feature_svg()
{
    static zeq::movie::SvgEntry entry;
    return &entry;
}
