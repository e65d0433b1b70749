// A confirmation with the publisher's name as title and "HAYIR" then "EVET"; not one of the root's overlays.
import QtQuick
import Zeq
import Zeq.Kit

AlertBox {
    id: confirm
    signal answered(bool yes)
    title: AppInfo.publisher
    rejectText: Texts.no
    acceptText: Texts.yes
    onRejected: answered(false)
    onClosed: answered(true)
}
