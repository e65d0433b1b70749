#pragma once

#include <QString>

#include <stdexcept>

namespace zeq::server {

// A refusal of a request: the message goes to the user unchanged as `error_message`.
class ApiError : public std::runtime_error {
public:
    explicit ApiError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace zeq::server
