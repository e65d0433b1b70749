/*
 * Computes the theme's values that depend on the device and builds text formats. The status bar
 * padding takes a pixel height from the system version, model and density, then divides it by the
 * content scale factor to get points. The pixel height is cached in file-level state, while the
 * full-screen flag and content scale can be overridden there; an empty optional means not cached
 * or not overridden. Fonts are registered separately and need a running QGuiApplication.
 */
#include "ZEQBaseTheme.h"

#include "device/AppPaths.h"
#include "device/DeviceInfo.h"
#include "tools/Logger.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace zeq {

namespace {
std::optional<double> g_statusBarPixels;
std::optional<bool> g_fullScreen;

// The override wins; otherwise the first top-level window decides, and having no window counts as
// not full screen.
bool windowFullScreen()
{
    if (g_fullScreen)
        return *g_fullScreen;
    const auto windows = QGuiApplication::topLevelWindows();
    return !windows.isEmpty() && windows.first()->windowState() == Qt::WindowFullScreen;
}

// The density buckets: 168 dpi -> 1, 326 -> 2, 401 -> 3; a density between two goes to the nearest.
double bucketScale(double dpi)
{
    const double buckets[][2] = {{168, 1}, {326, 2}, {401, 3}};
    double best = 1, distance = 1e9;
    for (const auto &b : buckets) {
        // The strict comparison gives a tie to the lower bucket: 247 dpi is 79 from both 168 and
        // 326 and yields 1, while 250 yields 2.
        if (std::abs(dpi - b[0]) < distance) {
            distance = std::abs(dpi - b[0]);
            best = b[1];
        }
    }
    return best;
}
} // namespace

std::optional<int> ZEQBaseTheme::fontSize(const QString &sizeName)
{
    static const QHash<QString, int> sizes = {{FONT_SIZE_XSMALL, 10},
                                              {FONT_SIZE_SMALL, 12},
                                              {FONT_SIZE_REGULAR, 14},
                                              {FONT_SIZE_LARGE, 16},
                                              {FONT_SIZE_XLARGE, 20}};
    const auto it = sizes.find(sizeName);
    if (it == sizes.end())
        return std::nullopt;
    return *it;
}

TextFormat ZEQBaseTheme::createTextFormat(quint32 color, const QString &size, const QString &horizontalAlign,
                                          const QString &verticalAlign, bool bold)
{
    TextFormat format;
    format.font = QFont(FONT_NAME);
    // An unknown size name is not an error: the font keeps its default size.
    if (const auto points = fontSize(size))
        format.font.setPixelSize(*points); // points of the stage: one point is one device-independent pixel
    format.font.setBold(bold);
    format.color = QColor::fromRgb(color & 0xFFFFFF);
    format.horizontalAlign = horizontalAlign;
    format.verticalAlign = verticalAlign;
    format.bold = bold;
    return format;
}

double ZEQBaseTheme::statusBarPaddingFor(const QString &systemText, bool fullScreen, double dpi,
                                         double contentScaleFactor)
{
    QString prefix;
    if (systemText.contains(QLatin1String("iOS ")))
        prefix = QStringLiteral("iOS ");
    else if (systemText.contains(QLatin1String("iPhone OS ")))
        prefix = QStringLiteral("iPhone OS ");
    else
        return 0;
    // The major version is the text between the prefix and the first dot: "iOS 13.3" gives "13".
    // Without a dot after the prefix the whole rest is taken, so "iOS 9" still works, but other
    // text after the number fails the conversion and gives 0.
    const int start = int(systemText.indexOf(prefix)) + int(prefix.size());
    const int dot = int(systemText.indexOf(QLatin1Char('.')));
    const QString major = dot > start ? systemText.mid(start, dot - start) : systemText.mid(start);
    bool ok = false;
    const int version = major.trimmed().toInt(&ok);
    if (!ok || version < 7)
        return 0;
    // Tested before the cache is filled, so a full-screen call neither computes nor stores a
    // height.
    if (fullScreen)
        return 0;
    // Only the first call's density and model count; later calls reuse the pixels until
    // resetStatusBarCache(), and only the division below follows the current arguments.
    if (!g_statusBarPixels) {
        const bool notch = systemText.endsWith(QLatin1String("iPhone10,3")) ||
                           systemText.endsWith(QLatin1String("iPhone10,6"));
        // With a notch at 458 dpi this is 44 * 3 = 132 pixels, which a content scale of 3 turns
        // back into 44 points.
        g_statusBarPixels = (notch ? 44.0 : 20.0) * bucketScale(dpi);
    }
    // A zero or negative factor would make the division meaningless, so the pixel height is
    // returned undivided.
    return contentScaleFactor > 0 ? *g_statusBarPixels / contentScaleFactor : *g_statusBarPixels;
}

double ZEQBaseTheme::calculateExtraOSStatusBarPadding()
{
    const auto &device = platform::DeviceInfo::facts();
    return statusBarPaddingFor(device.systemVersion, windowFullScreen(), device.dpi, contentScaleFactor());
}

namespace {
std::optional<double> g_contentScale;
}

double ZEQBaseTheme::contentScaleFactor()
{
    // An override is returned as given, without being matched to one of the four densities.
    if (g_contentScale)
        return *g_contentScale;
    const auto &device = platform::DeviceInfo::facts();
    double raw = 1;
    // Mobile systems derive the scale from a base of 160 dpi: 420 dpi gives 2.625, for which 3 is
    // nearest. An unknown density counts as 1.
    if (device.os == QLatin1String("android") || device.os == QLatin1String("ios"))
        raw = device.dpi > 0 ? device.dpi / 160.0 : 1;
    else if (qGuiApp && QGuiApplication::primaryScreen())
        raw = QGuiApplication::primaryScreen()->devicePixelRatio();
    // The densities that textures exist for; the nearest serves.
    double best = 1, distance = 1e9;
    for (double f : {1.0, 1.5, 2.0, 3.0}) {
        // A tie stays with the smaller factor, as in bucketScale(): 2.5 gives 2.
        if (std::abs(raw - f) < distance) {
            distance = std::abs(raw - f);
            best = f;
        }
    }
    return best;
}

void ZEQBaseTheme::setContentScaleFactor(std::optional<double> factor)
{
    // An empty value brings back the measured factor. The cached status bar height is in pixels
    // and does not depend on it.
    g_contentScale = factor;
}

void ZEQBaseTheme::resetStatusBarCache()
{
    g_statusBarPixels.reset();
}

void ZEQBaseTheme::setFullScreen(std::optional<bool> fullScreen)
{
    g_fullScreen = fullScreen;
}

bool ZEQBaseTheme::registerFonts()
{
    bool all = true;
    for (const char *file : {"fonts/Quicksand-Regular.ttf", "fonts/Quicksand-Bold.ttf"}) {
        const QString path = platform::AppPaths::installFile(QString::fromLatin1(file));
        // A negative id means the font could not be loaded; the loop goes on so that the other
        // weight is still registered.
        if (QFontDatabase::addApplicationFont(path) < 0) {
            Logger::log("ZEQBaseTheme", "font not loaded", path);
            all = false;
        }
    }
    return all;
}

} // namespace zeq
