/*
 * Collects the device facts once and keeps them in one cache. On first use facts() takes the
 * runtime values, lays the environment variables over them and stores the result; setFacts() fills
 * the same cache, so its values win over both.
 */
#include "DeviceInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace zeq::platform {

namespace {
std::optional<DeviceFacts> &cached()
{
    static std::optional<DeviceFacts> facts;
    return facts;
}

QString runtimeOs()
{
#if defined(Q_OS_ANDROID)
    return QStringLiteral("android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("ios");
#else
    return QSysInfo::kernelType().toLower();
#endif
}

QString runtimeManufacturer()
{
#if defined(Q_OS_ANDROID)
    return QStringLiteral("Android ") + QSysInfo::prettyProductName();
#elif defined(Q_OS_IOS)
    return QStringLiteral("Apple iOS");
#else
    return QSysInfo::prettyProductName();
#endif
}
} // namespace

std::optional<QSize> DeviceInfo::parseSize(const QString &text)
{
    // Exactly two parts are needed: "1080x1920" gives 1080 and 1920, while "1080X1920" gives one
    // part, "1x2x3" gives three, and both are refused.
    const auto parts = text.trimmed().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0)
        return std::nullopt;
    return QSize(w, h);
}

DeviceFacts DeviceInfo::runtimeFacts()
{
    DeviceFacts f;
    f.os = runtimeOs();
    f.manufacturer = runtimeManufacturer();
    f.systemVersion = QSysInfo::productVersion();
    // Without a QGuiApplication there is no screen to ask, so screen stays an invalid size and dpi
    // stays 0.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // Qt counts in device-independent pixels, so size and density are both multiplied:
            // 400x800 at ratio 2.5 becomes 1000x2000.
            f.screen = (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
            f.dpi = screen->physicalDotsPerInch() * screen->devicePixelRatio();
        }
    }
    return f;
}

DeviceFacts DeviceInfo::withEnvironment(DeviceFacts f)
{
    auto env = [](const char *name) { return qEnvironmentVariable(name); };
    if (const QString v = env("ZEQ_OS"); !v.isEmpty())
        f.os = v.toLower();
    if (const QString v = env("ZEQ_MANUFACTURER"); !v.isEmpty())
        f.manufacturer = v;
    if (const auto size = parseSize(env("ZEQ_SCREEN")))
        f.screen = *size;
    if (const QString v = env("ZEQ_DPI"); !v.isEmpty()) {
        bool ok = false;
        const double dpi = v.toDouble(&ok);
        // Text that is no number, or a value of zero or less, keeps the density found before.
        if (ok && dpi > 0)
            f.dpi = dpi;
    }
    if (const QString v = env("ZEQ_SYSTEM_VERSION"); !v.isEmpty())
        f.systemVersion = v;
    return f;
}

// The reference points into the cache, and resetFacts() destroys what it refers to; copy the facts
// to keep them longer.
const DeviceFacts &DeviceInfo::facts()
{
    auto &facts = cached();
    if (!facts)
        facts = withEnvironment(runtimeFacts());
    return *facts;
}

void DeviceInfo::setFacts(const DeviceFacts &facts)
{
    cached() = facts;
}

void DeviceInfo::resetFacts()
{
    cached().reset();
}

} // namespace zeq::platform
