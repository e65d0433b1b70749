#pragma once

#include "app/exam/ExamRecord.h"

#include <QMetaType>
#include <QString>

namespace zeq {

// One row of the results list: the texts its renderer (JynItemRendererResult) shows, built once
// from the exam record, which stays with the row for the tap.
struct ResultRow {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString details MEMBER details)
    Q_PROPERTY(bool announced MEMBER announced)
    Q_PROPERTY(QString resultText MEMBER resultText)
public:
    QString name;
    // The grey lines under the name: participation, the unlimited line, the window, the join time.
    QString details;
    // result_status 0: the results are out.
    bool announced = false;
    QString resultText;
    ExamRecord exam;

    [[nodiscard]] static ResultRow fromExam(const ExamRecord &exam);
};

} // namespace zeq
