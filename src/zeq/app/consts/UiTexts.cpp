/*
 * Hands each QML engine one shared text object that C++ keeps.
 */
#include "UiTexts.h"

namespace zeq {

UiTexts *UiTexts::create(QQmlEngine *, QJSEngine *)
{
    static UiTexts *texts = new UiTexts;
    QJSEngine::setObjectOwnership(texts, QJSEngine::CppOwnership);
    return texts;
}

} // namespace zeq
