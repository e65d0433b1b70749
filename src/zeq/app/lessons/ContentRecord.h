#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

namespace zeq {

// One row of the lesson content list; the server's record goes whole to the solution screen.
struct ContentRecord {
    Q_GADGET
    Q_PROPERTY(QString nm MEMBER nm)
    Q_PROPERTY(QString cover MEMBER cover)
    Q_PROPERTY(QString solved_type MEMBER solved_type)
public:
    QString nm;
    // Only an http/https address is kept.
    QString cover;
    QString solved_type;
    QJsonObject record;

    // A drawn lesson needs `video`, `audio` and `swf`, every other kind its `url`; a field counts when
    // it exists and is not null.
    [[nodiscard]] bool hasContent() const;
    [[nodiscard]] static ContentRecord fromJson(const QJsonObject &object);
    // The rows of a `contents` array; elements that are not objects are left out with a log line.
    [[nodiscard]] static QList<ContentRecord> listFrom(const QJsonArray &contents);
};

} // namespace zeq

Q_DECLARE_METATYPE(zeq::ContentRecord)
