#pragma once

#include "app/screens/Screen.h"
#include "app/lessons/ContentRecord.h"
#include "uikit/models/RecordList.h"

#include <QJsonObject>

namespace zeq {

// The contents of one lesson source (drawn lessons, videos, movies, pictures); a tap opens one in the
// solution screen when its addresses are there.
class ScreenQuestionList : public Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(zeq::RecordListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(int selection READ selection NOTIFY selectionChanged)
public:

    explicit ScreenQuestionList(QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] RecordListModel *rows() { return &m_rows; }
    [[nodiscard]] const RecordList<ContentRecord> &records() const { return m_rows; }
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] int selection() const { return m_selection; }

    // The source record of the leaf opened in the source list.
    void receive(const QVariant &data) override;
    void transitionInStart() override;
    void transitionInComplete() override;

    [[nodiscard]] bool hasBackAction() const override { return true; }
    Q_INVOKABLE void back() override { leave(); }
    Q_INVOKABLE void leave();
    Q_INVOKABLE void select(int row);
    Q_INVOKABLE void refresh();

signals:
    void titleChanged();
    void refreshingChanged();
    void selectionChanged();

private:
    void request();
    void onReply(const QJsonObject &reply);
    void setRefreshing(bool on);
    void setSelection(int row);

    QJsonObject m_source;
    QString m_title;
    RecordList<ContentRecord> m_rows;
    // The start steps of a visit are due (set again whenever the user leaves).
    bool m_startDue = true;
    // The request that the end of the push transition sends; a leave before it cancels it.
    bool m_requestDue = false;
    bool m_refreshing = false;
    int m_selection = -1;
};

} // namespace zeq
