// A feature plugin for the loader's test: its entry implements ProbeFeature through the host's SafeUrl.
#include "ProbeFeature.h"
#include "net/SafeUrl.h"

#include <QObject>

namespace {
class ProbeEntry : public QObject, public ProbeFeature {
public:
    QString describe(const QString &address) const override
    {
        return zeq::platform::SafeUrl::isSafe(QUrl(address)) ? QStringLiteral("safe") : QStringLiteral("refused");
    }
};
} // namespace

extern "C" Q_DECL_EXPORT QObject *zeq_feature_probe()
{
    static ProbeEntry entry;
    return &entry;
}
