/*
 * Filters a source model by comparing folded text. The setters store the new text or role name and
 * call refilter(), which turns the name into a role number, has the rows tested again and
 * announces the count. filterAcceptsRow() then works from that cached role and the cached folded
 * query, so both must be current before the filter is invalidated.
 */
#include "RecordFilterModel.h"

#include "Utils.h"

namespace zeq {

RecordFilterModel::RecordFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &RecordFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &RecordFilterModel::countChanged);
    // The role is looked up by name again whenever the source changes shape.
    connect(this, &QSortFilterProxyModel::sourceModelChanged, this, &RecordFilterModel::refilter);
}

QString RecordFilterModel::fold(const QString &text)
{
    return Utils::trtoen(text).toLower();
}

bool RecordFilterModel::matches(const QString &text, const QString &query)
{
    return query.isEmpty() || fold(text).contains(fold(query));
}

void RecordFilterModel::setFilterText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Folded once here, so each row test folds only the row's own text.
    m_folded = fold(text);
    refilter();
    emit filterTextChanged();
}

void RecordFilterModel::setFilterRoleName(const QString &name)
{
    if (name == m_roleName)
        return;
    m_roleName = name;
    refilter();
    emit filterRoleNameChanged();
}

void RecordFilterModel::refilter()
{
    // -1 stands for no source model as well as for a name the source does not have.
    m_role = sourceModel() ? sourceModel()->roleNames().key(m_roleName.toUtf8(), -1) : -1;
    invalidateRowsFilter();
    emit countChanged();
}

bool RecordFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_folded.isEmpty())
        return true;
    // With a query but no usable role, no row is kept; the empty query above is tested first and
    // keeps them all.
    if (m_role < 0)
        return false;
    const QString value = sourceModel()->index(sourceRow, 0, sourceParent).data(m_role).toString();
    return fold(value).contains(m_folded);
}

int RecordFilterModel::sourceRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return mapToSource(index(row, 0)).row();
}

QVariantMap RecordFilterModel::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= rowCount())
        return out;
    const QModelIndex i = index(row, 0);
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        out.insert(QString::fromUtf8(it.value()), i.data(it.key()));
    return out;
}

} // namespace zeq
