#pragma once

#include <QHash>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace zeq {

// Reads a page's message as a command "name(arguments)" and runs it when its name is in the given
// table. One left-to-right pass over at most MAX_LENGTH characters: hostile text cannot make it slow.
class DynamicFunc {
public:
    static constexpr int MAX_LENGTH = 4096;

    struct Call {
        QString name;
        // Texts, booleans, lists of texts (QStringList) and records (QVariantMap), in order.
        QVariantList arguments;
    };
    using Command = std::function<void(const QVariantList &arguments)>;
    using Table = QHash<QString, Command>;

    enum class Outcome { Malformed, Unknown, Ran };
    struct Result {
        Outcome outcome = Outcome::Malformed;
        QString name; // the parsed name, empty when none was found
    };

    // Nothing when the message is too long or has no word character.
    [[nodiscard]] static std::optional<Call> parse(const QString &message);
    // Parses the message and runs the named command of the table; others are left alone.
    static Result run(const Table &commands, const QString &message);
};

} // namespace zeq
