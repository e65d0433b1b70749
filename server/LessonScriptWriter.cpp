/*
 * Builds a lesson script as XML in a byte array, piece by piece. The constructor opens the
 * document and the root and writes the info head, each command() adds one complete element, and
 * finish() closes the root. The root stays open in between, so finish() has to come after the last
 * command.
 */
#include "LessonScriptWriter.h"

namespace zeq::server {

// The writer keeps a pointer to m_out, so m_out must stay declared before m_xml: members are built
// in that order.
LessonScriptWriter::LessonScriptWriter() : m_xml(&m_out)
{
    m_xml.setAutoFormatting(true);
    m_xml.writeStartDocument();
    m_xml.writeStartElement(QStringLiteral("lesson"));
    m_xml.writeStartElement(QStringLiteral("info"));
    m_xml.writeAttribute(QStringLiteral("platform"), QStringLiteral("air"));
    m_xml.writeCharacters(QStringLiteral("800|600|1|0|0|0"));
    m_xml.writeEndElement();
}

void LessonScriptWriter::command(int t1, int t2, const QString &act, const QString &name,
                                 const QString &color, const QString &thickness, const QStringList &points,
                                 const QString &rect, const QString &id, const QString &flag)
{
    m_xml.writeStartElement(QStringLiteral("obj"));
    m_xml.writeAttribute(QStringLiteral("t1"), QString::number(t1));
    m_xml.writeAttribute(QStringLiteral("t2"), QString::number(t2));
    m_xml.writeAttribute(QStringLiteral("act"), act);
    m_xml.writeAttribute(QStringLiteral("name"), name);
    m_xml.writeAttribute(QStringLiteral("color"), color);
    m_xml.writeAttribute(QStringLiteral("thc"), thickness);
    // All three attributes go out each time: "hl" gives true, false, false, and an empty flag
    // gives false three times.
    for (const QString f : {QStringLiteral("hl"), QStringLiteral("dashed"), QStringLiteral("fill")})
        m_xml.writeAttribute(f, flag == f ? QStringLiteral("true") : QStringLiteral("false"));
    for (const QString &p : points)
        m_xml.writeTextElement(QStringLiteral("po"), p);
    if (!rect.isEmpty())
        m_xml.writeTextElement(QStringLiteral("rect"), rect);
    if (!id.isEmpty())
        m_xml.writeTextElement(QStringLiteral("id"), id);
    m_xml.writeEndElement();
}

QByteArray LessonScriptWriter::finish()
{
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
    return m_out;
}

} // namespace zeq::server
