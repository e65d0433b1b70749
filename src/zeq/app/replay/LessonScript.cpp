#include "LessonScript.h"

#include "system/PoolTask.h"
#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace zeq {

namespace {

void setError(QString *error, const QString &text)
{
    // Callers that do not want the reason may pass a null pointer.
    if (error)
        *error = text;
}

bool parsePosition(const QString &text, qsizetype &out)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    // A negative position must not get through, since QString::remove counts it from the end of
    // the text.
    if (!ok || value < 0)
        return false;
    out = static_cast<qsizetype>(value);
    return true;
}

// A number of the script; empty or malformed texts do not parse, nor do infinities and NaN.
std::optional<double> number(QStringView text)
{
    text = text.trimmed();
    // Numbers are short ASCII texts: parse them from a stack buffer without going through QString.
    char buffer[64];
    // Text of 64 characters or more is treated as malformed, so the copy below cannot run past the
    // buffer. No terminator is needed, because from_chars is given the end.
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch > 0x7F)
            return std::nullopt;
        buffer[i] = static_cast<char>(ch);
    }
    const char *begin = buffer;
    const char *end = buffer + text.size();
    // std::from_chars accepts a minus sign but no plus sign, so "+5" needs this step to read as 5.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // ptr must reach the end, or "12px" would pass as 12. from_chars also accepts "inf" and "nan",
    // hence the finite test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<quint32> colorNumber(QStringView text)
{
    text = text.trimmed();
    bool ok = false;
    quint64 value = 0;
    if (text.startsWith(u"0x", Qt::CaseInsensitive))
        value = text.mid(2).toULongLong(&ok, 16);
    else if (text.startsWith(u'#'))
        value = text.mid(1).toULongLong(&ok, 16);
    else {
        const auto d = number(text);
        ok = d && *d >= 0;
        // Clamped first: converting a double past the integer's range is undefined.
        value = ok ? static_cast<quint64>(std::min(*d, 4294967295.0)) : 0;
    }
    if (!ok)
        return std::nullopt;
    return static_cast<quint32>(value & 0xFFFFFF);
}

// The first `count` numbers of a "|"-separated text; fewer numbers, or one that does not parse, give nothing.
template <size_t N> std::optional<std::array<double, N>> numbers(QStringView text)
{
    std::array<double, N> values{};
    qsizetype start = 0;
    for (size_t i = 0; i < N; ++i) {
        // After the last field, start is one past the text size, which shows that a field is
        // missing: "3" read for two numbers has start 2 and size 1. If start equals the size, the
        // field exists but is empty, and number() refuses it.
        if (start > text.size())
            return std::nullopt;
        qsizetype bar = text.indexOf(u'|', start);
        if (bar < 0)
            bar = text.size();
        const auto v = number(text.mid(start, bar - start));
        if (!v)
            return std::nullopt;
        values[i] = *v;
        start = bar + 1;
    }
    return values;
}

qsizetype pointsNeeded(const QString &type)
{
    // The result is a minimum, and further points are kept. For a type not listed here, 0 also
    // tells readCommand to skip the point elements.
    if (type == u"line" || type == u"eraser")
        return 1;
    if (type == u"arrow")
        return 2;
    if (type == u"triangle")
        return 4;
    if (type == u"rectangle")
        return 5;
    return 0;
}

// Moves a command's points and box into the stage and STAGE_MARGINS stage sizes around it: what lies further
// out never shows, and far-off points would make smoothing and stroking work without bound.
void keepNearStage(DrawCommand &c, qreal width, qreal height)
{
    // The longer side sets the margin for both axes, so a narrow stage gets as much room sideways
    // as it does up and down.
    const qreal margin = LessonScript::STAGE_MARGINS * std::max(width, height);
    const auto clampX = [&](qreal x) { return std::clamp(x, -margin, width + margin); };
    const auto clampY = [&](qreal y) { return std::clamp(y, -margin, height + margin); };
    for (QPointF &p : c.points)
        p = QPointF(clampX(p.x()), clampY(p.y()));
    if (!c.rectangle.isNull()) {
        // The corners are clamped separately: a box that reaches too far is cut off, and one that
        // lies wholly outside collapses onto the limit.
        const QPointF a(clampX(c.rectangle.left()), clampY(c.rectangle.top()));
        const QPointF b(clampX(c.rectangle.right()), clampY(c.rectangle.bottom()));
        c.rectangle = QRectF(a, b);
    }
}

bool usesObjectID(const QString &type)
{
    // These types act on another object, so readCommand requires an id element for them.
    return type == u"delete" || type == u"add" || type == u"scale" || type == u"swf";
}

// The kind of a command, and its flags, as one shared text per value: a long lesson does not hold a copy
// of "line" or "true" per command.
QString sharedText(QStringView value)
{
    static const QString known[] = {
        QStringLiteral("line"),  QStringLiteral("eraser"), QStringLiteral("arrow"),  QStringLiteral("triangle"),
        QStringLiteral("rectangle"), QStringLiteral("circle"), QStringLiteral("delete"), QStringLiteral("add"),
        QStringLiteral("scale"), QStringLiteral("swf"),    QStringLiteral("true"),   QStringLiteral("false"),
    };
    if (value.isNull())
        return {};
    for (const QString &text : known) {
        if (value == text)
            return text;
    }
    return value.toString();
}

// The text of the current element and of the elements inside it, as readElementText(IncludeChildElements)
// gives it, gathered in `held`, whose buffer serves the next element again: no string made per point.
QStringView elementText(QXmlStreamReader &xml, QString &held)
{
    held.resize(0);
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            held.append(xml.text());
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Invalid:
            return held;
        default:
            break;
        }
    }
    return held;
}

// Reads one obj element; nullopt when a number it needs does not parse or its kind lacks its geometry.
std::optional<DrawCommand> readCommand(QXmlStreamReader &xml)
{
    thread_local QString held;
    DrawCommand c;
    const QXmlStreamAttributes a = xml.attributes();
    const auto t1 = number(a.value(QLatin1String("t1")));
    if (!t1)
        return std::nullopt;
    c.startTime = *t1 / 1000.0;
    if (a.hasAttribute(QLatin1String("t2"))) {
        const auto t2 = number(a.value(QLatin1String("t2")));
        if (!t2 || *t2 < 0)
            return std::nullopt;
        c.duration = *t2 / 1000.0;
    }
    c.type = sharedText(a.value(QLatin1String("act")));
    c.id = a.value(QLatin1String("name")).toString();
    if (a.hasAttribute(QLatin1String("color"))) {
        const auto color = colorNumber(a.value(QLatin1String("color")));
        if (!color)
            return std::nullopt;
        c.color = *color;
    }
    c.highlight = sharedText(a.value(QLatin1String("hl")));
    if (a.hasAttribute(QLatin1String("thc"))) {
        const auto size = number(a.value(QLatin1String("thc")));
        if (!size || *size < 0)
            return std::nullopt;
        c.size = *size;
    }
    c.dashed = sharedText(a.value(QLatin1String("dashed")));
    c.fill = sharedText(a.value(QLatin1String("fill")));

    const qsizetype needed = pointsNeeded(c.type);
    bool valid = true;
    bool hasRect = false;
    bool hasId = false;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"po" && needed > 0) {
            const auto xy = numbers<2>(elementText(xml, held));
            if (!xy)
                valid = false;
            else
                c.points.append(QPointF((*xy)[0], (*xy)[1]));
        } else if (name == u"rect" && c.type == u"circle" && !hasRect) {
            const auto box = numbers<4>(elementText(xml, held));
            if (!box)
                valid = false;
            else
                c.rectangle = QRectF((*box)[0], (*box)[1], (*box)[2], (*box)[3]);
            hasRect = true;
        } else if (name == u"id" && usesObjectID(c.type) && !hasId) {
            c.objectID = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            hasId = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (!valid || c.points.size() < needed || (c.type == u"circle" && !hasRect))
        return std::nullopt;
    c.points.squeeze(); // grown by doubling; most lines are kept as read for the whole lesson
    if (usesObjectID(c.type) && !hasId)
        return std::nullopt;
    return c;
}

// The script from its Base64 text, the key's two characters already taken out.
std::optional<QString> decodeScript(const QByteArray &ascii, QString *error)
{
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        setError(error, QStringLiteral("the lesson text is not Base64 (wrong key?)"));
        return std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString script = utf8.decode(*decoded);
    if (utf8.hasError()) {
        setError(error, QStringLiteral("the unscrambled lesson is not UTF-8 text (wrong key?)"));
        return std::nullopt;
    }
    return script;
}

// The same kept as UTF-8 bytes, decoded in the buffer of the Base64 text when nothing else shares it and
// checked a slice at a time: no second copy of a long script, and no UTF-16 one.
std::optional<QByteArray> decodeScriptBytes(QByteArray &&ascii, QString *error)
{
    auto result = QByteArray::fromBase64Encoding(std::move(ascii), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        setError(error, QStringLiteral("the lesson text is not Base64 (wrong key?)"));
        return std::nullopt;
    }
    QByteArray decoded = std::move(result.decoded);
    QStringDecoder utf8(QStringDecoder::Utf8);
    constexpr qsizetype slice = 1 << 16;
    for (qsizetype at = 0; at < decoded.size() && !utf8.hasError(); at += slice)
        static_cast<void>(QString(utf8.decode(QByteArrayView(decoded).sliced(at, std::min(slice, decoded.size() - at)))));
    if (utf8.hasError()) {
        setError(error, QStringLiteral("the unscrambled lesson is not UTF-8 text (wrong key?)"));
        return std::nullopt;
    }
    return decoded;
}

// The removal positions of a key reply.
std::optional<std::pair<qsizetype, qsizetype>> readKey(const QByteArray &keyReply, QString *error)
{
    QJsonParseError jsonError;
    const QJsonDocument doc = QJsonDocument::fromJson(keyReply, &jsonError);
    if (!doc.isObject()) {
        setError(error, QStringLiteral("the key reply is not a JSON object"));
        return std::nullopt;
    }
    const QJsonValue key = doc.object().value(QStringLiteral("crypt_key"));
    if (!key.isString()) {
        setError(error, QStringLiteral("the key reply has no crypt_key text"));
        return std::nullopt;
    }
    const QStringList parts = key.toString().split(u'|');
    qsizetype p1 = 0;
    qsizetype p2 = 0;
    if (parts.size() != 2 || !parsePosition(parts[0], p1) || !parsePosition(parts[1], p2)) {
        setError(error, QStringLiteral("crypt_key is not two positions separated by |"));
        return std::nullopt;
    }
    return std::pair{p1, p2};
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

// Takes the key's two characters out of the lesson text (a QString, or the bytes of an ASCII file, which
// are its characters: no UTF-16 copy of the whole file); nullopt with the reason when a position lies beyond.
template <class Text>
std::optional<Text> removeKeyCharacters(Text text, qsizetype p1, qsizetype p2, QString *error)
{
    if (p1 >= text.size()) {
        setError(error, QStringLiteral("first removal position %1 lies beyond the lesson text of %2 characters")
                            .arg(p1)
                            .arg(text.size()));
        return std::nullopt;
    }
    text.remove(p1, 1);
    if (p2 >= text.size()) {
        setError(error,
                 QStringLiteral("second removal position %1 lies beyond the shortened text of %2 characters")
                     .arg(p2)
                     .arg(text.size()));
        return std::nullopt;
    }
    text.remove(p2, 1);
    return text;
}

// Whether the script's XML declaration names an encoding: a text read as a QString ignores it, bytes
// would follow it, so such a script is read as a QString.
bool declaresEncoding(const QByteArray &script)
{
    const qsizetype start = script.indexOf("<?xml");
    if (start < 0 || script.left(start).trimmed().size() > 3) // at most a byte order mark before it
        return false;
    const qsizetype end = script.indexOf("?>", start);
    return end > start && QByteArrayView(script).sliced(start, end - start).contains("encoding");
}

} // namespace

std::optional<QString> LessonScriptReader::unscramble(const QString &lessonText, qsizetype p1, qsizetype p2,
                                                      QString *error)
{
    const std::optional<QString> removed = removeKeyCharacters(lessonText.trimmed(), p1, p2, error);
    if (!removed)
        return std::nullopt;
    const QString &text = *removed;
    const QByteArray ascii = text.toLatin1();
    if (QString::fromLatin1(ascii) != text) {
        setError(error, QStringLiteral("the lesson text is not Base64"));
        return std::nullopt;
    }
    return decodeScript(ascii, error);
}

std::optional<QString> LessonScriptReader::unscramble(const QByteArray &lessonFile,
                                                      const QByteArray &keyReply, QString *error)
{
    const auto key = readKey(keyReply, error);
    if (!key)
        return std::nullopt;
    if (isAscii(lessonFile)) {
        const auto text = removeKeyCharacters(lessonFile.trimmed(), key->first, key->second, error);
        return text ? decodeScript(*text, error) : std::nullopt;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(lessonFile);
    if (utf8.hasError()) {
        setError(error, QStringLiteral("the lesson file is not text"));
        return std::nullopt;
    }
    return unscramble(text, key->first, key->second, error);
}

namespace {

// `expected`: about how many commands the script holds, so the list is made once at its size.
std::optional<LessonScript> parseXml(QXmlStreamReader &xml, QString *error, qsizetype expected = 0)
{
    LessonScript script;
    script.commands.reserve(size_t(std::max<qsizetype>(expected, 0)));
    bool hasInfo = false;
    if (!xml.readNextStartElement()) {
        setError(error, QStringLiteral("the lesson script is not XML: %1").arg(xml.errorString()));
        return std::nullopt;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == u"info" && !hasInfo) {
            script.platform = xml.attributes().value(QLatin1String("platform")).toString();
            script.info = xml.readElementText(QXmlStreamReader::IncludeChildElements).split(u'|');
            hasInfo = true;
        } else if (xml.name() == u"obj") {
            auto command = readCommand(xml);
            if (command)
                script.commands.push_back(std::move(*command));
            else
                ++script.skippedCommands;
            // readCommand stops at the end of the element only when it read it fully.
            if (!xml.isEndElement() || xml.name() != u"obj")
                xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    if (xml.hasError()) {
        setError(error, QStringLiteral("the lesson script is not XML: %1 (line %2)")
                            .arg(xml.errorString())
                            .arg(xml.lineNumber()));
        return std::nullopt;
    }
    if (!hasInfo) {
        setError(error, QStringLiteral("the lesson script has no info element"));
        return std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        const auto v = i < script.info.size() ? number(script.info[i]) : std::nullopt;
        if (!v || (i < 2 && *v <= 0)) {
            setError(error, QStringLiteral("info field %1 is not a usable number").arg(i));
            return std::nullopt;
        }
    }
    const qreal width = *number(script.info[0]);
    const qreal height = *number(script.info[1]);
    for (DrawCommand &c : script.commands)
        keepNearStage(c, width, height);
    // Equal start times keep the order of the document. Scripts are written in time order: the sort, and
    // its buffer of half the list, is then not needed.
    const auto byStart = [](const DrawCommand &a, const DrawCommand &b) { return a.startTime < b.startTime; };
    if (!std::is_sorted(script.commands.begin(), script.commands.end(), byStart))
        std::stable_sort(script.commands.begin(), script.commands.end(), byStart);
    return script;
}

} // namespace

std::optional<LessonScript> LessonScriptReader::parse(QString text, QString *error)
{
    text.replace(u',', u'.');
    QXmlStreamReader xml(text);
    return parseXml(xml, error);
}

std::optional<LessonScript> LessonScriptReader::read(const QByteArray &lessonFile, const QByteArray &keyReply,
                                                     QString *error)
{
    return read(QByteArray(lessonFile), keyReply, error);
}

std::optional<LessonScript> LessonScriptReader::read(QByteArray &&lessonFile, const QByteArray &keyReply,
                                                     QString *error)
{
    if (!isAscii(lessonFile)) {
        auto text = unscramble(lessonFile, keyReply, error);
        return text ? parse(std::move(*text), error) : std::nullopt;
    }
    const auto key = readKey(keyReply, error);
    if (!key)
        return std::nullopt;
    // The key's characters come out, the Base64 is decoded and the commas become points all in the file's
    // own buffer when it is not shared: a long lesson is held once, not three times over.
    auto text = removeKeyCharacters(std::move(lessonFile).trimmed(), key->first, key->second, error);
    lessonFile = QByteArray();
    if (!text)
        return std::nullopt;
    auto script = decodeScriptBytes(std::move(*text), error);
    if (!script)
        return std::nullopt;
    if (declaresEncoding(*script))
        return parse(QStringDecoder(QStringDecoder::Utf8).decode(*script), error);
    // Read straight from the UTF-8 bytes; a comma is one byte there and never part of another character.
    script->replace(',', '.');
    // Through a device the reader decodes a few kilobytes at a time; given the bytes whole, it would first
    // make a UTF-16 copy of the entire script.
    QBuffer device(&*script);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    // No command that reads is shorter than <obj t1="0"/>: text that only looks like many does not
    // reserve more than the commands it could hold.
    constexpr qsizetype shortestCommand = 13;
    return parseXml(xml, error, std::min(script->count("<obj"), script->size() / shortestCommand));
}

QFuture<LessonReadResult> LessonScriptReader::readInBackground(QByteArray lessonFile, QByteArray keyReply)
{
    return platform::runOnPool([lessonFile = std::move(lessonFile), keyReply = std::move(keyReply)]() mutable {
        LessonReadResult result;
        result.script = read(std::move(lessonFile), keyReply, &result.error);
        return result;
    });
}

QString LessonScriptReader::scramble(const QString &scriptText, qsizetype p1, qsizetype p2)
{
    // Takes the UTF-8 bytes to Base64, the reverse of the decoding order in unscramble().
    QString text = QString::fromLatin1(scriptText.toUtf8().toBase64());
    // Undo the second removal first, then the first one.
    text.insert(std::min(p2, text.size()), u'*');
    // For "abc" with positions 1 and 2, the first insert gives "ab*c" and this one "a*b*c", from
    // which unscramble() takes out the same two characters. The star is not in the Base64
    // alphabet, so one left behind by a wrong key makes the decoding fail.
    text.insert(std::min(p1, text.size()), u'*');
    return text;
}

} // namespace zeq
