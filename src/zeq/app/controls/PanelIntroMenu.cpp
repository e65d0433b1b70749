#include "PanelIntroMenu.h"

#include "app/consts/Texts.h"
#include "app/screens/ScreenIntro.h"

namespace zeq {

QString PanelIntroMenu::profileLabel() const
{
    return Texts::INTRO_BUTTON_PASSWORD;
}

QString PanelIntroMenu::logoutLabel() const
{
    return Texts::INTRO_BUTTON_LOGOUT;
}

// Either button closes the panel first (the screen's handlers do), which destroys this object later.
void PanelIntroMenu::profile()
{
    if (m_screen)
        m_screen->openProfile();
}

void PanelIntroMenu::logout()
{
    if (m_screen)
        m_screen->askLogout();
}

} // namespace zeq
