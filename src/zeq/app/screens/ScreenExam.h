#pragma once

#include "Screen.h"
#include "app/controls/ExamRow.h"
#include "app/controls/PopupExam.h"
#include "uikit/models/RecordFilterModel.h"
#include "uikit/models/RecordList.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>

namespace zeq {

// The exam list: pages of the publisher's exams by exam field and type, the search over the loaded
// rows, and the exam pop-up whose "open" leads to the test screen.
class ScreenExam : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(zeq::RecordListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList types READ types NOTIFY filtersChanged)
    Q_PROPERTY(bool filtersReady READ filtersReady NOTIFY filtersChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY filtersChanged)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY filtersChanged)
    Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
    Q_PROPERTY(bool testTrip READ testTrip NOTIFY testTripChanged)
    Q_PROPERTY(zeq::PopupExam *popup READ popup NOTIFY popupChanged)
public:
    static inline const QString ID = QStringLiteral("SCREEN_EXAM");
    // Search: at least this many characters, after this delay.
    static constexpr int SEARCH_MIN_CHARS = 2;
    static constexpr int SEARCH_DELAY_MS = 250;

    explicit ScreenExam(QObject *parent = nullptr);
    ~ScreenExam() override;

    [[nodiscard]] RecordListModel *rows() { return &m_rows; }
    [[nodiscard]] const RecordList<ExamRow> &rowList() const { return m_rows; }
    [[nodiscard]] QVariantList branches() const { return m_branches; }
    [[nodiscard]] QVariantList types() const { return m_types; }
    [[nodiscard]] bool filtersReady() const { return m_filtersReady; }
    [[nodiscard]] int branchIndex() const { return m_branchIndex; }
    [[nodiscard]] int typeIndex() const { return m_typeIndex; }
    [[nodiscard]] QStringList suggestions() const { return m_suggestions; }
    [[nodiscard]] bool listening() const { return m_listening; }
    [[nodiscard]] bool testTrip() const { return m_testTrip; }
    [[nodiscard]] PopupExam *popup() const { return m_popup; }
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
    // A row was tapped (-1: the selection was cleared).
    Q_INVOKABLE void select(int row);
    // A picker's choice, by position in its items.
    Q_INVOKABLE void chooseBranch(int index);
    Q_INVOKABLE void chooseType(int index);
    // The search box's text as typed; the suggestions follow after the delay.
    Q_INVOKABLE void search(const QString &text);
    // A suggestion picked: opens the first row of that name.
    Q_INVOKABLE void pickSuggestion(int index);
    Q_INVOKABLE void closePopup();

signals:
    void filtersChanged();
    void suggestionsChanged();
    void listeningChanged();
    void testTripChanged();
    void popupChanged();

private:
    void requestFilters();
    void onPage(const QJsonObject &reply);
    void setListening(bool on);
    void setTestTrip(bool on);
    void onPopupOpen(const QVariant &data);
    void runSearch();
    void clearSuggestions();
    void filterChanged();
    void subscribeUpdate();
    void unsubscribeUpdate();
    [[nodiscard]] static QString filterValue(const QVariantList &items, int index);

    RecordList<ExamRow> m_rows;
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
    QPointer<PopupExam> m_popup;
    QPointer<ZEQJSON> m_filterRequest;
};

} // namespace zeq
