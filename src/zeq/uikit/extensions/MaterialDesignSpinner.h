#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPropertyAnimation;
class QParallelAnimationGroup;

namespace zeq {

// The animated loading ring: an arc that grows and shrinks while the whole ring turns. It turns only while
// it is shown (in a window, itself and its ancestors visible): a hidden ring asks for no frames.
class MaterialDesignSpinner : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(double maskRotation READ maskRotation WRITE setMaskRotation)
    Q_PROPERTY(double containerRotation READ containerRotation WRITE setContainerRotation)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int POLYGON_SIDES = 4;
    // Seconds for one growth, one shrink or one container turn, so a full grow-and-shrink cycle
    // takes 3.6 seconds.
    static constexpr double ANIMATION_SPEED = 1.8;
    // Fractions of a full turn: 0.1 is 36 degrees and 0.775 is 279.
    static constexpr double MIN_VALUE = 0.1;
    static constexpr double MAX_VALUE = 0.775;
    static constexpr double SIZE = 32; // points

    explicit MaterialDesignSpinner(QQuickItem *parent = nullptr);
    ~MaterialDesignSpinner() override;

    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] double value() const { return m_value; }
    // The range is not checked, and a running value tween overwrites whatever is set here.
    void setValue(double value);
    [[nodiscard]] double maskRotation() const { return m_maskRotation; }
    void setMaskRotation(double r);
    [[nodiscard]] double containerRotation() const { return m_containerRotation; }
    void setContainerRotation(double r);
    [[nodiscard]] bool running() const { return m_running; }
    // How many times the wedge was rebuilt (a write of the same value does not).
    [[nodiscard]] int wedgeRedraws() const { return m_wedgeRedraws; }

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void valueChanged();
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    // Starts or stops the animations as the ring is shown or not.
    void updateRunning();
    void startAnimations();
    void arcStep();
    void reset();

    QColor m_color = QColor(0xFF, 0xFF, 0xFF);
    double m_value = MIN_VALUE;
    double m_maskRotation = 0;
    double m_containerRotation = 0;
    bool m_running = false;
    // Starts true so that the first paint builds the wedge.
    bool m_wedgeDirty = true;
    int m_wedgeRedraws = 0;
    QPolygonF m_wedge;
    // The three animations are created in the constructor as children of this item, which deletes
    // them.
    QPropertyAnimation *m_valueTween = nullptr;
    QPropertyAnimation *m_maskTween = nullptr;
    QPropertyAnimation *m_spin = nullptr;
};

} // namespace zeq
