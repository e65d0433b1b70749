// zeq-minimal-window: the reference for the start-up benchmark; a plain Qt Quick window with one
// text, printing "first-frame MS" (from the process's start, as the app counts) at its first drawn frame.
#include "system/ProcessStart.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    zeq::platform::ProcessStart::record();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 360; height: 640; visible: true
    Rectangle { anchors.fill: parent; color: "white"
        Text { anchors.centerIn: parent; text: "Merhaba" } } })");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        std::printf("first-frame %s\n",
                    QByteArray::number(zeq::platform::ProcessStart::elapsedMs(), 'f', 1).constData());
        std::fflush(stdout);
        QGuiApplication::exit(0);
    });
    return QGuiApplication::exec();
}
