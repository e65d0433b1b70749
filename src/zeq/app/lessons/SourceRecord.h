#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace zeq {

// One row of the lesson source list: a folder or a leaf, with the server's record kept whole for
// the content list.
struct SourceRecord {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString nm MEMBER nm)
    Q_PROPERTY(QString cover MEMBER cover)
    Q_PROPERTY(QString buy_url MEMBER buy_url)
    Q_PROPERTY(bool folder MEMBER folder)
public:
    QString id;
    QString nm;
    // Only http/https addresses are kept; any other leaves the field empty (no icon, no shop button).
    QString cover;
    QString buy_url;
    // `parent` is the text "true".
    bool folder = false;
    QJsonObject record;

    // The root folder the list starts at.
    [[nodiscard]] static SourceRecord root();
    // Nothing for an element that is not an object or has no usable `id`.
    [[nodiscard]] static std::optional<SourceRecord> fromJson(const QJsonValue &value);
    // The rows of a `sources` array; elements that cannot be read are left out with a log line.
    [[nodiscard]] static QList<SourceRecord> listFrom(const QJsonArray &sources);
};

} // namespace zeq

Q_DECLARE_METATYPE(zeq::SourceRecord)
