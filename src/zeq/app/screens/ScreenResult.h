#pragma once

#include "Screen.h"
#include "app/controls/PopupResult.h"
#include "app/controls/ResultRow.h"
#include "uikit/models/RecordList.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace zeq {

// The exams the user has taken, page by page with the exam field and type filters and a search over
// the loaded rows; a tap asks for the result and opens PopupResult, whose review opens the test
// screen; "PUAN HESAPLAMA" leads to the score calculation. One instance for the whole run.
class ScreenResult : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(zeq::RecordListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QVariantList branches READ branches NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList types READ types NOTIFY filtersChanged)
    Q_PROPERTY(int branchIndex READ branchIndex NOTIFY filtersChanged)
    Q_PROPERTY(int typeIndex READ typeIndex NOTIFY filtersChanged)
    Q_PROPERTY(QStringList searchNames READ searchNames NOTIFY searchNamesChanged)
    Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(bool listening READ listening NOTIFY listeningChanged)
public:
    static inline const QString ID = QStringLiteral("SCREEN_RESULT");

    explicit ScreenResult(QObject *parent = nullptr);
    ~ScreenResult() override;

    [[nodiscard]] RecordListModel *rows() { return &m_rows; }
    [[nodiscard]] const RecordList<ResultRow> &rowList() const { return m_rows; }
    [[nodiscard]] QVariantList branches() const { return m_branches; }
    [[nodiscard]] QVariantList types() const { return m_types; }
    [[nodiscard]] int branchIndex() const { return m_branchIndex; }
    [[nodiscard]] int typeIndex() const { return m_typeIndex; }
    [[nodiscard]] QStringList searchNames() const { return m_searchNames; }
    [[nodiscard]] int selectedRow() const { return m_selectedRow; }
    // The list's selection: a row set here is a tap; -1 clears it.
    void setSelectedRow(int row);
    // Scrolling to the end, row taps and the push facade's "update" are followed.
    [[nodiscard]] bool listening() const { return m_listening; }
    [[nodiscard]] bool tripMark() const { return m_tripMark; }
    [[nodiscard]] PopupResult *popup() const { return m_popup; }

    void transitionInStart() override;
    void transitionOutStart() override;
    void transitionOutComplete() override;
    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override;

    Q_INVOKABLE void loadData();
    // The list reached the end of its content.
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void refresh();
    // A picker's choice (an index into branches or types).
    Q_INVOKABLE void chooseBranch(int index);
    Q_INVOKABLE void chooseType(int index);
    // A picked search suggestion: the first row of that name, as a tap.
    Q_INVOKABLE void pickSuggestion(const QString &name);
    // "PUAN HESAPLAMA".
    Q_INVOKABLE void calculate();
    // The push facade's "update": a results notice (type 0) refreshes the list.
    void update(const QVariant &data);

signals:
    void filtersChanged();
    void searchNamesChanged();
    void selectedRowChanged();
    void listeningChanged();

private:
    void build();
    void requestResult(int row);
    void openPopup(const ExamRecord &exam, const QJsonObject &reply);
    void closePopup();
    void popupOpen(const QVariant &data);
    void setListening(bool on);
    void emptyRows();
    [[nodiscard]] QString filterId(const QVariantList &items, int index) const;

    RecordList<ResultRow> m_rows;
    QVariantList m_branches, m_types;
    int m_branchIndex = -1, m_typeIndex = -1;
    QStringList m_searchNames;
    int m_selectedRow = -1;
    bool m_listening = false;
    bool m_tripMark = false;
    bool m_built = false;
    QPointer<ZEQJSON> m_filters;
    QPointer<PopupResult> m_popup;
};

} // namespace zeq
