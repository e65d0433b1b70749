// The home screen's bottom panel: "Bilgilerim" and "Çıkış Yap", full width, labels at the left.
import QtQuick
import Zeq
import Zeq.Kit
import Zeq.Account

Column {
    id: menu
    required property PanelIntroMenu panel
    width: parent ? parent.width : 0
    QuietButton {
        objectName: "menuProfile"
        width: menu.width
        text: menu.panel ? menu.panel.profileLabel : ""
        textAlign: Text.AlignLeft
        onClicked: menu.panel.profile()
    }
    QuietButton {
        objectName: "menuLogout"
        width: menu.width
        text: menu.panel ? menu.panel.logoutLabel : ""
        textAlign: Text.AlignLeft
        onClicked: menu.panel.logout()
    }
}
