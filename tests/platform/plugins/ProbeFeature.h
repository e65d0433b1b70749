#pragma once

#include <QString>

// The interface of the test plugin; its key function lives in the test, as the app's interfaces live in
// the executable that loads their plugins.
class ProbeFeature {
public:
    virtual ~ProbeFeature();
    // Answers with a call back into the executable, to show that the plugin takes the host's symbols.
    [[nodiscard]] virtual QString describe(const QString &address) const = 0;
};
