/*
 * Gives QML the publisher's name, accent colours, texts and a text-folding helper, taken from
 * Server, Texts and Utils. The accent is a packed RGB integer, and the gradient's top colour is
 * derived from it by integer arithmetic.
 */
#include "AppInfo.h"

#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "uikit/Utils.h"

namespace zeq {

AppInfo *AppInfo::create(QQmlEngine *, QJSEngine *)
{
    static AppInfo *info = new AppInfo;
    // Without this the QML engine would own the singleton and delete it on shutdown, leaving the
    // static pointer dangling for a later engine.
    QJSEngine::setObjectOwnership(info, QJSEngine::CppOwnership);
    return info;
}

QString AppInfo::trtoen(const QString &text) const
{
    return Utils::trtoen(text);
}

QString AppInfo::publisher()
{
    return Server::PUBLISHER;
}

QColor AppInfo::accent()
{
    return QColor::fromRgb(Server::COLOR & 0xFFFFFF);
}

// The borrow crosses colour channels: 0x112233 minus 3500 (0xDAC) is 0x111487, so green falls from
// 0x22 to 0x14 while blue rises from 0x33 to 0x87.
quint32 AppInfo::accentTopValue(quint32 color)
{
    // A plain subtraction on the whole value; below zero it stays at black.
    return color >= 3500 ? color - 3500 : 0;
}

QColor AppInfo::accentTop()
{
    // The mask comes after the subtraction, so bits above the low 24 still take part: 0x1000000
    // gives 0xFFF254, not black.
    return QColor::fromRgb(accentTopValue(Server::COLOR) & 0xFFFFFF);
}

QVariantMap AppInfo::texts()
{
    using T = Texts;
    return {
        {"close", T::BUTTON_CLOSE},
        {"downloading", T::LABEL_DOWNLOADING},
        {"select", T::SELECT},
        {"yes", T::BUTTON_YES},
        {"no", T::BUTTON_NO},
        {"introLine", T::INTRO_LABEL_2},
        {"logoutQuestion", T::INTRO_ALERT_LOGOUT},
        {"loginTitle", T::LOGIN_TITLE},
        {"mailPrompt", T::LOGIN_INPUT_MAIL},
        {"passwordPrompt", T::LOGIN_INPUT_PASSWORD},
        {"namePrompt", T::LOGIN_INPUT_NAME},
        {"phonePrompt", T::LOGIN_INPUT_PHONE},
        {"loginButton", T::LOGIN_BUTTON_ENTER},
        {"forgotButton", T::LOGIN_BUTTON_PASSWORD},
        {"newAccountButton", T::LOGIN_BUTTON_NEW_ACCOUNT},
        {"backButton", T::LOGIN_BUTTON_BACK},
        {"resetTitle", T::TITLE_PASSWORD},
        {"resetInfo", T::LOGIN_LABEL_INFO},
        {"resetButton", T::BUTTON_PASSWORD_SEND},
        {"signTitle", T::SIGN_LABEL},
        {"signButton", T::SIGN_BUTTON},
        {"passwordAgainPrompt", T::SIGN_INPUT_PASSWORD},
        {"signInfo", T::SIGN_INFO},
        {"contract", T::SIGN_INFO_CONTRACT},
        {"kvkk", T::SIGN_INFO_KVKK},
        {"editTitle", T::EDIT_LABEL},
        {"editButton", T::EDIT_BUTTON},
        {"newPasswordPrompt", T::EDIT_INPUT_PASSWORD_1},
        {"newPasswordAgainPrompt", T::EDIT_INPUT_PASSWORD_2},
    };
}

} // namespace zeq
