#pragma once

#include "app/exam/PagedListScreen.h"
#include "app/exam/ExamRow.h"
#include "app/exam/PopupExam.h"
#include "uikit/models/RecordList.h"

#include <QPointer>

namespace zeq {

// The exam list: pages of the publisher's exams by exam field and type, the search over the loaded
// rows, and the exam pop-up whose "open" leads to the test screen.
class ScreenExam : public zeq::PagedListScreen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(zeq::PopupExam *popup READ popup NOTIFY popupChanged)
public:

    explicit ScreenExam(QObject *parent = nullptr);
    ~ScreenExam() override;

    [[nodiscard]] const RecordList<ExamRow> &rowList() const { return m_rows; }
    [[nodiscard]] PopupExam *popup() const { return m_popup; }

    // A suggestion picked: opens the first row of that name.
    Q_INVOKABLE void pickSuggestion(int index);
    Q_INVOKABLE void closePopup() override;

signals:
    void popupChanged();

protected:
    [[nodiscard]] QString pageProcess() const override;
    void appendPage(const QList<ExamRecord> &exams) override;
    void clearRows() override { m_rows.reset(); }
    [[nodiscard]] QString rowName(int row) const override { return m_rows.at(row).name; }
    void rowTapped(int row) override;
    [[nodiscard]] bool followsUpdate(const QVariant &data) const override;
    [[nodiscard]] bool popupShown() const override { return m_popup != nullptr; }

private:
    void onPopupOpen(const QVariant &data);

    RecordList<ExamRow> m_rows;
    QPointer<PopupExam> m_popup;
};

} // namespace zeq
