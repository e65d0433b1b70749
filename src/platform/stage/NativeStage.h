#pragma once

#include <QImage>
#include <QObject>
#include <QString>

class QWindow;

namespace zeq::platform {

// The native stage under the GPU layer: its orientation, the auto-orientation switch, and the
// launch image shown on it while the app starts. On a desktop the device orientation is driven by
// simulateDeviceOrientation(); on phones by the screen's reports.
class NativeStage : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool autoOrients READ autoOrients WRITE setAutoOrients NOTIFY autoOrientsChanged)
    Q_PROPERTY(QString orientation READ orientation NOTIFY orientationChange)
    Q_PROPERTY(QImage launchImage READ launchImage NOTIFY launchImageChanged)
public:
    static inline const QString Default = QStringLiteral("default");
    static inline const QString RotatedLeft = QStringLiteral("rotatedLeft");
    static inline const QString RotatedRight = QStringLiteral("rotatedRight");
    static inline const QString UpsideDown = QStringLiteral("upsideDown");

    [[nodiscard]] static NativeStage &instance();

    [[nodiscard]] bool autoOrients() const { return m_autoOrients; }
    void setAutoOrients(bool on);
    [[nodiscard]] QString orientation() const { return m_orientation; }
    // Asks the stage to turn; the change is reported through the orientation signals once it has turned.
    void setOrientation(const QString &orientation);

    [[nodiscard]] QImage launchImage() const { return m_launchImage; }
    void showLaunchImage(const QImage &image);
    void removeLaunchImage();

    // The device was turned: followed only while auto-orientation is on.
    void simulateDeviceOrientation(const QString &orientation);

signals:
    void autoOrientsChanged();
    void orientationChanging(const QString &to);
    void orientationChange();
    void launchImageChanged();

private:
    NativeStage() = default;
    void turnTo(const QString &orientation);

    bool m_autoOrients = true;
    QString m_orientation = Default;
    QImage m_launchImage;
};

} // namespace zeq::platform
