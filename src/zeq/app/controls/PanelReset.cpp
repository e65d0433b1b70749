#include "PanelReset.h"

#include "app/screens/ScreenLogin.h"

namespace zeq {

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
