/*
 * Supplies the menu's two button labels from the app's shared texts.
 */
#include "PanelIntroMenu.h"

#include "app/consts/Texts.h"

namespace zeq {

QString PanelIntroMenu::profileLabel() const
{
    return Texts::INTRO_BUTTON_PASSWORD;
}

QString PanelIntroMenu::logoutLabel() const
{
    return Texts::INTRO_BUTTON_LOGOUT;
}

} // namespace zeq
