#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zeq {

// A text look: font (Quicksand at a named size), colour and the two alignments.
struct TextFormat {
    Q_GADGET
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString horizontalAlign MEMBER horizontalAlign)
    Q_PROPERTY(QString verticalAlign MEMBER verticalAlign)
    Q_PROPERTY(bool bold MEMBER bold)
public:
    QFont font;
    QColor color;
    QString horizontalAlign;
    QString verticalAlign;
    bool bold = false;
};

// Texts in one font that a view about to be built shows (its fonts can be prepared ahead).
struct FontSample {
    QFont font;
    QStringList texts;
};

// The app's metrics and palette: spacing, font sizes, colours, text formats and the status bar padding.
class ZEQBaseTheme : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString fontName READ fontName CONSTANT)
    Q_PROPERTY(int space0 MEMBER VAL_SPACE_0 CONSTANT)
    Q_PROPERTY(int space1 MEMBER VAL_SPACE_1 CONSTANT)
    Q_PROPERTY(int space2 MEMBER VAL_SPACE_2 CONSTANT)
    Q_PROPERTY(int space3 MEMBER VAL_SPACE_3 CONSTANT)
    Q_PROPERTY(int space4 MEMBER VAL_SPACE_4 CONSTANT)
    Q_PROPERTY(int maxWidth MEMBER VAL_MAX_WIDTH CONSTANT)
    Q_PROPERTY(int percentWidth MEMBER VAL_PERCENT_WIDTH CONSTANT)
    Q_PROPERTY(int gridSize MEMBER GRID_SIZE CONSTANT)
    Q_PROPERTY(int popUpFill MEMBER POPUP_FILL CONSTANT)
    Q_PROPERTY(double statusBarPadding READ statusBarPadding CONSTANT)
    // The palette for the views.
    Q_PROPERTY(QColor white READ white CONSTANT)
    Q_PROPERTY(QColor whiteLight READ whiteLight CONSTANT)
    Q_PROPERTY(QColor whiteDark READ whiteDark CONSTANT)
    Q_PROPERTY(QColor whiteDisabled READ whiteDisabled CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor blackLight READ blackLight CONSTANT)
    Q_PROPERTY(QColor blackDark READ blackDark CONSTANT)
    Q_PROPERTY(QColor blackDisabled READ blackDisabled CONSTANT)
    Q_PROPERTY(QColor red READ red CONSTANT)
    Q_PROPERTY(QColor blue READ blue CONSTANT)
    Q_PROPERTY(QColor blueLight READ blueLight CONSTANT)
    // The layer under modal pop-ups and the spinner, and its lighter form.
    Q_PROPERTY(QColor dim READ dim CONSTANT)
    Q_PROPERTY(QColor dimLight READ dimLight CONSTANT)
public:
    static constexpr int VAL_SPACE_0 = 4;
    static constexpr int VAL_SPACE_1 = 8;
    static constexpr int VAL_SPACE_2 = 14;
    static constexpr int VAL_SPACE_3 = 22;
    static constexpr int VAL_SPACE_4 = 30;
    static constexpr int VAL_PERCENT_WIDTH = 80;
    static constexpr int VAL_MAX_WIDTH = 640;
    static constexpr int GRID_SIZE = 50;
    static constexpr int GUTTER = 18;
    static constexpr int SMALL_GUTTER = 14;
    static constexpr int SMALL_CONTROL_GUTTER = 12;
    static constexpr int POPUP_FILL = 276;

    static inline const QString FONT_NAME = QStringLiteral("Quicksand");
    static inline const QString FONT_SIZE_XSMALL = QStringLiteral("xsmall");
    static inline const QString FONT_SIZE_SMALL = QStringLiteral("small");
    static inline const QString FONT_SIZE_REGULAR = QStringLiteral("regular");
    static inline const QString FONT_SIZE_LARGE = QStringLiteral("large");
    static inline const QString FONT_SIZE_XLARGE = QStringLiteral("xlarge");

    static constexpr quint32 RED_COLOR = 0xD32F2F, RED_LIGHT_COLOR = 0xFF6659, RED_DARK_COLOR = 0x9A0007;
    static constexpr quint32 GREEN_COLOR = 0x4CAF50, GREEN_LIGHT_COLOR = 0x80E27E,
                             GREEN_DARK_COLOR = 0x087F23;
    static constexpr quint32 BLUE_COLOR = 0x0277BD, BLUE_LIGHT_COLOR = 0x58A5F0, BLUE_DARK_COLOR = 0x004C8C;
    static constexpr quint32 YELLOW_COLOR = 0xFDD835, YELLOW_LIGHT_COLOR = 0xFFFF6B,
                             YELLOW_DARK_COLOR = 0xC6A700;
    static constexpr quint32 WHITE_COLOR = 0xFAFAFA, WHITE_LIGHT_COLOR = 0xFFFFFF,
                             WHITE_DARK_COLOR = 0xE0E0E0, WHITE_DISABLED_COLOR = 0xBDBDBD;
    static constexpr quint32 BLACK_COLOR = 0x424242, BLACK_LIGHT_COLOR = 0x6D6D6D,
                             BLACK_DARK_COLOR = 0x1B1B1B, BLACK_DISABLED_COLOR = 0x616161;

    explicit ZEQBaseTheme(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] static QColor white() { return QColor::fromRgb(WHITE_COLOR); }
    [[nodiscard]] static QColor whiteLight() { return QColor::fromRgb(WHITE_LIGHT_COLOR); }
    [[nodiscard]] static QColor whiteDark() { return QColor::fromRgb(WHITE_DARK_COLOR); }
    [[nodiscard]] static QColor whiteDisabled() { return QColor::fromRgb(WHITE_DISABLED_COLOR); }
    [[nodiscard]] static QColor black() { return QColor::fromRgb(BLACK_COLOR); }
    [[nodiscard]] static QColor blackLight() { return QColor::fromRgb(BLACK_LIGHT_COLOR); }
    [[nodiscard]] static QColor blackDark() { return QColor::fromRgb(BLACK_DARK_COLOR); }
    [[nodiscard]] static QColor blackDisabled() { return QColor::fromRgb(BLACK_DISABLED_COLOR); }
    [[nodiscard]] static QColor red() { return QColor::fromRgb(RED_COLOR); }
    [[nodiscard]] static QColor blue() { return QColor::fromRgb(BLUE_COLOR); }
    [[nodiscard]] static QColor blueLight() { return QColor::fromRgb(BLUE_LIGHT_COLOR); }
    [[nodiscard]] static QColor dim()
    {
        return QColor::fromRgbF(0x42 / 255.0, 0x42 / 255.0, 0x42 / 255.0, 0.8);
    }
    [[nodiscard]] static QColor dimLight()
    {
        return QColor::fromRgbF(0x42 / 255.0, 0x42 / 255.0, 0x42 / 255.0, 0.4);
    }

    [[nodiscard]] static QString fontName() { return FONT_NAME; }
    // Points of a size name; nullopt for a name outside the five.
    [[nodiscard]] static std::optional<int> fontSize(const QString &sizeName);
    [[nodiscard]] static TextFormat createTextFormat(quint32 color = BLACK_COLOR,
                                                     const QString &size = FONT_SIZE_REGULAR,
                                                     const QString &horizontalAlign = QStringLiteral("left"),
                                                     const QString &verticalAlign = QStringLiteral("top"),
                                                     bool bold = false);
    Q_INVOKABLE zeq::TextFormat textFormat(quint32 color, const QString &size, const QString &horizontalAlign,
                                           const QString &verticalAlign, bool bold) const
    {
        return createTextFormat(color, size, horizontalAlign, verticalAlign, bold);
    }

    // Extra top padding in points that clears the iOS status bar; 0 elsewhere and in full screen.
    [[nodiscard]] static double calculateExtraOSStatusBarPadding();
    [[nodiscard]] double statusBarPadding() const { return calculateExtraOSStatusBarPadding(); }
    // The pure rule, for a system text, a full-screen flag, a density and a content scale factor.
    // The pixel height is computed on the first call that gets that far and kept for the run.
    [[nodiscard]] static double statusBarPaddingFor(const QString &systemText, bool fullScreen, double dpi,
                                                    double contentScaleFactor);
    // Pixels per point on this device (1, 1.5, 2 or 3): names the texture folder.
    [[nodiscard]] static double contentScaleFactor();
    // Test hooks.
    static void setContentScaleFactor(std::optional<double> factor);
    static void resetStatusBarCache();
    static void setFullScreen(std::optional<bool> fullScreen);

    // Registers the embedded Quicksand weights from the install directory; false when a file is missing.
    static bool registerFonts();
};

} // namespace zeq
