#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace zeq::platform {

// Facts about the device as the runtime reports them, each overridable by an environment variable
// (ZEQ_OS, ZEQ_MANUFACTURER, ZEQ_SCREEN=WxH, ZEQ_DPI, ZEQ_SYSTEM_VERSION) and by tests, so the
// phone code paths run on a desktop.
struct DeviceFacts {
    QString os;            // lower case: "linux", "android", "ios", ...
    QString manufacturer;  // free text; on iOS it contains "iOS"
    QSize screen;          // screen size in physical pixels
    double dpi = 0;        // screen density, dots per inch
    QString systemVersion; // free text
};

class DeviceInfo {
public:
    // The facts in force: the test override if set, else the runtime's with environment overrides.
    [[nodiscard]] static const DeviceFacts &facts();
    [[nodiscard]] static QString os() { return facts().os; }
    [[nodiscard]] static QString manufacturer() { return facts().manufacturer; }
    [[nodiscard]] static QSize screen() { return facts().screen; }
    [[nodiscard]] static double dpi() { return facts().dpi; }
    [[nodiscard]] static QString systemVersion() { return facts().systemVersion; }

    // What the runtime reports, before overrides.
    [[nodiscard]] static DeviceFacts runtimeFacts();
    // Applies the ZEQ_* environment variables to the facts.
    [[nodiscard]] static DeviceFacts withEnvironment(DeviceFacts facts);
    [[nodiscard]] static std::optional<QSize> parseSize(const QString &text);

    // Test hooks.
    static void setFacts(const DeviceFacts &facts);
    static void resetFacts();
};

} // namespace zeq::platform
