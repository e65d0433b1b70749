#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// A list model whose roles are the properties of a Q_GADGET record type; RecordList<T> holds the rows.
class RecordListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made in C++ as RecordList<T> for a record type")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override { return m_roles; }

    [[nodiscard]] int count() const { return recordCount(); }
    // The role of a record field by its name; -1 for a name the record does not have.
    [[nodiscard]] int role(const QByteArray &name) const { return m_roles.key(name, -1); }
    // One row as a map of field name to value (empty outside the rows), for QML.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();

protected:
    RecordListModel(const QMetaObject &record, QObject *parent);
    [[nodiscard]] virtual int recordCount() const = 0;
    [[nodiscard]] virtual const void *recordAt(int row) const = 0;

private:
    const QMetaObject &m_record;
    QHash<int, QByteArray> m_roles;
};

} // namespace zeq
