/*
 * Turns a form-encoded text into a map of decoded names and values and hands them out with growing
 * strictness. parse splits the text into pairs and runs both halves of a pair through
 * decodeComponent; one bad component rejects the whole text. For an unknown name value gives an
 * empty text, while text and integer throw ApiError. integer builds on text and parseInteger, so
 * an empty field is refused as missing before its digits are looked at.
 */
#include "FormFields.h"

#include "ApiError.h"

#include <QStringDecoder>

namespace zeq::server {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<QString> decodeComponent(std::string_view part)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(part.size()));
    for (std::size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%') {
            // Both hex digits must lie inside the part: for "%4" i + 2 equals the size 2 and the
            // text is refused, while "%41" becomes "A".
            if (i + 2 >= part.size())
                return std::nullopt;
            const int high = hexValue(part[i + 1]);
            const int low = hexValue(part[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    // Decoding waits for the complete bytes because one character may span several escapes, as
    // "%C3%BC" does for "ü". Stateless makes a sequence cut off at the end an error instead of the
    // start of more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

} // namespace

std::optional<FormFields> FormFields::parse(const std::string &encoded)
{
    FormFields fields;
    std::string_view rest(encoded);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty())
            continue;
        // Without "=" the whole pair is the name and the value is empty; "a=b=c" gives "a" the
        // value "b=c".
        const std::size_t eq = pair.find('=');
        const auto name = decodeComponent(pair.substr(0, eq));
        const auto value =
            decodeComponent(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!name || !value)
            return std::nullopt;
        // The last occurrence counts: a GET request's own fields follow the address's query and may repeat
        // one of its names (the view log sends its own "os").
        fields.m_fields[name->toStdString()] = *value;
    }
    return fields;
}

QString FormFields::value(const std::string &name) const
{
    const auto it = m_fields.find(name);
    return it == m_fields.end() ? QString() : it->second;
}

QString FormFields::text(const std::string &name, bool allowEmpty) const
{
    const auto it = m_fields.find(name);
    if (it == m_fields.end() || (!allowEmpty && it->second.isEmpty()))
        throw ApiError(QStringLiteral("Eksik bilgi gönderildi: %1").arg(QString::fromStdString(name)));
    return it->second;
}

std::int64_t FormFields::integer(const std::string &name, std::int64_t min, std::int64_t max) const
{
    const auto parsed = parseInteger(text(name));
    if (!parsed || *parsed < min || *parsed > max)
        throw ApiError(QStringLiteral("Geçersiz değer gönderildi: %1").arg(QString::fromStdString(name)));
    return *parsed;
}

std::optional<std::int64_t> parseInteger(const QString &text)
{
    // Eighteen characters, a minus sign included, keep the loop below from overflowing:
    // 999999999999999999 is well under the 64-bit limit of about 9.2e18.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    int start = text.front() == QLatin1Char('-') ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (int i = start; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return start ? -value : value;
}

} // namespace zeq::server
