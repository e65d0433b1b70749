#include "ScoreGroup.h"

#include "app/consts/Texts.h"

namespace zeq {

ScoreGroup::ScoreGroup(const ExamGroup &group, QObject *parent)
    : QObject(parent), m_id(group.id), m_prompt(group.prompt), m_enabled(group.enabled), m_info(group.info),
      m_exams(this)
{
    m_exams.reset(group.exams);
}

void ScoreGroup::setSelectedIndex(int index)
{
    const bool valid = index == -1 || (m_enabled && index >= 0 && index < m_exams.count());
    if (valid && index != m_selected)
        m_selected = index;
    // Also on a refusal: a picker that moved on its own is put back.
    emit selectedIndexChanged();
}

QString ScoreGroup::missingText() const
{
    return !m_enabled && !m_info.isEmpty() ? m_info : Texts::CALCULATE_ALERT_EMPTY;
}

} // namespace zeq
