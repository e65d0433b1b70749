#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

namespace zeq::server {

// Writes a drawn-lesson script: the head with the 800x600 board, then one <obj> per command.
class LessonScriptWriter {
public:
    LessonScriptWriter();

    // `flag` is "hl", "dashed" or "fill" (set to "true", the other two "false"), or empty.
    void command(int t1, int t2, const QString &act, const QString &name, const QString &color,
                 const QString &thickness, const QStringList &points, const QString &rect = {},
                 const QString &id = {}, const QString &flag = {});
    // Closes the script and gives its text.
    [[nodiscard]] QByteArray finish();

private:
    QByteArray m_out;
    QXmlStreamWriter m_xml;
};

} // namespace zeq::server
