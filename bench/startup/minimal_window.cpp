// zeq-minimal-window: the reference for the start-up benchmark; a plain Qt Quick window with one
// text, printing "first-frame MS" at its first drawn frame.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
Window { width: 360; height: 640; visible: true
    Rectangle { anchors.fill: parent; color: "white"
        Text { anchors.centerIn: parent; text: "Merhaba" } } })");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&clock] {
        std::printf("first-frame %lld\n", static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
        QGuiApplication::exit(0);
    });
    return QGuiApplication::exec();
}
