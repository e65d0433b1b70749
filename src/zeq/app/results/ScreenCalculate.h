#pragma once

#include "ScoreGroup.h"
#include "ScoreRecords.h"
#include "app/screens/Screen.h"
#include "app/results/PopupPoint.h"
#include "uikit/models/RecordList.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantList>

namespace zeq {

// Placement scores computed by the server: a new calculation from one exam per group of an exam
// type, or a past one; the score opens in PopupPoint. Every visit starts on the main menu.
class ScreenCalculate : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(Panel panel READ panel NOTIFY panelChanged)
    Q_PROPERTY(zeq::RecordListModel *systems READ systems CONSTANT)
    Q_PROPERTY(int systemIndex READ systemIndex NOTIFY systemIndexChanged)
    Q_PROPERTY(int historySystemIndex READ historySystemIndex NOTIFY historySystemIndexChanged)
    Q_PROPERTY(QVariantList groupObjects READ groupObjects NOTIFY groupsChanged)
    Q_PROPERTY(zeq::RecordListModel *history READ history CONSTANT)
    Q_PROPERTY(int historyIndex READ historyIndex WRITE chooseHistory NOTIFY historyIndexChanged)
    Q_PROPERTY(QObject *popup READ popup NOTIFY popupChanged)
public:
    // The picker's drawer closes in its timeout (0.25 s); a failed pick is cleared after it.
    static constexpr int DRAWER_CLOSE_MS = 250;

    enum Panel { Menu, NewCalculation, History };
    Q_ENUM(Panel)
    // The picks its checks name: the new calculation's exam type and groups (a group by its row),
    // the past scores' exam type and row.
    enum Field { SystemPick, GroupPick, HistorySystemPick, HistoryPick };
    Q_ENUM(Field)

    explicit ScreenCalculate(QObject *parent = nullptr);
    ~ScreenCalculate() override;

    [[nodiscard]] Panel panel() const { return m_panel; }
    [[nodiscard]] RecordListModel *systems() { return &m_systems; }
    [[nodiscard]] int systemIndex() const { return m_systemIndex; }
    [[nodiscard]] int historySystemIndex() const { return m_historySystemIndex; }
    [[nodiscard]] QList<ScoreGroup *> groups() const { return m_groups; }
    // The same for QML, as a list it knows.
    [[nodiscard]] QVariantList groupObjects() const;
    [[nodiscard]] RecordListModel *history() { return &m_history; }
    [[nodiscard]] int historyIndex() const { return m_historyIndex; }
    [[nodiscard]] QObject *popup() const;
    [[nodiscard]] PopupPoint *scorePopup() const { return m_popup; }

    void transitionInStart() override;
    [[nodiscard]] bool hasBackAction() const override { return true; }
    // Closes the score pop-up when one is open; otherwise leaves the screen.
    Q_INVOKABLE void back() override;

    // "Yeni Puan Hesapla", "Geçmiş Puanlarım" and "GERİ DÖN".
    Q_INVOKABLE void openNew();
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void returnToMenu();
    // The exam type pickers of the two panels; -1 clears and sends nothing.
    Q_INVOKABLE void chooseSystem(int index);
    Q_INVOKABLE void chooseHistorySystem(int index);
    Q_INVOKABLE void chooseHistory(int row);
    // "HESAPLA" and "PUANI GÖSTER".
    Q_INVOKABLE void calculate();
    Q_INVOKABLE void showPoint();
    Q_INVOKABLE void closePopup();

signals:
    void panelChanged();
    void systemIndexChanged();
    void historySystemIndexChanged();
    void groupsChanged();
    void historyIndexChanged();
    void popupChanged();

private:
    void loadSystems();
    void leave();
    void setPanel(Panel panel);
    void setSystemIndex(int index);
    void setHistorySystemIndex(int index);
    void clearGroups();
    void setGroups(const QList<ExamGroup> &groups);
    // Asks `process` about the exam type at index. `apply` takes the reply and is false when it cannot
    // be read; `failed` runs then, on a refusal (after its alert) and when nothing could be sent.
    void askForSystem(const QString &process, int index,
                      const std::function<bool(const QJsonObject &)> &apply,
                      const std::function<void()> &failed);
    // The calculation and the past-score request share one reply path: the score pop-up.
    void requestScore(ZEQRequest request);
    void openPopup(const QJsonObject &reply);
    // A reply with status true that cannot be read: a log line and the general error alert.
    void unreadable(const char *what, const QString &why);
    // Panels back to their empty state; `now` clears the pickers at once instead of after the drawer.
    void resetNew(bool now);
    void resetHistory(bool now);

    Panel m_panel = Menu;
    RecordList<ExamType> m_systems;
    int m_systemIndex = -1;
    int m_historySystemIndex = -1;
    QList<ScoreGroup *> m_groups;
    RecordList<PastScore> m_history;
    int m_historyIndex = -1;
    QPointer<PopupPoint> m_popup;
    QTimer m_clearSystem, m_clearHistorySystem;
};

} // namespace zeq
