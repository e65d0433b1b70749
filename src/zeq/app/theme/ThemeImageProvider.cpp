/*
 * Looks up the texture for the key before the "?" and, when a tint follows, returns a recoloured
 * copy cached under the full id. The mutex guards that cache, since Qt may request images from
 * several threads.
 */
#include "ThemeImageProvider.h"

#include "ZEQTheme.h"
#include "uikit/Utils.h"

namespace zeq {

QImage ThemeImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    const qsizetype q = id.indexOf(QLatin1Char('?'));
    const QString key = q < 0 ? id : id.left(q);
    const TexturePtr texture = ZEQTheme::getTexture(key);
    if (!texture) {
        if (size)
            *size = QSize();
        return {};
    }
    QImage image = texture->image;
    if (q >= 0 && id.mid(q + 1).startsWith(QLatin1String("tint="))) {
        QMutexLocker lock(&m_mutex);
        auto it = m_tinted.find(id);
        if (it == m_tinted.end()) {
            // For "logo?tint=ff8000" q is 4, so the hex digits start at 10.
            const quint32 colour = id.mid(q + 6).toUInt(nullptr, 16);
            it = m_tinted.insert(id, Utils::changeImageColor(image, colour));
        }
        image = *it;
    }
    if (size)
        *size = image.size();
    return image;
}

} // namespace zeq
