#pragma once

#include "app/exam/PagedListScreen.h"
#include "app/results/PopupResult.h"
#include "app/results/ResultRow.h"
#include "uikit/models/RecordList.h"

#include <QPointer>

namespace zeq {

// The exams the user has taken, page by page with the exam field and type filters and a search over
// the loaded rows; a tap asks for the result and opens PopupResult, whose review opens the test
// screen; "PUAN HESAPLAMA" leads to the score calculation. One instance for the whole run.
class ScreenResult : public zeq::PagedListScreen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(int selectedRow READ selectedRow WRITE setSelectedRow NOTIFY selectedRowChanged)
public:

    explicit ScreenResult(QObject *parent = nullptr);
    ~ScreenResult() override;

    [[nodiscard]] const RecordList<ResultRow> &rowList() const { return m_rows; }
    [[nodiscard]] int selectedRow() const { return m_selectedRow; }
    // The list's selection: a row set here is a tap; -1 clears it.
    void setSelectedRow(int row);
    [[nodiscard]] bool tripMark() const { return testTrip(); }
    [[nodiscard]] PopupResult *popup() const { return m_popup; }

    // The list reached the end of its content.
    Q_INVOKABLE void loadMore() { scrolledToEnd(); }
    // A picked search suggestion: the search ends and the first row of that name is tapped.
    Q_INVOKABLE void pickSuggestion(const QString &name);
    // "PUAN HESAPLAMA".
    Q_INVOKABLE void calculate();
    // The push facade's "update": a results notice (type 0) refreshes the list.
    void update(const QVariant &data);

signals:
    void selectedRowChanged();

protected:
    [[nodiscard]] QString pageProcess() const override;
    void appendPage(const QList<ExamRecord> &exams) override;
    void clearRows() override { m_rows.reset(); }
    [[nodiscard]] QString rowName(int row) const override { return m_rows.at(row).name; }
    void rowTapped(int row) override;
    [[nodiscard]] bool followsUpdate(const QVariant &data) const override;
    [[nodiscard]] std::optional<QVariantList> readFilterItems(const QJsonValue &value) const override;
    [[nodiscard]] bool popupShown() const override { return m_popup != nullptr; }
    void closePopup() override;

private:
    void openPopup(const ExamRecord &exam, const QJsonObject &reply);
    void popupOpen(const QVariant &data);

    RecordList<ResultRow> m_rows;
    int m_selectedRow = -1;
    QPointer<PopupResult> m_popup;
};

} // namespace zeq
