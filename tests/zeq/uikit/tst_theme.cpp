// Theme assets by density, the base atlas at scale 2, getTexture's scale rule, frame animations,
// text formats, the status bar padding, the UI helpers, the spinner's wedge and when the spinners turn.
#include "app/lessons/PullSpinner.h"
#include "app/theme/ZEQTheme.h"
#include "device/AppPaths.h"
#include "device/DeviceInfo.h"
#include "uikit/Utils.h"
#include "uikit/extensions/MaterialDesignSpinner.h"
#include "uikit/theme/AssetStore.h"
#include "uikit/theme/ZEQBaseTheme.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace zeq;

namespace {
// A QVERIFY that fails in a helper marks the test as failed but returns from the helper alone; the
// calling slot goes on. The folder is made first because QImage::save() does not create it.
void writeImage(const QString &path, QSize size, QColor colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

// Writes a strip of 10 by 10 frames side by side and the XML that cuts it up. Four frames give a
// 40 by 10 picture with f0 at x = 0 and f3 at x = 30. The name carries the density suffix where
// there is one, as in spinner@3, and the XML's imagePath repeats it.
void writeAtlas(const QString &dir, const QString &name, int frames)
{
    writeImage(dir + "/" + name + ".png", QSize(10 * frames, 10), Qt::white);
    QFile xml(dir + "/" + name + ".xml");
    QVERIFY(xml.open(QIODevice::WriteOnly));
    QByteArray text = "<TextureAtlas imagePath=\"" + name.toUtf8() + ".png\">";
    for (int i = frames - 1; i >= 0; --i) // out of order on purpose: frames go by name
        text += "<SubTexture name=\"f" + QByteArray::number(i) + "\" x=\"" + QByteArray::number(i * 10) +
                "\" y=\"0\" width=\"10\" height=\"10\"/>";
    xml.write(text + "</TextureAtlas>");
}
} // namespace

// Most tests read from one small install folder, laid out once in initTestCase() and shared, so no
// test may change it. load() builds a theme over that folder for a given density and waits for it;
// the tests then ask ZEQTheme's static getters. Density, full screen, status bar height and device
// facts are global, so cleanup() puts them back after each row. The tests of built assets look at
// the application's real output folder instead.
class TstTheme : public QObject {
    Q_OBJECT
    QTemporaryDir m_app;

    // An install folder with close and logo for factors 2 and 3, a spinner, a sound and the base atlas.
    void layOut()
    {
        const QString d = m_app.path();
        // The pixel sizes follow the density: close is 24 points (48 / 2 = 72 / 3) and logo 260 by
        // 80 points (520 / 2 = 780 / 3). The tests below count on these numbers.
        writeImage(d + "/textures/2/close@2.png", QSize(48, 48), Qt::white);
        writeImage(d + "/textures/3/close@3.png", QSize(72, 72), Qt::white);
        writeImage(d + "/textures/2/logo@2.png", QSize(520, 160), Qt::blue);
        writeImage(d + "/textures/3/logo@3.png", QSize(780, 240), Qt::blue);
        // The spinner atlas exists for factor 3 alone, so a test that needs its frames has to load
        // with 3.
        writeAtlas(d + "/textures/3", "spinner@3", 4);
        writeAtlas(d + "/images", "base-skins", 2);
        QDir().mkpath(d + "/sounds");
        QFile sound(d + "/sounds/click.wav");
        QVERIFY(sound.open(QIODevice::WriteOnly));
        // Four bytes are no playable sound, but the tests compare just the path that is found for
        // it.
        sound.write("RIFF");
    }

    // Sets the density before the theme is built, since that decides which textures folder it
    // reads. The callers keep the returned theme until their test ends, even those that go on to
    // use just the static getters.
    std::unique_ptr<ZEQTheme> load(double factor)
    {
        ZEQBaseTheme::setContentScaleFactor(factor);
        // No trailing "/": the loader adds it before the atlas paths.
        auto theme = std::make_unique<ZEQTheme>(m_app.path());
        QSignalSpy complete(theme.get(), &ZEQTheme::complete);
        // Waiting for a signal that has already been sent would use up the full five seconds, so
        // the state is asked first. A timeout is not reported here; a caller that depends on it
        // checks isComplete() itself.
        if (!theme->isComplete())
            complete.wait(5000);
        return theme;
    }

private slots:
    void initTestCase() { layOut(); }
    // Runs after each data row, also a failed one. nullopt drops the forced density and
    // full-screen state, so the next test does not inherit them.
    void cleanup()
    {
        ZEQBaseTheme::setContentScaleFactor(std::nullopt);
        ZEQBaseTheme::setFullScreen(std::nullopt);
        ZEQBaseTheme::resetStatusBarCache();
        platform::DeviceInfo::resetFacts();
    }

    void texturesComeFromTheDensityFolder_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("pixels");
        // Pixels divided by factor stay 24 in both rows: 72 / 3 and 48 / 2.
        QTest::newRow("3") << 3.0 << 72;
        QTest::newRow("2") << 2.0 << 48;
    }
    void texturesComeFromTheDensityFolder()
    {
        QFETCH(double, factor);
        QFETCH(int, pixels);
        auto theme = load(factor);
        QVERIFY(theme->isComplete());
        QVERIFY(theme->basePath().endsWith('/'));
        const TexturePtr close = ZEQTheme::getTexture("close");
        QVERIFY(close);
        QCOMPARE(close->image.width(), pixels);
        QCOMPARE(close->width(), 24.0); // the same size in points on every density
        // An unknown key gives a null texture, which callers have to expect.
        QVERIFY(!ZEQTheme::getTexture("missing"));
        // The base atlas loads at scale 2 whatever the density.
        QVERIFY(theme->baseAtlas());
        QCOMPARE(theme->baseAtlas()->scale, 2.0);
        QCOMPARE(ZEQTheme::getSound("click"), m_app.filePath("sounds/click.wav"));
    }

    // Skins are decoded by libpng directly: the same pixels, alpha and size as Qt's reader gives, for
    // each kind of PNG; a file that is no PNG is an error, not a texture.
    void pngTexturesReadAsQtReadsThem_data()
    {
        QTest::addColumn<QImage>("source");
        // Seven pixels wide on purpose: in the one-byte formats a row is 7 bytes that QImage pads
        // to 8, so a decoder that ignores the row stride shifts the picture. Width and height
        // differ, so swapping them shows too.
        QImage rgba(7, 5, QImage::Format_ARGB32);
        // Red grows with the column, green with the row, and blue stays at 200, so swapped
        // channels or flipped rows cannot compare equal.
        for (int y = 0; y < rgba.height(); ++y)
            for (int x = 0; x < rgba.width(); ++x)
                rgba.setPixel(x, y, qRgba(x * 30, y * 50, 200, x * 40)); // alpha 0 in the first column
        QImage opaque = rgba.convertToFormat(QImage::Format_RGB32);
        // Goes through RGB32 first so that the colour table holds opaque colours and the row tests
        // a palette without transparency.
        QImage palette = rgba.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_Indexed8);
        QImage gray = rgba.convertToFormat(QImage::Format_Grayscale8);
        QTest::newRow("rgba") << rgba;
        QTest::newRow("rgb") << opaque;
        QTest::newRow("palette") << palette;
        QTest::newRow("grayscale") << gray;
        // A null image stands for the broken file; the test writes junk bytes in its place.
        QTest::newRow("not a png") << QImage();
    }
    void pngTexturesReadAsQtReadsThem()
    {
        QFETCH(QImage, source);
        QTemporaryDir dir;
        const QString path = dir.filePath("skin.png");
        if (source.isNull()) {
            QFile junk(path);
            QVERIFY(junk.open(QIODevice::WriteOnly));
            // The junk starts with the real PNG signature, so looking at the first eight bytes is
            // not enough to reject it: the decoder itself has to fail and report it.
            junk.write("\x89PNG\r\n\x1a\n not really");
        } else {
            QVERIFY(source.save(path, "PNG"));
        }
        const AssetStore::Result result = AssetStore::load({AssetStore::Entry{path, 1}});
        if (source.isNull()) {
            // A file that cannot be decoded leaves no entry under its name, and gives exactly one
            // message.
            QVERIFY(!result.textures.contains("skin"));
            QCOMPARE(result.errors.size(), 1);
            QVERIFY(result.errors.first().startsWith("cannot decode"));
            return;
        }
        QVERIFY(result.errors.isEmpty());
        const TexturePtr texture = result.textures.value("skin");
        QVERIFY(texture);
        // Qt's own reader, on the same file, is the reference; comparing with the source image
        // would also test how Qt saved it.
        const QImage qt(path);
        QCOMPARE(texture->image.size(), qt.size());
        // Checked apart from the pixels: once both are converted to ARGB32, an opaque picture with
        // a needless alpha channel would look the same as one without.
        QCOMPARE(texture->image.hasAlphaChannel(), qt.hasAlphaChannel());
        QCOMPARE(texture->image.convertToFormat(QImage::Format_ARGB32),
                 qt.convertToFormat(QImage::Format_ARGB32));
    }

    // The extra scale divides the size in points: logo is 780 / 3 = 260 points wide, and with 2 it
    // becomes 260 / 2 = 130 by 40. The new texture differs from the stored one in scale alone; an
    // equal cacheKey shows that both share one block of pixels.
    void scaledTextureIsAViewOfTheSameImage()
    {
        auto theme = load(3);
        const TexturePtr a = ZEQTheme::getTexture("logo");
        const TexturePtr b = ZEQTheme::getTexture("logo");
        QCOMPARE(a.get(), b.get()); // the stored texture itself
        const TexturePtr half = ZEQTheme::getTexture("logo", 2);
        QVERIFY(half.get() != a.get());
        QCOMPARE(half->image.cacheKey(), a->image.cacheKey()); // no copy of the pixels
        QCOMPARE(half->width(), a->width() / 2);
        QCOMPARE(theme->textureSize("logo", 2), QSizeF(130, 40));
    }

    void frameAnimationFramesInNameOrder()
    {
        auto theme = load(3);
        const FrameAnimation spinner = ZEQTheme::getFrameAnimation("spinner", 60);
        QCOMPARE(spinner.frames.size(), 4);
        QCOMPARE(spinner.fps, 60.0);
        // Asked for again, the animation must still have its four frames, neither emptied nor
        // doubled.
        QVERIFY(ZEQTheme::getFrameAnimation("spinner", 60).frames.size() == 4);
        // A name without frames gives an empty animation, so a caller has to check before it takes
        // the first frame.
        QVERIFY(ZEQTheme::getFrameAnimation("none", 60).frames.isEmpty());
    }

    // Only the first set is decoded before complete; the rest follows in the background, and one of
    // them asked for before that is decoded at once.
    void firstTexturesCompleteBeforeTheRest_data()
    {
        QTest::addColumn<bool>("askEarly");
        QTest::newRow("asked before the background pass") << true;
        QTest::newRow("after the background pass") << false;
    }
    void firstTexturesCompleteBeforeTheRest()
    {
        QFETCH(bool, askEarly);
        // Uses the store directly, because the test has to choose the first set itself. Names here
        // carry the density suffix, unlike the keys given to ZEQTheme::getTexture().
        AssetStore store(3);
        store.setFirst({"logo@3"});
        store.enqueue(m_app.filePath("textures/3"));
        // Both spies are in place before loadQueue(), so neither signal can be missed.
        QSignalSpy complete(&store, &AssetStore::complete);
        QSignalSpy rest(&store, &AssetStore::backgroundComplete);
        store.loadQueue();
        QVERIFY(complete.wait(5000));
        // The name is already listed at complete although close@3 is not in the first set; being
        // listed does not mean being decoded.
        QVERIFY(store.textureNames().contains("close@3"));
        QVERIFY(store.textureNames().contains("logo@3"));
        QVERIFY(store.textureAtlas("spinner@3")); // atlases are never left for later
        // The background pass may have ended while the test was still waiting for complete, and
        // wait() sees just new signals, so the count is looked at first.
        if (!askEarly)
            QVERIFY(rest.count() == 1 || rest.wait(5000));
        // In the early row this call may come before the background pass has reached close@3, and
        // must then decode it on the spot instead of returning null.
        const TexturePtr close = store.texture("close@3");
        QVERIFY(close);
        QCOMPARE(close->image.width(), 72);
        QCOMPARE(close->scale, 3.0);
        QCOMPARE(store.texture("close@3").get(), close.get()); // decoded once
        QVERIFY(rest.count() == 1 || rest.wait(5000));
        // The background pass must not replace a texture that has been handed out: a second object
        // would hold the same pixels twice and break comparisons by pointer.
        QCOMPARE(store.texture("close@3").get(), close.get());
    }

    // An install folder without assets must report errors and still send complete, or whoever
    // waits for it would wait for ever. The spies are attached after the theme is built, so the
    // test also relies on both signals coming later from the event loop and not from the
    // constructor.
    void missingFoldersStillComplete()
    {
        QTemporaryDir empty;
        ZEQBaseTheme::setContentScaleFactor(2);
        ZEQTheme theme(empty.path());
        QSignalSpy errors(&theme, &ZEQTheme::error);
        QSignalSpy complete(&theme, &ZEQTheme::complete);
        QVERIFY(complete.wait(5000));
        QVERIFY(errors.count() >= 1);
        QVERIFY(!ZEQTheme::getTexture("close"));
    }

    void builtAssetsHoldEveryKeyForEveryDensity()
    {
        // The texture keys that must exist in each density folder. An icon added to the
        // application is not checked until its key is added here.
        const QStringList keys = {"arrow-back",
                                  "bg-intro-button",
                                  "bg-line-down",
                                  "bg-line-up",
                                  "close",
                                  "draw-circle",
                                  "draw-clear",
                                  "draw-color-black",
                                  "draw-color-blue",
                                  "draw-color-green",
                                  "draw-color-red",
                                  "draw-color-white",
                                  "draw-color-yellow",
                                  "draw-delete",
                                  "draw-eraser",
                                  "draw-line",
                                  "draw-marker",
                                  "draw-pencil",
                                  "draw-pinch",
                                  "draw-size-0",
                                  "draw-size-1",
                                  "draw-size-2",
                                  "draw-size-3",
                                  "draw-size-4",
                                  "draw-size-5",
                                  "draw-square",
                                  "draw-triangle",
                                  "exam-icon-blue",
                                  "exam-icon-green",
                                  "exam-icon-red",
                                  "fullscreen-off",
                                  "fullscreen-on",
                                  "intro-icon-button-1",
                                  "intro-icon-button-2",
                                  "intro-icon-button-3",
                                  "intro-icon-button-4",
                                  "intro-icon-button-5",
                                  "intro-icon-button-6",
                                  "jyn-item-renderer-up-skin",
                                  "login-icon-account",
                                  "login-icon-name",
                                  "login-icon-password",
                                  "login-icon-phone",
                                  "logo",
                                  "navigate-next",
                                  "navigate-previous",
                                  "pause",
                                  "play",
                                  "play-circle",
                                  "point",
                                  "refresh",
                                  "result-item-icon",
                                  "search",
                                  "share",
                                  "short-text",
                                  "tick",
                                  "velmor",
                                  "video"};
        const QDir built(QStringLiteral(ZEQ_APP_OUTPUT_DIR));
        for (const QString f : {"1", "1.5", "2", "3"}) {
            for (const QString &key : keys)
                QVERIFY2(built.exists(QString("textures/%1/%2@%1.png").arg(f, key)),
                         qPrintable(key + "@" + f));
            QVERIFY(built.exists(QString("textures/%1/spinner@%1.xml").arg(f)));
        }
        const QImage one(built.filePath("textures/1/close@1.png"));
        const QImage three(built.filePath("textures/3/close@3.png"));
        // A picture copied unchanged into the folder for 3 would pass the checks for existence;
        // the width shows that it was really drawn three times as large.
        QCOMPARE(three.width(), one.width() * 3);
        QVERIFY(built.exists("images/base-skins.png") && built.exists("images/base-skins.xml"));
        QVERIFY(built.exists("fonts/Quicksand-Regular.ttf") && built.exists("fonts/Quicksand-Bold.ttf"));
    }

    // Built icons whose state shows in their shape, read at points of their 24-point grid (at factor 2):
    // the full-screen toggle's "off" offers to enter (corners pointing out), its "on" to leave (corners
    // pointing in); the result icon's bars are holes, so that tinted it is not a solid square.
    void builtIconsShowTheirShape_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<QPoint>>("inked");
        QTest::addColumn<QList<QPoint>>("clear");
        QTest::newRow("fullscreen-off: corners out") << "fullscreen-off" << QList<QPoint>{{4, 4}, {20, 20}}
                                                     << QList<QPoint>{{9, 9}, {15, 15}};
        QTest::newRow("fullscreen-on: corners in") << "fullscreen-on" << QList<QPoint>{{9, 9}, {15, 15}}
                                                   << QList<QPoint>{{4, 4}, {20, 20}};
        QTest::newRow("result-item-icon: a sheet with open bars")
            << "result-item-icon" << QList<QPoint>{{5, 5}, {10, 12}, {18, 19}}
            << QList<QPoint>{{8, 16}, {12, 14}, {16, 12}, {2, 2}};
    }
    void builtIconsShowTheirShape()
    {
        QFETCH(QString, key);
        QFETCH(QList<QPoint>, inked);
        QFETCH(QList<QPoint>, clear);
        // A missing file gives a null image here, which the size check below turns into a clear
        // failure before a pixel is read.
        const QImage icon = QImage(QDir(QStringLiteral(ZEQ_APP_OUTPUT_DIR)).filePath("textures/2/" + key + "@2.png"))
                                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(48, 48));
        // Grid points are doubled to reach pixels at factor 2: (20, 20) reads pixel (40, 40) of
        // 48. The limits of 200 and 50 out of 255 leave room for smoothed edges.
        for (const QPoint &p : inked)
            QVERIFY2(qAlpha(icon.pixel(p * 2)) > 200, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        for (const QPoint &p : clear)
            QVERIFY2(qAlpha(icon.pixel(p * 2)) < 50, qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
    }

    void textFormat_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<int>("pixels");
        QTest::newRow("xsmall") << "xsmall" << 10;
        QTest::newRow("small") << "small" << 12;
        QTest::newRow("regular") << "regular" << 14;
        QTest::newRow("large") << "large" << 16;
        QTest::newRow("xlarge") << "xlarge" << 20;
        // QFont::pixelSize() returns -1 for a font whose size was not set in pixels, so -1 shows
        // that an unknown name sets no size at all.
        QTest::newRow("unknown keeps the default") << "huge" << -1;
    }
    void textFormat()
    {
        QFETCH(QString, size);
        QFETCH(int, pixels);
        const TextFormat format = ZEQBaseTheme::createTextFormat(0x424242, size);
        QCOMPARE(format.font.pixelSize(), pixels);
        QCOMPARE(format.font.family(), QString("Quicksand"));
    }
    // Without arguments the format matches the "regular" size of 14 in the dark grey, aligned left
    // and top. Callers that pass nothing depend on these values.
    void textFormatDefaults()
    {
        const TextFormat format = ZEQBaseTheme::createTextFormat();
        QCOMPARE(format.font.pixelSize(), 14);
        QCOMPARE(format.color, QColor(0x424242));
        QCOMPARE(format.horizontalAlign, QString("left"));
        QCOMPARE(format.verticalAlign, QString("top"));
        QVERIFY(!format.bold && !format.font.bold());
        // The bold flag has to reach the QFont itself, since that is what the text is drawn with.
        QVERIFY(ZEQBaseTheme::createTextFormat(0xFAFAFA, "large", "center", "center", true).font.bold());
    }

    void statusBarPadding_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<double>("expected");
        QTest::newRow("android") << "Android 12" << 420.0 << 3.0 << false << 0.0;
        QTest::newRow("desktop") << "Debian GNU/Linux 12" << 96.0 << 1.0 << false << 0.0;
        // From iOS 7 on the status bar lies over the application's own content, so earlier
        // versions need no padding.
        QTest::newRow("iOS 6") << "iPhone OS 6.1.3" << 326.0 << 2.0 << false << 0.0;
        QTest::newRow("iOS 12, 326 dpi, factor 2") << "iOS 12.4" << 326.0 << 2.0 << false << 20.0;
        // The model at the end of the version text is what marks the notch: the two models listed
        // here get 44 points instead of 20.
        QTest::newRow("notch, 458 dpi, factor 3")
            << "iPhone OS 11.2 iPhone10,3" << 458.0 << 3.0 << false << 44.0;
        QTest::newRow("other notch model") << "iOS 11.2 iPhone10,6" << 458.0 << 3.0 << false << 44.0;
        // The same device as the 20-point row; full screen hides the bar, so nothing is left to
        // make room for.
        QTest::newRow("full screen") << "iOS 12.4" << 326.0 << 2.0 << true << 0.0;
        QTest::newRow("168 dpi, factor 1") << "iOS 9.0" << 168.0 << 1.0 << false << 20.0;
    }
    void statusBarPadding()
    {
        QFETCH(QString, system);
        QFETCH(double, dpi);
        QFETCH(double, factor);
        QFETCH(bool, fullScreen);
        QFETCH(double, expected);
        platform::DeviceFacts facts;
        // A system text that starts with a small i is taken as iOS, the others as Android, the
        // desktop row included.
        facts.os = system.startsWith("i") ? "ios" : "android";
        facts.systemVersion = system;
        facts.dpi = dpi;
        platform::DeviceInfo::setFacts(facts);
        ZEQBaseTheme::setContentScaleFactor(factor);
        ZEQBaseTheme::setFullScreen(fullScreen);
        // The height is kept after it is first worked out, so without this a row could be answered
        // with the height of an earlier one.
        ZEQBaseTheme::resetStatusBarCache();
        QCOMPARE(ZEQBaseTheme::calculateExtraOSStatusBarPadding(), expected);
    }
    void statusBarHeightIsComputedOnce()
    {
        // Starts with nothing stored, so the next call is the one that works out the height of 20.
        ZEQBaseTheme::resetStatusBarCache();
        QCOMPARE(ZEQBaseTheme::statusBarPaddingFor("iOS 12.1", false, 326, 2), 20.0);
        // A later notch or density is not seen; the version and display state still count.
        QCOMPARE(ZEQBaseTheme::statusBarPaddingFor("iOS 12.1 iPhone10,3", false, 458, 2), 20.0);
        // The stored 20 does not win over full screen, nor over an old version in the next line:
        // both give 0.
        QCOMPARE(ZEQBaseTheme::statusBarPaddingFor("iOS 12.1", true, 326, 2), 0.0);
        QCOMPARE(ZEQBaseTheme::statusBarPaddingFor("iOS 5.1", false, 326, 2), 0.0);
    }

    void uintToHex_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<QString>("hex");
        QTest::newRow("0") << 0u << "0";
        // Capital letters without leading zeros: 0 gives one digit and the accent six, not eight.
        // A caller that needs a fixed width has to pad the text itself.
        QTest::newRow("255") << 255u << "FF";
        // The largest value must not be taken as a signed -1.
        QTest::newRow("max") << 0xFFFFFFFFu << "FFFFFFFF";
        QTest::newRow("accent") << 0x325E81u << "325E81";
    }
    void uintToHex()
    {
        QFETCH(quint32, value);
        QFETCH(QString, hex);
        QCOMPARE(Utils::uintToHex(value), hex);
    }

    void fileNameFromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("no slash") << "movie.swf"
                                  << "movie.swf";
        // The name is what follows the last slash, so an address ending in one gives an empty
        // name, while a text without a slash is returned whole.
        QTest::newRow("ends in slash") << "http://x/a/"
                                       << "";
        QTest::newRow("path") << "http://x/a/b.mp3"
                              << "b.mp3";
    }
    void fileNameFromUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(Utils::parseFileNameFromURL(url), name);
    }

    void turkishFolding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("IĞDIR") << "IĞDIR"
                               << "IGDIR";
        QTest::newRow("ılık") << "ılık"
                              << "ilik";
        // Each letter is replaced by one letter of the same case, so the length stays the same:
        // the dotted capital İ becomes I, the dotless ı becomes i.
        QTest::newRow("all twelve") << "ışçüöğİŞÇÜÖĞ"
                                    << "iscuogISCUOG";
        // Vowels with a circumflex are not folded, so a search for "a" does not match "â" through
        // this function.
        QTest::newRow("others stay") << "âîû"
                                     << "âîû";
    }
    void turkishFolding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(Utils::trtoen(text), folded);
    }

    void tintMultipliesTheColour()
    {
        QImage white(2, 2, QImage::Format_ARGB32);
        white.fill(Qt::white);
        // Tinting multiplies the channels: white is 255 in each, so 255 * c / 255 gives exactly
        // the tint. Skins meant to be tinted are therefore drawn in white.
        const QImage tinted = Utils::changeImageColor(white, 0x325E81);
        QCOMPARE(QColor(tinted.pixel(0, 0)), QColor(0x325E81));
        QImage clear(1, 1, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        // Alpha is kept, otherwise the clear parts around an icon would turn into a solid block of
        // the tint.
        QCOMPARE(qAlpha(Utils::changeImageColor(clear, 0xFF0000).pixel(0, 0)), 0);
    }

    void combineCentresByWidth()
    {
        QImage first(10, 20, QImage::Format_ARGB32);
        first.fill(Qt::black);
        QImage second(4, 4, QImage::Format_ARGB32);
        second.fill(Qt::white);
        const QImage out = Utils::combineTextures(first, second);
        QCOMPARE(out.size(), first.size());
        // d = (10 - 4) / 2 = 3 on both axes, from the widths alone.
        QCOMPARE(QColor(out.pixel(3, 3)), QColor(Qt::white));
        // The small picture covers pixels 3 to 6 on both axes. (3, 3) and (6, 6) are its outer
        // corners, and the two black points lie just outside it. Centred by height it would start
        // at row (20 - 4) / 2 = 8, and these checks would fail.
        QCOMPARE(QColor(out.pixel(6, 6)), QColor(Qt::white));
        QCOMPARE(QColor(out.pixel(2, 3)), QColor(Qt::black));
        QCOMPARE(QColor(out.pixel(3, 7)), QColor(Qt::black));
    }

    void spinnerWedge()
    {
        const QPolygonF small = Utils::spinnerWedge(0.1, 10);
        // The value is a share of a full turn. The outline is the centre, one vertex per quarter
        // turn begun from the start angle, and an end vertex for the rest: 0.1 is 0.4 of a
        // quarter, so there is one corner and an end.
        QCOMPARE(small.size(), 3); // centre, a0, a0 + 0.2 pi
        QCOMPARE(small.at(0), QPointF(10, 10));
        // Distance from the centre to a corner of the square around the circle: 10 / cos 45° is
        // about 14.14. With vertices this far out, the straight edges between them do not cut into
        // a circle of radius 10.
        const double R = 10 / std::cos(M_PI / 4);
        QVERIFY(std::abs(small.at(1).y() - (10 + R)) < 1e-9); // straight down first
        const QPolygonF large = Utils::spinnerWedge(0.775, 10);
        // 0.775 is 3.1 quarters: corners after 0, 1, 2 and 3 quarters, then the end vertex for the
        // remaining 0.1.
        QCOMPARE(large.size(), 6);                        // centre, four corners, the end vertex
        // 0.5 is exactly two quarters: the centre and three corners. An end vertex here would lie
        // on the last corner.
        QCOMPARE(Utils::spinnerWedge(0.5, 10).size(), 4); // a whole quarter count adds no end vertex
    }

    void spinnerValueAndReset()
    {
        MaterialDesignSpinner spinner;
        QCOMPARE(spinner.value(), 0.1);
        QCOMPARE(spinner.color(), QColor(Qt::white));
        QSignalSpy changed(&spinner, &MaterialDesignSpinner::valueChanged);
        // Setting the value it already has sends no signal, so a binding does not cause a needless
        // repaint.
        spinner.setValue(0.1);
        QCOMPARE(changed.count(), 0);
        spinner.setValue(0.5);
        QCOMPARE(changed.count(), 1);
        // The spinner is not in a window here, so it must stand still.
        QVERIFY(!spinner.running());
    }

    // Both spinners turn only while they are shown: a hidden one (its screen's loading row hidden, say)
    // asks the window for no frames.
    void spinnersTurnOnlyWhileShown_data()
    {
        QTest::addColumn<bool>("pull");
        QTest::newRow("loading ring") << false;
        QTest::newRow("pull to refresh") << true;
    }
    void spinnersTurnOnlyWhileShown()
    {
        QFETCH(bool, pull);
        auto theme = load(3); // the pull spinner's frames
        QQuickWindow window;
        window.resize(100, 100);
        // Stands for the loading row. The test hides this parent and not the spinner, because a
        // spinner must notice that it is out of sight even when its own visible flag was not
        // touched.
        auto *row = new QQuickItem(window.contentItem());
        QQuickPaintedItem *spinner = nullptr;
        if (pull) {
            auto *frames = new PullSpinner;
            // The pull spinner has to be started; the loading ring turns as soon as it is shown.
            frames->setRunning(true);
            spinner = frames;
        } else {
            spinner = new MaterialDesignSpinner;
        }
        // The two classes name their state differently. pull also decided which class was created
        // above, so each cast matches its object.
        const auto turning = [&] {
            return pull ? static_cast<PullSpinner *>(spinner)->playing()
                        : static_cast<MaterialDesignSpinner *>(spinner)->running();
        };
        spinner->setSize({32, 32});
        spinner->setParentItem(row);
        window.show();
        // A window that is not exposed draws no frames, and the count below would never rise.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(turning());
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        // A still scene stops drawing after its first frames; reaching five shows that the
        // animation keeps asking for more.
        QTRY_VERIFY(frames.count() >= 5);

        row->setVisible(false);
        QVERIFY(!turning());
        QTest::qWait(100); // the frame that hides it
        // Counting starts again once the hiding frame is out. In the next half second a spinner
        // still turning would add dozens of frames, so the comparison with 0 is strict.
        frames.clear();
        QTest::qWait(500);
        QCOMPARE(frames.count(), 0);

        row->setVisible(true);
        QVERIFY(turning());
        // Taking the item out of the scene must stop it too, not just hiding it.
        spinner->setParentItem(nullptr);
        QVERIFY(!turning());
        // setParentItem() sets the place in the scene but not the owner, so once taken out the
        // spinner has to be deleted by hand.
        delete spinner;
    }
};

// Windows and fonts need a GUI application, which this macro creates before the tests run.
QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
