// zeq-rasterise: turns the app's SVG icons into per-density PNG textures, the spinner frames into a
// strip with its XML map, the base control skins into one atlas at scale 2, and the launch mark into
// the demo launch images of every screen size the app knows.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

QString factorName(double factor)
{
    return QString::number(factor, 'g', 4);
}

// Draws a whole SVG into a new transparent image and hands it over through out, which stays
// untouched on failure. A nonzero rotation, in degrees, turns the drawing inside the same canvas,
// so frames at different angles share one size and whatever turns past the edges is cut off.
bool render(const QString &svgPath, double scale, QImage *out, qreal rotation = 0)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "zeq-rasterise: cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    const QSizeF points = renderer.defaultSize();
    // Rounding up keeps a fractional size from losing its last row or column: 15 points at scale
    // 1.5 give 22.5, so 23 pixels. The drawing is then stretched to the full 23.
    const QSize pixels(int(std::ceil(points.width() * scale)), int(std::ceil(points.height() * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (rotation != 0) {
        // The calls apply to the drawing from the last to the first: its centre moves to the
        // origin, it turns there, and it moves back. Without the two shifts it would swing round
        // the top left corner.
        painter.translate(pixels.width() / 2.0, pixels.height() / 2.0);
        painter.rotate(rotation);
        painter.translate(-pixels.width() / 2.0, -pixels.height() / 2.0);
    }
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    *out = image;
    return true;
}

// Creates missing parent folders first, because QImage does not. The result of mkpath is not
// looked at; a folder that could not be made shows up as a failed write, whose message names the
// path.
bool save(const QImage &image, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "zeq-rasterise: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A horizontal strip of named sub-images with an XML map (name, x, y, width, height in pixels).
bool saveAtlas(const QList<QPair<QString, QImage>> &parts, const QString &pngPath, const QString &xmlPath)
{
    // Each sub-image reserves two extra transparent columns, which keep neighbours apart when the
    // texture is sampled. Three images 24 wide need 78 columns and start at 0, 26 and 52; the
    // drawing loop must step by the same amount. An empty list gives a 1 by 1 atlas, since a
    // QImage without pixels cannot be saved.
    int width = 0, height = 0;
    for (const auto &p : parts) {
        width += p.second.width() + 2;
        height = std::max(height, p.second.height());
    }
    QImage atlas(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    QPainter painter(&atlas);
    QString xml;
    QTextStream s(&xml);
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\""
      << QFileInfo(pngPath).fileName() << "\">\n";
    int x = 0;
    for (const auto &p : parts) {
        painter.drawImage(x, 0, p.second);
        s << "  <SubTexture name=\"" << p.first << "\" x=\"" << x << "\" y=\"0\" width=\"" << p.second.width()
          << "\" height=\"" << p.second.height() << "\"/>\n";
        x += p.second.width() + 2;
    }
    s << "</TextureAtlas>\n";
    painter.end();
    // The image goes first because save() creates the folder. QFile makes none, so the map relies
    // on lying in a folder that exists by now.
    if (!save(atlas, pngPath))
        return false;
    QFile file(xmlPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(xml.toUtf8());
    return true;
}

// The launch images looked up on iOS devices, by screen size in pixels.
struct LaunchImage {
    int width;
    int height;
    const char *file;
};
constexpr LaunchImage LAUNCH_IMAGES[] = {
    {320, 480, "Default~iphone.png"},
    {640, 960, "Default@2x~iphone.png"},
    {640, 1136, "Default-568h@2x~iphone.png"},
    {750, 1334, "Default-375w-667h@2x~iphone.png"},
    {1242, 2208, "Default-414w-736h@3x~iphone.png"},
    {1125, 2436, "Default-812h@3x~iphone.png"},
    {828, 1792, "Default-896h@2x~iphone.png"},
    {1242, 2688, "Default-1242h@3x~iphone.png"},
    {768, 1024, "Default-Portrait~ipad.png"},
    {1536, 2048, "Default-Portrait@2x~ipad.png"},
    {1668, 2224, "Default-Portrait-834w-1112h@2x~ipad.png"},
    {1688, 2388, "Default-Portrait-1194h@2x.png"},
    {2048, 2732, "Default-Portrait-1024w-1366h@2x~ipad.png"},
    {2208, 1242, "Default-Landscape-414w-736h@3x~iphone.png"},
    {2436, 1125, "Default-Landscape-812h@3x~iphone.png"},
    {1792, 828, "Default-Landscape-896h@2x~iphone.png"},
    {2688, 1242, "Default-Landscape-1242h@3x~iphone.png"},
    {1024, 768, "Default-Landscape~ipad.png"},
    {2048, 1536, "Default-Landscape@2x~ipad.png"},
    {2224, 1668, "Default-Landscape-834w-1112h@2x~ipad.png"},
    {2388, 1668, "Default-Landscape-1194h@2x.png.png"},
    {2732, 2048, "Default-Landscape-1024w@2x~ipad.png"},
};

// A neutral launch image: the stage's white with the mark centred, a third of the shorter side.
bool renderLaunchImages(const QString &svgPath, const QString &out)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "zeq-rasterise: cannot read %s\n", qPrintable(svgPath));
        return false;
    }
    for (const LaunchImage &l : LAUNCH_IMAGES) {
        QImage image(l.width, l.height, QImage::Format_RGB32);
        image.fill(QColor(0xFF, 0xFF, 0xFF));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // For 640 by 960 the side is 213.33, which puts the mark 213.33 from the left and 373.33
        // from the top. The target is square, so a mark of another shape is stretched to it.
        const double side = std::min(l.width, l.height) / 3.0;
        renderer.render(&painter, QRectF((l.width - side) / 2, (l.height - side) / 2, side, side));
        painter.end();
        if (!save(image, out + QLatin1Char('/') + QString::fromLatin1(l.file)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as an argument, so two folders make three. Wrong usage exits with 2
    // and later failures with 1; files written before a failure stay on disk.
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: zeq-rasterise ASSETS_DIR OUTPUT_DIR\n");
        return 2;
    }
    const QDir assets(args.at(1));
    const QString out = args.at(2);
    const QList<double> factors = {1, 1.5, 2, 3};

    const QFileInfoList icons =
        QDir(assets.filePath("icons")).entryInfoList({"*.svg"}, QDir::Files, QDir::Name);
    if (icons.isEmpty()) {
        std::fprintf(stderr, "zeq-rasterise: no icons in %s\n", qPrintable(assets.filePath("icons")));
        return 1;
    }
    for (double factor : factors) {
        const QString f = factorName(factor);
        for (const QFileInfo &icon : icons) {
            QImage image;
            // The three values are filled in by one arg() call, so a percent sign followed by a
            // digit in a file name is not expanded again. completeBaseName() drops just the last
            // suffix: a.b.svg becomes a.b.
            if (!render(icon.filePath(), factor, &image) ||
                !save(image, QStringLiteral("%1/textures/%2/%3@%2.png").arg(out, f, icon.completeBaseName())))
                return 1;
        }
        // The spinner frame animation: the ring turned by 30 degrees per frame, frames in name order.
        QList<QPair<QString, QImage>> frames;
        for (int i = 0; i < 12; ++i) {
            QImage frame;
            if (!render(assets.filePath("spinner/spinner.svg"), factor, &frame, i * 30.0))
                return 1;
            frames.append({QStringLiteral("spinner_%1").arg(i, 2, 10, QLatin1Char('0')), frame});
        }
        const QString base = QStringLiteral("%1/textures/%2/spinner@%2").arg(out, f);
        if (!saveAtlas(frames, base + ".png", base + ".xml"))
            return 1;
    }
    // Base control skins: one atlas, always at scale 2.
    QList<QPair<QString, QImage>> skins;
    // Unlike the icons folder, this one may be empty: the atlas is then written with no entries.
    // Sorting by name keeps the positions in the atlas the same from run to run.
    for (const QFileInfo &skin :
         QDir(assets.filePath("skins")).entryInfoList({"*.svg"}, QDir::Files, QDir::Name)) {
        QImage image;
        if (!render(skin.filePath(), 2, &image))
            return 1;
        skins.append({skin.completeBaseName(), image});
    }
    if (!saveAtlas(skins, out + "/images/base-skins.png", out + "/images/base-skins.xml"))
        return 1;
    if (!renderLaunchImages(assets.filePath("launch/launch.svg"), out))
        return 1;
    return 0;
}
