// Moving to the next question in the question view, offscreen: for 100 phone-page PNG questions, the time
// from the switch to the next frame on screen and to the sharp picture of the new movie, how many frames
// that took, and the longest stall of the UI thread. `--amplified` does the same for 10 questions that are
// each the costly amplified-edges SWF movie (one shape placed 400 times in a sprite placed 60 times): the
// drawing budget and the worker's first picture keep the UI thread free. Prints the figures; not a test.
#include "HostileMovies.h"
#include "MovieLoader.h"
#include "StallMeter.h"
#include "app/NativeOverlayLayer.h"
#include "app/exam/QuestionSWF.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace zeq;

namespace {

// Draws page n and passes it through PNG encoding and the loader, so the view gets a movie made
// from file bytes. The number is in the question, the options and the ellipse's width, so no two
// pages are alike.
std::shared_ptr<const movie::Movie> page(int n)
{
    QImage image(720, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(0x424242));
    QFont font;
    font.setPixelSize(34);
    p.setFont(font);
    p.drawText(QRect(40, 40, 640, 200), Qt::TextWordWrap,
               QStringLiteral("%1. Aşağıdakilerden hangisi doğrudur?").arg(n));
    p.setPen(QPen(QColor(0x0277BD), 6));
    p.drawEllipse(QPoint(360, 500), 150 + n % 50, 150);
    for (int i = 0; i < 5; ++i)
        p.drawText(QRect(60, 700 + i * 56, 600, 50),
                   QStringLiteral("%1) Seçenek %2").arg(QChar('A' + i)).arg(n * 7 + i));
    // The painter must let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return movie::MovieLoader::load(bytes).movie;
}

// Works on its own copy, so the caller's order is kept. With an even count it takes the upper
// middle value, the 51st smallest of 100; an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool amplified = QCoreApplication::arguments().contains(QStringLiteral("--amplified"));
    const int count = amplified ? 10 : 100;
    QList<std::shared_ptr<const movie::Movie>> movies;
    for (int i = 0; i < count; ++i)
        movies.append(amplified ? movie::MovieLoader::load(swf::test::amplifiedEdgesMovie()).movie : page(i + 1));

    QQuickWindow window;
    window.resize(360, 640);
    new NativeOverlayLayer(window.contentItem());
    auto *view = new QuestionSWF(window.contentItem());
    view->setPosition({0, 100});
    view->setSize({360, 480});
    window.show();

    QList<double> toFrame, toSharp, frames;
    int framesSeen = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++framesSeen; });
    QElapsedTimer clock;
    bench::StallMeter stalls;
    stalls.start();
    for (int i = 0; i < count; ++i) {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        const int before = framesSeen;
        double frameMs = -1, sharpMs = -1;
        bool rendered = false;
        int framesToSharp = 0;
        // The sharp picture is on screen with the first frame after it was rendered. That frame may be
        // drawn before the loop returns (its update request already waits in the queue), so it is caught
        // here rather than after the loop.
        auto frameConn = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] {
            const double ms = clock.nsecsElapsed() / 1e6;
            if (frameMs < 0)
                frameMs = ms;
            if (rendered && sharpMs < 0) {
                sharpMs = ms;
                framesToSharp = framesSeen - before;
                loop.quit();
            }
        });
        auto sharpConn =
            QObject::connect(view->movieView(), &movie::MovieView::rendered, [&] { rendered = true; });
        clock.start();
        view->setSwf(movies.at(i));
        guard.start(amplified ? 30000 : 5000);
        loop.exec();
        toSharp.append(sharpMs < 0 ? clock.nsecsElapsed() / 1e6 : sharpMs);
        toFrame.append(frameMs);
        frames.append(sharpMs < 0 ? framesSeen - before : framesToSharp);
        QObject::disconnect(frameConn);
        QObject::disconnect(sharpConn);
    }
    const double worstStall = stalls.stopMs();
    if (amplified)
        std::printf("questions: %d amplified-edges SWF movies in a 360x480 area\n", count);
    else
        std::printf("questions: %d PNG 720x1000 in a 360x480 area\n", count);
    std::printf("next frame after the switch: median %.2f ms, max %.2f ms\n", median(toFrame),
                *std::max_element(toFrame.begin(), toFrame.end()));
    std::printf("sharp picture on screen: median %.2f ms, max %.2f ms\n", median(toSharp),
                *std::max_element(toSharp.begin(), toSharp.end()));
    std::printf("frames until sharp: median %.0f, max %.0f\n", median(frames),
                *std::max_element(frames.begin(), frames.end()));
    std::printf("longest UI stall: %.1f ms%s\n", worstStall, amplified ? " (goal: at most 100 ms)" : "");
    return 0;
}
