/*
 * Fixed lookup tables for the tool bar, each row pairing a value with the name of its button icon.
 * They are inline statics of a type that holds no data of its own, so the whole program shares one
 * copy.
 */
#pragma once

#include <QString>

#include <array>

namespace zeq {

// The table of the scratch tool bar: tools, stroke thicknesses and colours, with their button icons.
struct Tool {
    struct Entry {
        QString name;
        QString icon;
    };
    struct SizeEntry {
        int size;
        QString icon;
    };
    struct ColorEntry {
        // 0xRRGGBB without alpha, the form in which ShapeObject passes its colour to
        // QColor::fromRgb.
        quint32 color;
        QString icon;
    };

    static inline const QString PINCH = QStringLiteral("PINCH");
    static inline const QString PENCIL = QStringLiteral("PENCIL");
    static inline const QString MARKER = QStringLiteral("MARKER");
    static inline const QString LINE = QStringLiteral("LINE");
    static inline const QString RECTANGLE = QStringLiteral("RECTANGLE");
    static inline const QString TRIANGLE = QStringLiteral("TRIANGLE");
    static inline const QString CIRCLE = QStringLiteral("CIRCLE");
    static inline const QString ERASER = QStringLiteral("ERASER");

    // Copies the name constants above, which must stay declared before it: these inline variables
    // are initialized in order of declaration, and an earlier table would copy strings not yet
    // built.
    static inline const std::array<Entry, 8> ARRAY_TOOL{{
        {PINCH, QStringLiteral("draw-pinch")},
        {PENCIL, QStringLiteral("draw-pencil")},
        {MARKER, QStringLiteral("draw-marker")},
        {LINE, QStringLiteral("draw-line")},
        {RECTANGLE, QStringLiteral("draw-square")},
        {TRIANGLE, QStringLiteral("draw-triangle")},
        {CIRCLE, QStringLiteral("draw-circle")},
        {ERASER, QStringLiteral("draw-eraser")},
    }};

    // The first colour equals the default in ToolData and ShapeObject; change them together to
    // keep the default on the tool bar.
    static inline const std::array<ColorEntry, 6> ARRAY_COLOR{{
        {0x424242, QStringLiteral("draw-color-black")},
        {0xFAFAFA, QStringLiteral("draw-color-white")},
        {0x0277BD, QStringLiteral("draw-color-blue")},
        {0xD32F2F, QStringLiteral("draw-color-red")},
        {0x4CAF50, QStringLiteral("draw-color-green")},
        {0xFDD835, QStringLiteral("draw-color-yellow")},
    }};

    // Thicknesses rise from 2, the default in ToolData, to 14; with WIDE_EXTRA added, the wide
    // strokes run from 17 to 29.
    static inline const std::array<SizeEntry, 6> ARRAY_SIZE{{
        {2, QStringLiteral("draw-size-0")},
        {4, QStringLiteral("draw-size-1")},
        {6, QStringLiteral("draw-size-2")},
        {9, QStringLiteral("draw-size-3")},
        {12, QStringLiteral("draw-size-4")},
        {14, QStringLiteral("draw-size-5")},
    }};

    // Marker and eraser strokes are this much thicker than the chosen thickness.
    static constexpr int WIDE_EXTRA = 15;
};

} // namespace zeq
