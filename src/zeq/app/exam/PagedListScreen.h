#pragma once

#include "app/screens/Screen.h"
#include "uikit/models/RecordFilterModel.h"
#include "uikit/models/RecordListModel.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

#include <optional>

namespace zeq {

struct ExamRecord;

// Base of the paged record lists: the exam field and type pickers, pages asked with the rows loaded
// so far as offset, the next page at the end of the scroll, the folded search over the loaded rows,
// refresh on the push facade's "update", and the trip mark that keeps the list while a pushed screen
// is shown. A list says which process its pages come from, what a row is and what a tap does.
class PagedListScreen : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the record lists")
    Q_PROPERTY(zeq::RecordListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList types READ types NOTIFY filtersChanged)
    Q_PROPERTY(bool filtersReady READ filtersReady NOTIFY filtersChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY filtersChanged)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY filtersChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(bool testTrip READ testTrip NOTIFY testTripChanged)
    // False once a page came back empty: the server has no more rows for these filters.
    Q_PROPERTY(bool mayHaveMore READ mayHaveMore NOTIFY pageArrived)
public:
    // Search: at least this many characters, after this delay.
    static constexpr int SEARCH_MIN_CHARS = 2;
    static constexpr int SEARCH_DELAY_MS = 250;

    ~PagedListScreen() override;

    [[nodiscard]] RecordListModel *rows() const { return m_model; }
    [[nodiscard]] QVariantList branches() const { return m_branches; }
    [[nodiscard]] QVariantList types() const { return m_types; }
    [[nodiscard]] bool filtersReady() const { return m_filtersReady; }
    [[nodiscard]] int branchIndex() const { return m_branchIndex; }
    [[nodiscard]] int typeIndex() const { return m_typeIndex; }
    [[nodiscard]] QStringList suggestions() const { return m_suggestions; }
    // Scrolling to the end, row taps and the push facade's "update" are followed.
    [[nodiscard]] bool listening() const { return m_listening; }
    // A pushed screen is shown: coming back finds the list as it was left.
    [[nodiscard]] bool testTrip() const { return m_testTrip; }
    [[nodiscard]] bool mayHaveMore() const { return m_mayHaveMore; }
    [[nodiscard]] bool built() const { return m_built; }

    void transitionInStart() override;
    void transitionOutStart() override;
    void transitionOutComplete() override;
    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override;

    // The next page, with the rows loaded so far as its offset.
    Q_INVOKABLE void loadData();
    Q_INVOKABLE void refresh();
    // The list's scroll position reached the end of its content.
    Q_INVOKABLE void scrolledToEnd();
    // A row was tapped (-1 or a row not there: nothing happens).
    Q_INVOKABLE void select(int row);
    // A picker's choice, by position in its items.
    Q_INVOKABLE void chooseBranch(int index);
    Q_INVOKABLE void chooseType(int index);
    // The search box's text as typed; the suggestions follow after the delay.
    Q_INVOKABLE void search(const QString &text);
    // The first row of that name, as a tap; false when there is none.
    bool selectName(const QString &name);

signals:
    void filtersChanged();
    void suggestionsChanged();
    void listeningChanged();
    void testTripChanged();
    // A page's rows were added (none for an empty page).
    void pageArrived();

protected:
    PagedListScreen(ScreenId id, RecordListModel *model, QObject *parent = nullptr);

    // The process the pages come from.
    [[nodiscard]] virtual QString pageProcess() const = 0;
    // The fields of a page request: the user, the offset and the two filters' ids ("-1" for none).
    [[nodiscard]] virtual FormFields pageFields(int offset, const QString &branch, const QString &type) const;
    // Adds a page's exams as rows of this list.
    virtual void appendPage(const QList<ExamRecord> &exams) = 0;
    // Drops every row.
    virtual void clearRows() = 0;
    // The name of a row, as searched and suggested.
    [[nodiscard]] virtual QString rowName(int row) const = 0;
    // A tap on a row that is there, while the list is listening.
    virtual void rowTapped(int row) = 0;
    // Whether a push facade "update" refreshes this list.
    [[nodiscard]] virtual bool followsUpdate(const QVariant &data) const = 0;
    // A filter list's items ({id, name}), or nothing when the list cannot be used.
    [[nodiscard]] virtual std::optional<QVariantList> readFilterItems(const QJsonValue &value) const;
    // The rows changed: a page came, or the list was emptied.
    virtual void rowsChanged() {}
    // A pop-up is shown; back closes it first.
    [[nodiscard]] virtual bool popupShown() const { return false; }
    virtual void closePopup() {}

    // Every filter item must be an {id, name}; otherwise the whole list is refused.
    [[nodiscard]] static std::optional<QVariantList> strictFilterItems(const QJsonValue &value);
    // Items without an id or a name are left out.
    [[nodiscard]] static QVariantList lenientFilterItems(const QJsonValue &value);

    // Empties the search: its text and its suggestions.
    void clearSearch();
    // Marks the trip to a pushed screen (a result review, the test, the score calculation).
    void setTestTrip(bool on);

private:
    void requestFilters();
    void onPage(const QJsonObject &reply);
    void emptyRows();
    void filterChanged();
    void setListening(bool on);
    void runSearch();
    [[nodiscard]] static QString filterValue(const QVariantList &items, int index);

    RecordListModel *m_model;
    RecordFilterModel m_search;
    QTimer m_searchTimer;
    QString m_searchText;
    QStringList m_suggestions;
    QVariantList m_branches, m_types;
    bool m_filtersReady = false;
    int m_branchIndex = -1;
    int m_typeIndex = -1;
    bool m_built = false;
    bool m_listening = false;
    bool m_testTrip = false;
    bool m_mayHaveMore = true;
    QPointer<ZEQJSON> m_filterRequest;
};

} // namespace zeq
