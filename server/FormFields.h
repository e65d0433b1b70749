#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zeq::server {

// The fields of a form-encoded body or of a query, decoded as UTF-8, with strict typed accessors that refuse
// missing or malformed values with a Turkish message.
class FormFields {
public:
    // Parses "a=1&b=x+y"; returns nothing when a value is not valid percent-encoding or not valid UTF-8.
    [[nodiscard]] static std::optional<FormFields> parse(const std::string &encoded);

    [[nodiscard]] bool has(const std::string &name) const { return m_fields.count(name) != 0; }
    [[nodiscard]] QString value(const std::string &name) const;
    void set(const std::string &name, const QString &value) { m_fields[name] = value; }

    // A field that must be present (it may be empty only where allowEmpty is set).
    [[nodiscard]] QString text(const std::string &name, bool allowEmpty = false) const;
    // A field that must hold a whole decimal number within [min, max].
    [[nodiscard]] std::int64_t integer(const std::string &name, std::int64_t min = INT64_MIN / 2,
                                       std::int64_t max = INT64_MAX / 2) const;

private:
    std::map<std::string, QString> m_fields;
};

// Strict decimal parse of a whole text; nothing for anything else (blanks, signs beyond one "-", overflow).
[[nodiscard]] std::optional<std::int64_t> parseInteger(const QString &text);

} // namespace zeq::server
