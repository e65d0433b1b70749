/*
 * Passes the pop-up's two actions on to the login screen, doing nothing once that screen is gone.
 */
#include "PanelReset.h"

#include "app/screens/ScreenLogin.h"

namespace zeq {

PanelReset::PanelReset(ScreenLogin *screen) : QObject(screen), m_screen(screen) {}

void PanelReset::send()
{
    if (m_screen)
        m_screen->sendReset();
}

void PanelReset::close()
{
    if (m_screen)
        m_screen->closeReset();
}

} // namespace zeq
