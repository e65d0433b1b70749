#pragma once

#include "tools/StaticEventSource.h"

#include <QVariant>

namespace zeq {

// The push-notification facade. This build has no push service: it fetches no token and never raises
// "update"; screens may still subscribe. The data of "update" carries a numeric `type`:
// 0 a results notice, anything else an exam notice.
class ZEQFirebase : public StaticEventSource<ZEQFirebase> {
public:
    static inline const QString UPDATE = QStringLiteral("update");
    static inline bool status = false;
    static inline QVariant data;

    static void initialize() {}
    static void setFCM() {}
    static void deleteToken() {}
    static void getNewToken() {}
};

} // namespace zeq
