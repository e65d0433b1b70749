#include "AppInfo.h"

#include "app/consts/Server.h"
#include "uikit/Utils.h"

namespace zeq {

AppInfo *AppInfo::create(QQmlEngine *, QJSEngine *)
{
    static AppInfo *info = new AppInfo;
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

quint32 AppInfo::accentTopValue(quint32 color)
{
    // A plain subtraction on the whole value; below zero it stays at black.
    return color >= 3500 ? color - 3500 : 0;
}

QColor AppInfo::accentTop()
{
    return QColor::fromRgb(accentTopValue(Server::COLOR) & 0xFFFFFF);
}

} // namespace zeq
