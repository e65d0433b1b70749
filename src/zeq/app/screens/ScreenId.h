#pragma once

#include <QList>
#include <QMetaEnum>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zeq {

// The screens of the app, one identifier each; the enumerator's name is the identifier's text
// ("SCREEN_EXAM"), which logs and the QML stack show. A screen is added here and by its row in the
// app's screen table (AppScreens.cpp).
class ScreenIds {
    Q_GADGET
public:
    enum class Id {
        SCREEN_INTRO,
        SCREEN_LOGIN,
        SCREEN_SIGN,
        SCREEN_EDIT,
        SCREEN_EXAM,
        SCREEN_TEST,
        SCREEN_RESULT,
        SCREEN_SOLUTION,
        SCREEN_CALCULATE,
        SCREEN_LIST,
        SCREEN_QUESTION,
        SCREEN_WEBVIEW,
    };
    Q_ENUM(Id)

    [[nodiscard]] static QString name(Id id)
    {
        return QString::fromLatin1(QMetaEnum::fromType<Id>().valueToKey(int(id)));
    }
    [[nodiscard]] static QStringList names(const QList<Id> &ids)
    {
        QStringList out;
        for (Id id : ids)
            out << name(id);
        return out;
    }
};

using ScreenId = ScreenIds::Id;

} // namespace zeq
