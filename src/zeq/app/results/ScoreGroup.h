#pragma once

#include "ScoreRecords.h"
#include "uikit/models/RecordList.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// One exam group of the score screen with its picker's state: the exams to pick from and the pick.
// A disabled group takes no pick, so it always stops the calculation.
class ScoreGroup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the score screen")
    Q_PROPERTY(QString prompt READ prompt CONSTANT)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(QString info READ info CONSTANT)
    Q_PROPERTY(zeq::RecordListModel *exams READ exams CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
public:
    ScoreGroup(const ExamGroup &group, QObject *parent);

    [[nodiscard]] qint64 id() const { return m_id; }
    [[nodiscard]] QString prompt() const { return m_prompt; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] QString info() const { return m_info; }
    [[nodiscard]] RecordListModel *exams() { return &m_exams; }
    [[nodiscard]] const RecordList<GroupExam> &examList() const { return m_exams; }
    [[nodiscard]] int selectedIndex() const { return m_selected; }
    // -1 clears; an index outside the exams, or any pick of a disabled group, is refused.
    void setSelectedIndex(int index);
    // The picked exam's id; only valid with a pick.
    [[nodiscard]] qint64 pickedExam() const { return m_exams.at(m_selected).id; }
    // The text of the callout when this group stops a calculation.
    [[nodiscard]] QString missingText() const;

signals:
    void selectedIndexChanged();

private:
    qint64 m_id;
    QString m_prompt;
    bool m_enabled;
    QString m_info;
    RecordList<GroupExam> m_exams;
    int m_selected = -1;
};

} // namespace zeq
