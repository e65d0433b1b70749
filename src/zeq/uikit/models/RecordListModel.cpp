/*
 * Serves records through Qt's meta-object system, so one implementation fits any gadget type. The
 * constructor builds the role table from the record's properties; data() and get() read those
 * properties from the untyped pointer that the subclass returns. That pointer must refer to an
 * object of the type described by the meta-object, which is held by reference and must outlive the
 * model.
 */
#include "RecordListModel.h"

#include <QMetaProperty>

namespace zeq {

RecordListModel::RecordListModel(const QMetaObject &record, QObject *parent)
    : QAbstractListModel(parent), m_record(record)
{
    // One role per property, numbered from UserRole + 1 in declaration order.
    for (int i = m_record.propertyOffset(); i < m_record.propertyCount(); ++i)
        m_roles.insert(Qt::UserRole + 1 + i - m_record.propertyOffset(), m_record.property(i).name());
    connect(this, &QAbstractItemModel::rowsInserted, this, &RecordListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RecordListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RecordListModel::countChanged);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : recordCount();
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Undoes the constructor's numbering: UserRole + 3 gives 2, the third property declared by the
    // record itself.
    const int p = role - Qt::UserRole - 1;
    if (p < 0 || p >= m_roles.size())
        return {};
    return m_record.property(m_record.propertyOffset() + p).readOnGadget(recordAt(index.row()));
}

QVariantMap RecordListModel::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= recordCount())
        return out;
    // Starting at the offset leaves out properties inherited from a base gadget, as the role table
    // does.
    for (int i = m_record.propertyOffset(); i < m_record.propertyCount(); ++i) {
        const QMetaProperty p = m_record.property(i);
        out.insert(QString::fromLatin1(p.name()), p.readOnGadget(recordAt(row)));
    }
    return out;
}

} // namespace zeq
