// The accent gradient of the account screens: the colour minus 3500 at the top, the colour below.
import QtQuick
import Zeq.Kit

Rectangle {
    gradient: Gradient {
        GradientStop { position: 0; color: Kit.accentTop }
        GradientStop { position: 1; color: Kit.accent }
    }
}
