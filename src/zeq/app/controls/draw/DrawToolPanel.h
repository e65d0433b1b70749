#pragma once

#include "ToolData.h"

#include <QColor>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace zeq {

// The scratch tool bar's state and choices: tool, thickness, colour, which button row shows, and the
// events its listeners follow. DrawToolPanel.qml lays the buttons out and forwards presses here.
//
// Each choice or press is raised once, as toolEvent() with its event ("CHANGED_TOOL", "UNDO", ...);
// the view redraws on viewChanged().
class DrawToolPanel : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DrawToolPanelController)
    Q_PROPERTY(int row READ row NOTIFY viewChanged)
    Q_PROPERTY(int toolIndex READ toolIndex NOTIFY viewChanged)
    Q_PROPERTY(int sizeIndex READ sizeIndex NOTIFY viewChanged)
    Q_PROPERTY(int colorIndex READ colorIndex NOTIFY viewChanged)
    Q_PROPERTY(QString selectedTool READ selectedTool NOTIFY viewChanged)
    Q_PROPERTY(int selectedSize READ selectedSize NOTIFY viewChanged)
    Q_PROPERTY(quint32 selectedColor READ selectedColor NOTIFY viewChanged)
    Q_PROPERTY(QString drawToolIcon READ drawToolIcon NOTIFY viewChanged)
    Q_PROPERTY(QString sizeIcon READ sizeIcon NOTIFY viewChanged)
    Q_PROPERTY(QString colorIcon READ colorIcon NOTIFY viewChanged)
    Q_PROPERTY(int markedButton READ markedButton NOTIFY viewChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QStringList rowIcons READ rowIcons NOTIFY viewChanged)

public:
    enum Row { MainRow = 0, ToolRow = 1, SizeRow = 2, ColorRow = 3 };
    Q_ENUM(Row)
    // The bar's events; an enumerator's name is the event's name.
    enum class Event { CHANGED_TOOL, CHANGED_SIZE, CHANGED_COLOR, UNDO, CLEAR_BORD };
    Q_ENUM(Event)
    [[nodiscard]] static QString eventName(Event event);

    // Background of a marked mode button and of the close buttons; the normal button skin.
    static constexpr quint32 SELECTED_BACKGROUND = 0xE0E0E0;
    static constexpr quint32 NORMAL_BACKGROUND = 0xFAFAFA;

    explicit DrawToolPanel(QObject *parent = nullptr);

    Q_INVOKABLE void setTool(int index);
    Q_INVOKABLE void setDrawSize(int index);
    Q_INVOKABLE void setDrawColor(int index);
    // Presses of the shown row's buttons, by position from the left (0 is a sub-row's close button).
    Q_INVOKABLE void press(int position);

    // A new record on every read.
    [[nodiscard]] ToolData toolData() const;
    Q_INVOKABLE QVariantMap toolDataMap() const { return toolData().toVariantMap(); }

    [[nodiscard]] int row() const { return m_row; }
    [[nodiscard]] int toolIndex() const { return m_tool; }
    [[nodiscard]] int sizeIndex() const { return m_size; }
    [[nodiscard]] int colorIndex() const { return m_color; }
    [[nodiscard]] QString selectedTool() const;
    [[nodiscard]] int selectedSize() const;
    [[nodiscard]] quint32 selectedColor() const;
    // Icon of the main row's drawing-tool button: the last drawing tool chosen.
    [[nodiscard]] QString drawToolIcon() const;
    [[nodiscard]] QString sizeIcon() const;
    [[nodiscard]] QString colorIcon() const;
    // Which main-row button carries the selected background: 0 pinch, 1 drawing tool, 2 eraser.
    [[nodiscard]] int markedButton() const;
    // Icon keys of the shown row's buttons, left to right.
    [[nodiscard]] QStringList rowIcons() const;

    [[nodiscard]] QColor accentColor() const { return m_accent; }
    void setAccentColor(const QColor &color);

signals:
    void toolEvent(zeq::DrawToolPanel::Event event);
    // What the view shows changed (row, icons, marked button).
    void viewChanged();
    void accentColorChanged();

private:
    void showRow(Row row);

    int m_tool = 0;
    int m_drawTool = 1;
    int m_size = 0;
    int m_color = 0;
    Row m_row = MainRow;
    QColor m_accent = QColor::fromRgb(0x0277BD);
};

} // namespace zeq
