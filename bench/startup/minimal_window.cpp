// zeq-minimal-window: the reference for the start-up benchmark; a plain Qt Quick window with one
// text, printing "first-frame MS" (from the process's start, as the app counts) at its first drawn frame.
// It exits then, or with --stay, keeps the window open until it is ended (the bench reads its memory
// at rest).
#include "system/ProcessStart.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    zeq::platform::ProcessStart::record();
    QGuiApplication app(argc, argv);
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 360; height: 640; visible: true
    Rectangle { anchors.fill: parent; color: "white"
        Text { anchors.centerIn: parent; text: "Merhaba" } } })");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [stay] {
            std::printf("first-frame %s\n",
                        QByteArray::number(zeq::platform::ProcessStart::elapsedMs(), 'f', 1).constData());
            std::fflush(stdout);
            if (!stay)
                QGuiApplication::exit(0);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
