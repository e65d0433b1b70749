/*
 * Turns button presses into a tool, a thickness and a colour, held as indexes into the tables of
 * Tool. A press on the main row either acts at once or opens a sub-row, whose next valid press
 * closes it and applies the choice. The setters check the index, store it and only then signal, so
 * a listener that calls toolData() from its slot reads the new state. Button positions tie
 * press(), rowIcons() and markedButton() together: a change of order in one has to be made in the
 * others.
 */
#include "DrawToolPanel.h"

#include "Tool.h"
#include "tools/Logger.h"

#include <QMetaEnum>

namespace zeq {

namespace {
constexpr int ERASER_INDEX = 7;
}

QString DrawToolPanel::eventName(Event event)
{
    return QString::fromLatin1(QMetaEnum::fromType<Event>().valueToKey(int(event)));
}

DrawToolPanel::DrawToolPanel(QObject *parent) : QObject(parent)
{
    // The start sequence: pinch mode, the thinnest line, black, main row.
    setTool(0);
    setDrawSize(0);
    setDrawColor(0);
}

// Choosing the current tool again still raises the event, as there is no test for an unchanged
// index.
void DrawToolPanel::setTool(int index)
{
    if (index < 0 || index >= static_cast<int>(Tool::ARRAY_TOOL.size())) {
        Logger::log(this, "setTool ignored", index);
        return;
    }
    m_tool = index;
    // Pinch and eraser leave the remembered drawing tool alone: after tool 4 and then the eraser,
    // m_tool is 7 and m_drawTool stays 4, so the main row keeps showing the icon of tool 4.
    if (index >= 1 && index <= 6)
        m_drawTool = index;
    emit viewChanged();
    emit toolEvent(Event::CHANGED_TOOL);
}

void DrawToolPanel::setDrawSize(int index)
{
    if (index < 0 || index >= static_cast<int>(Tool::ARRAY_SIZE.size())) {
        Logger::log(this, "setDrawSize ignored", index);
        return;
    }
    m_size = index;
    emit viewChanged();
    emit toolEvent(Event::CHANGED_SIZE);
}

void DrawToolPanel::setDrawColor(int index)
{
    if (index < 0 || index >= static_cast<int>(Tool::ARRAY_COLOR.size())) {
        Logger::log(this, "setDrawColor ignored", index);
        return;
    }
    m_color = index;
    emit viewChanged();
    emit toolEvent(Event::CHANGED_COLOR);
}

void DrawToolPanel::press(int position)
{
    if (m_row == MainRow) {
        switch (position) {
        case 0:
            setTool(0);
            break;
        case 1:
            showRow(ToolRow);
            break;
        case 2:
            setTool(ERASER_INDEX);
            break;
        case 3:
            showRow(SizeRow);
            break;
        case 4:
            showRow(ColorRow);
            break;
        case 5:
            emit toolEvent(Event::UNDO);
            break;
        case 6:
            emit toolEvent(Event::CLEAR_BORD);
            break;
        default:
            break;
        }
        return;
    }
    // Kept in a local because showRow() below overwrites m_row before the choice is applied.
    const Row row = m_row;
    const int count = row == ToolRow   ? 6
                      : row == SizeRow ? static_cast<int>(Tool::ARRAY_SIZE.size())
                                       : static_cast<int>(Tool::ARRAY_COLOR.size());
    // A position equal to count is valid, since the close button takes position 0 and the choices
    // run from 1 to count.
    if (position < 0 || position > count)
        return;
    // The row closes first; the close button applies nothing.
    showRow(MainRow);
    if (position == 0)
        return;
    // Tool positions equal tool indexes because index 0, pinch, has no button in this row; sizes
    // and colours start at index 0, so position 3 of the size row picks size 2.
    if (row == ToolRow)
        setTool(position);
    else if (row == SizeRow)
        setDrawSize(position - 1);
    else
        setDrawColor(position - 1);
}

void DrawToolPanel::showRow(Row row)
{
    if (m_row == row)
        return;
    m_row = row;
    emit viewChanged();
}

ToolData DrawToolPanel::toolData() const
{
    ToolData d;
    d.type = d.tool = selectedTool();
    d.color = selectedColor();
    d.highlight = d.type == Tool::MARKER;
    // Lets the stroke clear what lies beneath it instead of painting its colour.
    d.blend = d.type == Tool::ERASER;
    d.size = selectedSize();
    return d;
}

QString DrawToolPanel::selectedTool() const
{
    return Tool::ARRAY_TOOL[m_tool].name;
}

// The width depends on the tool as well as on the size index, so switching from a pen to the
// marker changes it although only CHANGED_TOOL is raised.
int DrawToolPanel::selectedSize() const
{
    const int base = Tool::ARRAY_SIZE[m_size].size;
    const QString tool = selectedTool();
    return tool == Tool::ERASER || tool == Tool::MARKER ? base + Tool::WIDE_EXTRA : base;
}

quint32 DrawToolPanel::selectedColor() const
{
    return Tool::ARRAY_COLOR[m_color].color;
}

QString DrawToolPanel::drawToolIcon() const
{
    return Tool::ARRAY_TOOL[m_drawTool].icon;
}

QString DrawToolPanel::sizeIcon() const
{
    return Tool::ARRAY_SIZE[m_size].icon;
}

QString DrawToolPanel::colorIcon() const
{
    return Tool::ARRAY_COLOR[m_color].icon;
}

int DrawToolPanel::markedButton() const
{
    if (m_tool == 0)
        return 0;
    return m_tool == ERASER_INDEX ? 2 : 1;
}

QStringList DrawToolPanel::rowIcons() const
{
    const QString close = QStringLiteral("close");
    switch (m_row) {
    case MainRow:
        // In the order of the positions in press(): the last two icons belong to undo (5) and
        // clear (6).
        return {Tool::ARRAY_TOOL[0].icon,
                drawToolIcon(),
                Tool::ARRAY_TOOL[ERASER_INDEX].icon,
                sizeIcon(),
                colorIcon(),
                QStringLiteral("draw-delete"),
                QStringLiteral("draw-clear")};
    case ToolRow: {
        QStringList icons{close};
        for (int i = 1; i <= 6; ++i)
            icons.append(Tool::ARRAY_TOOL[i].icon);
        return icons;
    }
    case SizeRow: {
        QStringList icons{close};
        for (const auto &e : Tool::ARRAY_SIZE)
            icons.append(e.icon);
        return icons;
    }
    case ColorRow: {
        QStringList icons{close};
        for (const auto &e : Tool::ARRAY_COLOR)
            icons.append(e.icon);
        return icons;
    }
    }
    return {};
}

void DrawToolPanel::setAccentColor(const QColor &color)
{
    if (m_accent == color)
        return;
    m_accent = color;
    emit accentColorChanged();
}

} // namespace zeq
