/*
 * A plain value type that converts to and from a QVariantMap. Both directions spell out the same
 * keys, so a renamed or added field must be changed in both.
 */
#pragma once

#include <QString>
#include <QVariantMap>

namespace zeq {

// The tool-data record the tool bar hands to the drawing surface: which tool, how thick, which colour.
struct ToolData {
    QString type;
    QString tool;
    quint32 color = 0x424242;
    bool highlight = false;
    bool blend = false;
    qreal size = 2;

    [[nodiscard]] QVariantMap toVariantMap() const
    {
        return {{QStringLiteral("type"), type},   {QStringLiteral("tool"), tool},
                {QStringLiteral("color"), color}, {QStringLiteral("highlight"), highlight},
                {QStringLiteral("blend"), blend}, {QStringLiteral("size"), size}};
    }
    [[nodiscard]] static ToolData fromVariantMap(const QVariantMap &map)
    {
        ToolData d;
        d.type = map.value(QStringLiteral("type")).toString();
        // Without a "tool" entry the type stands in for it.
        d.tool = map.value(QStringLiteral("tool"), d.type).toString();
        // Drops the alpha byte: 0xFF0277BD becomes 0x0277BD. The default serves only a missing
        // key; a value that does not convert gives 0.
        d.color = map.value(QStringLiteral("color"), d.color).toUInt() & 0xFFFFFF;
        d.highlight = map.value(QStringLiteral("highlight")).toBool();
        d.blend = map.value(QStringLiteral("blend")).toBool();
        d.size = map.value(QStringLiteral("size"), d.size).toReal();
        return d;
    }
    bool operator==(const ToolData &) const = default;
};

} // namespace zeq
