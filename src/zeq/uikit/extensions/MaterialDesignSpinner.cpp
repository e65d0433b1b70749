/*
 * Draws a ring of which only a wedge shows, and animates that wedge. Being shown or hidden arrives
 * through itemChange, which starts or resets three tweens. The value tween's end calls arcStep
 * again, so growing and shrinking alternate while m_running holds, and a third tween turns the
 * whole item. The tweens write through the property setters, which ask for a repaint; paint then
 * combines the wedge with both rotations. Angles are kept in radians and become degrees only for
 * painting.
 */
#include "MaterialDesignSpinner.h"

#include "uikit/Utils.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace zeq {

namespace {
// The shared ring, drawn once at three times its point size.
const QImage &ringImage()
{
    // Drawn white at 96 by 96 pixels (32 * 3), since tinting multiplies and white takes on the
    // colour exactly. The inset of 9.6 equals the pen width, so the outer half of the stroke, 4.8,
    // stays inside the image.
    static const QImage ring = [] {
        const int px = int(MaterialDesignSpinner::SIZE * 3);
        QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white, px * 0.1);
        p.setPen(pen);
        const double inset = px * 0.1;
        p.drawEllipse(QRectF(inset, inset, px - 2 * inset, px - 2 * inset));
        return image;
    }();
    return ring;
}
} // namespace

MaterialDesignSpinner::MaterialDesignSpinner(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    (void)ringImage();
    setImplicitSize(SIZE, SIZE);
    setAntialiasing(true);
    m_valueTween = new QPropertyAnimation(this, "value", this);
    m_maskTween = new QPropertyAnimation(this, "maskRotation", this);
    m_spin = new QPropertyAnimation(this, "containerRotation", this);
    for (auto *a : {m_valueTween, m_maskTween}) {
        a->setDuration(int(ANIMATION_SPEED * 1000));
        a->setEasingCurve(QEasingCurve::InOutCubic);
    }
    connect(m_valueTween, &QPropertyAnimation::finished, this, &MaterialDesignSpinner::arcStep);
    m_spin->setDuration(int(ANIMATION_SPEED * 1000));
    m_spin->setStartValue(0.0);
    // A full turn ends where it began, so the endless loop shows no jump.
    m_spin->setEndValue(2 * M_PI);
    m_spin->setLoopCount(-1);
}

MaterialDesignSpinner::~MaterialDesignSpinner() = default;

void MaterialDesignSpinner::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void MaterialDesignSpinner::setValue(double value)
{
    if (m_value == value)
        return;
    m_value = value;
    m_wedgeDirty = true;
    emit valueChanged();
    update();
}

void MaterialDesignSpinner::setMaskRotation(double r)
{
    m_maskRotation = r;
    update();
}

void MaterialDesignSpinner::setContainerRotation(double r)
{
    m_containerRotation = r;
    update();
}

void MaterialDesignSpinner::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    // The visibility change comes for the ring itself and for each of its ancestors' changes.
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateRunning();
}

void MaterialDesignSpinner::updateRunning()
{
    if (window() && isVisible())
        startAnimations();
    else
        reset();
}

void MaterialDesignSpinner::startAnimations()
{
    if (m_running)
        return;
    // Set before arcStep, which returns at once while this is false.
    m_running = true;
    emit runningChanged();
    arcStep();
    m_spin->start();
}

void MaterialDesignSpinner::arcStep()
{
    if (!m_running)
        return;
    // From 0.1 the arc grows to 0.775 while the mask makes half a turn; from 0.775 it shrinks to
    // 0.1 during a full turn. A value in between, such as 0.5, shrinks first.
    const double target = m_value > MIN_VALUE ? MIN_VALUE : MAX_VALUE;
    // Reuses the same two tweens for every step.
    m_valueTween->stop();
    m_valueTween->setStartValue(m_value);
    m_valueTween->setEndValue(target);
    m_maskTween->stop();
    m_maskTween->setStartValue(m_maskRotation);
    m_maskTween->setEndValue(m_maskRotation + (target == MIN_VALUE ? 2 * M_PI : M_PI));
    m_maskTween->start();
    m_valueTween->start();
}

void MaterialDesignSpinner::reset()
{
    const bool wasRunning = m_running;
    // Cleared first, so an arcStep call from here on does nothing. The value goes back to the
    // minimum so that the next start begins by growing.
    m_running = false;
    m_valueTween->stop();
    m_maskTween->stop();
    m_spin->stop();
    setValue(MIN_VALUE);
    m_maskRotation = 0;
    m_containerRotation = 0;
    if (wasRunning)
        emit runningChanged();
}

void MaterialDesignSpinner::paint(QPainter *painter)
{
    const double r = std::min(width(), height()) / 2;
    if (r <= 0)
        return;
    if (m_wedgeDirty) {
        m_wedge = Utils::spinnerWedge(m_value, r);
        m_wedgeDirty = false;
        ++m_wedgeRedraws;
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Rotation works about the origin, so the centre is moved there and back.
    painter->translate(r, r);
    painter->rotate(m_containerRotation * 180 / M_PI);
    painter->translate(-r, -r);
    // Only the part of the ring under the wedge (turned by the mask rotation) shows.
    QTransform mask;
    mask.translate(r, r);
    mask.rotate(m_maskRotation * 180 / M_PI);
    mask.translate(-r, -r);
    QPainterPath clip;
    clip.addPolygon(mask.map(m_wedge));
    clip.closeSubpath();
    // The clip is set in already rotated coordinates, so the visible arc turns by the sum of both
    // angles.
    painter->setClipPath(clip);
    QImage ring = ringImage();
    // White needs no tint; for other colours the alpha byte is dropped, leaving 0xRRGGBB.
    if (m_color != Qt::white)
        ring = Utils::changeImageColor(ring, m_color.rgb() & 0xFFFFFF);
    painter->drawImage(QRectF(0, 0, 2 * r, 2 * r), ring);
}

} // namespace zeq
