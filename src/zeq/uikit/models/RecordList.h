#pragma once

#include "RecordListModel.h"

#include <QList>

namespace zeq {

// The rows of one record type T (a Q_GADGET whose properties become the roles), filled page by page.
template <typename T> class RecordList final : public RecordListModel {
public:
    explicit RecordList(QObject *parent = nullptr) : RecordListModel(T::staticMetaObject, parent) {}

    // Adds one page of records after the rows already there.
    void append(const QList<T> &page)
    {
        if (page.isEmpty())
            return;
        beginInsertRows({}, int(m_records.size()), int(m_records.size() + page.size() - 1));
        m_records.append(page);
        endInsertRows();
    }
    // Replaces every row (no rows when empty): a refresh or a new filter starts from here.
    void reset(const QList<T> &records = {})
    {
        beginResetModel();
        m_records = records;
        endResetModel();
    }
    [[nodiscard]] const T &at(int row) const { return m_records.at(row); }
    [[nodiscard]] const QList<T> &records() const { return m_records; }

private:
    [[nodiscard]] int recordCount() const override { return int(m_records.size()); }
    [[nodiscard]] const void *recordAt(int row) const override { return &m_records.at(row); }

    QList<T> m_records;
};

} // namespace zeq
