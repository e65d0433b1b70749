#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// The search over a list: keeps the rows whose field `filterRoleName` contains `filterText`, both folded
// from Turkish letters to ASCII and lower-cased; an empty text keeps every row.
class RecordFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(QString filterRoleName READ filterRoleName WRITE setFilterRoleName NOTIFY filterRoleNameChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit RecordFilterModel(QObject *parent = nullptr);

    [[nodiscard]] QString filterText() const { return m_text; }
    void setFilterText(const QString &text);
    [[nodiscard]] QString filterRoleName() const { return m_roleName; }
    void setFilterRoleName(const QString &name);
    [[nodiscard]] int count() const { return rowCount(); }

    // The row in the source model of a shown row; -1 outside the shown rows.
    Q_INVOKABLE int sourceRow(int row) const;
    // A shown row as a map of role name to value, for QML.
    Q_INVOKABLE QVariantMap get(int row) const;

    // The folding every search of the app uses: Turkish letters to ASCII, then lower case.
    [[nodiscard]] static QString fold(const QString &text);
    // True when `text` contains `query`, both folded; an empty query matches everything.
    [[nodiscard]] static bool matches(const QString &text, const QString &query);

signals:
    void filterTextChanged();
    void filterRoleNameChanged();
    void countChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void refilter();

    QString m_text;
    QString m_folded;
    QString m_roleName;
    int m_role = -1;
};

} // namespace zeq
