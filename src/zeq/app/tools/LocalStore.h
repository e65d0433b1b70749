#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

namespace zeq {

// A named local persistent store ("so", "id"): one file per name in the data folder.
class LocalStore {
public:
    explicit LocalStore(const QString &name);

    [[nodiscard]] QVariant value(const QString &key) const { return m_settings->value(key); }
    [[nodiscard]] bool contains(const QString &key) const { return m_settings->contains(key); }
    void setValue(const QString &key, const QVariant &value) { m_settings->setValue(key, value); }
    void remove(const QString &key) { m_settings->remove(key); }
    // Writes the store through to its file at once.
    void flush() { m_settings->sync(); }
    [[nodiscard]] QString fileName() const { return m_settings->fileName(); }

    [[nodiscard]] static QString pathFor(const QString &name);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace zeq
