#pragma once

#include "ZEQBaseTheme.h"
#include "app/theme/AssetStore.h"

#include <QFuture>
#include <QtQml/qqmlregistration.h>

namespace zeq {

// Loads the base control-skin atlas (always at scale 2) with the rest of the queue and raises
// "complete" once everything is loaded and the styles are built.
class ZEQDefaultTheme : public zeq::ZEQBaseTheme {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool complete READ isComplete NOTIFY complete)
public:
    static inline const QString BASE_ATLAS = QStringLiteral("base-skins");

    ZEQDefaultTheme(const QString &basePath, AssetStore *store, QObject *parent = nullptr);
    ~ZEQDefaultTheme() override;

    [[nodiscard]] bool isComplete() const { return m_complete; }
    [[nodiscard]] QString basePath() const { return m_basePath; }
    [[nodiscard]] AssetStore *assets() const { return m_store; }
    [[nodiscard]] TextureAtlasPtr baseAtlas() const { return m_baseAtlas; }
    // Starts the whole queue.
    void start();
    void dispose();

signals:
    void complete();
    void error(const QString &message);

protected:
    // Builds the styles from the loaded assets (fonts, base textures); subclasses add their own.
    virtual void initialize();

private:
    void onQueueComplete();

    QString m_basePath;
    AssetStore *m_store = nullptr;
    TextureAtlasPtr m_baseAtlas;
    QFuture<bool> m_fonts;
    bool m_complete = false;
};

} // namespace zeq
