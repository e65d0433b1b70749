// The accent gradient of the account screens: the colour minus 3500 at the top, the colour below.
import QtQuick
import Zeq

Rectangle {
    gradient: Gradient {
        GradientStop { position: 0; color: AppInfo.accentTop }
        GradientStop { position: 1; color: AppInfo.accent }
    }
}
