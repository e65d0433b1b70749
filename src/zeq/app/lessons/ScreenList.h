#pragma once

#include "app/screens/ListSettings.h"
#include "app/screens/Screen.h"
#include "app/lessons/SourceRecord.h"
#include "uikit/models/RecordList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zeq {

// The lesson source list: the publisher's folders from the root down, up one level, the search over
// the rows, pull to refresh, the shop link of a row; a leaf opens the content list.
class ScreenList : public Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(zeq::RecordListModel *rows READ rows CONSTANT)
    Q_PROPERTY(QStringList names READ names NOTIFY namesChanged)
    Q_PROPERTY(bool upVisible READ upVisible NOTIFY upVisibleChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int selection READ selection NOTIFY selectionChanged)
public:
    // Filled by the raising screen before "PUSH_SCREEN_LIST".
    static inline ListSettings &typeObject = listTypeObject;

    explicit ScreenList(QObject *parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] RecordListModel *rows() { return &m_rows; }
    [[nodiscard]] const RecordList<SourceRecord> &records() const { return m_rows; }
    // The `nm` of every row: what the search suggests from.
    [[nodiscard]] QStringList names() const { return m_names; }
    [[nodiscard]] bool upVisible() const { return m_upVisible; }
    // The pull spinner is open and animating (a request runs).
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // The row the view shows selected; -1 when none.
    [[nodiscard]] int selection() const { return m_selection; }
    [[nodiscard]] bool active() const { return m_active; }
    // The folders whose lists arrived, from the root down, and the one last asked for.
    [[nodiscard]] QStringList pathIds() const;
    [[nodiscard]] QString currentId() const { return m_current.id; }

    void transitionInStart() override;

    // The device back key and the bridge's "BACK" go up one level while this list is shown.
    [[nodiscard]] bool hasBackAction() const override { return m_active; }
    Q_INVOKABLE void back() override { goUp(); }

    // A tap on a row: a folder opens, a leaf goes to the content list.
    Q_INVOKABLE void select(int row);
    Q_INVOKABLE void goUp();
    // Pull to refresh: the current folder again.
    Q_INVOKABLE void refresh();
    // The header's back button.
    Q_INVOKABLE void close();
    // "Satın Al": the row's shop page in the browser; the row is not selected.
    Q_INVOKABLE void buy(int row);
    // The search's suggestion list closed with this text in the box: a row named exactly so opens.
    Q_INVOKABLE void searchClosed(const QString &text);

signals:
    void titleChanged();
    void namesChanged();
    void upVisibleChanged();
    void refreshingChanged();
    void searchTextChanged();
    void selectionChanged();

private:
    void request(const SourceRecord &folder);
    void onReply(const QJsonObject &reply, const QString &folderId);
    void setRefreshing(bool on);
    void setUpVisible(bool on);
    void setSelection(int row);

    bool m_active = false;
    QString m_title;
    ListSettings m_settings;
    SourceRecord m_current;
    QList<SourceRecord> m_path;
    RecordList<SourceRecord> m_rows;
    QStringList m_names;
    QString m_searchText;
    bool m_upVisible = false;
    bool m_refreshing = false;
    int m_selection = -1;
};

} // namespace zeq
