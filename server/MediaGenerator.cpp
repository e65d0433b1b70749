/*
 * Produces SVG pages, PNG renderings, a lesson file, sound and video below one root folder. Each
 * public writer first asks exists() and returns when its output is there; otherwise it builds the
 * content in memory and passes it to write(), which makes the folders. Question and solution pages
 * are laid out as SVG at a running y position, and renderSvgToPng() turns that same SVG into
 * pixels. Sound is the exception: an external tool writes that file itself when it can. Failures
 * to write or render surface as std::runtime_error.
 */
#include "MediaGenerator.h"

#include "AviWriter.h"
#include "SilentMp3.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <stdexcept>

namespace zeq::server {

namespace {

const QString kFont = QStringLiteral("Quicksand, DejaVu Sans, sans-serif");

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString textLine(int x, int y, int size, const QString &text, const QString &extra = QString())
{
    // A colour given in `extra` replaces the default text colour.
    const QString fill =
        extra.contains(QLatin1String("fill=")) ? QString() : QStringLiteral(" fill=\"#424242\"");
    // The last three strings go in with one arg() call, so a "%1" inside the text stays text and
    // is not taken for a place marker.
    return QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4\"%5%6>%7</text>\n")
        .arg(x)
        .arg(y)
        .arg(kFont)
        .arg(size)
        .arg(fill, extra, escaped(text));
}

} // namespace

// Fills lines greedily, counting the joining blank: at width 5, "ab cd efg" gives "ab cd" and
// "efg". A word longer than `width` is not split but takes a line of its own, and a text of blanks
// gives an empty list.
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}


MediaGenerator::MediaGenerator(std::filesystem::path root) : m_root(std::move(root)) {}

// `relative` must not begin with a slash: joining an absolute path with `/` would drop the root.
std::filesystem::path MediaGenerator::target(const QString &relative) const
{
    return m_root / std::filesystem::path(relative.toStdString());
}

// An empty file counts as missing, so a zero-length leftover is written again. The error_code
// overloads keep a missing path from throwing.
bool MediaGenerator::exists(const QString &relative) const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(target(relative), ec) &&
           std::filesystem::file_size(target(relative), ec) > 0;
}

void MediaGenerator::write(const QString &relative, const QByteArray &bytes) const
{
    const auto path = target(relative);
    std::filesystem::create_directories(path.parent_path());
    QFile file(QString::fromStdString(path.string()));
    // Fewer bytes written than asked for counts as a failure too, not only a file that cannot be
    // opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write media file " + path.string());
}

void MediaGenerator::questionMovie(int questionId, int number, const BankQuestion &question, int optionCount)
{
    const QString svgPath = QStringLiteral("questions/q%1.svg").arg(questionId);
    const QString pngPath = QStringLiteral("questions/q%1.png").arg(questionId);
    // One missing file of the pair is enough to write both again, so the SVG and the PNG show the
    // same text.
    if (exists(svgPath) && exists(pngPath))
        return;
    QString body;
    // `y` is the baseline of the next line and in the end fixes the page height. One line of text
    // and four options give 70, 126, 166, 186 and then 410, so the page is 430 high and its frame
    // 390, with 20 left above and below.
    int y = 70;
    body +=
        textLine(40, y, 30, QStringLiteral("%1. SORU").arg(number), QStringLiteral(" font-weight=\"bold\""));
    y += 56;
    for (const QString &line : wrapped(question.text, 46)) {
        body += textLine(40, y, 28, line);
        y += 40;
    }
    y += 20;
    // The smaller of the two counts wins, so a question with fewer choices than `optionCount`
    // leaves no empty rows and at() stays in range.
    for (int i = 0; i < optionCount && i < question.choices.size(); ++i) {
        const QString letter(QChar(u'A' + i));
        // The centre lies 9 above the baseline so that the option letter, which stands on the
        // baseline, sits in the middle of the ring.
        body += QStringLiteral("<circle cx=\"62\" cy=\"%1\" r=\"20\" fill=\"none\" stroke=\"#325E81\" "
                               "stroke-width=\"3\"/>\n")
                    .arg(y - 9);
        body += textLine(52, y, 24, letter, QStringLiteral(" font-weight=\"bold\""));
        body += textLine(100, y, 26, question.choices.at(i));
        y += 56;
    }
    const int height = y + 20;
    // The body goes in last, so percent signs in the question are not searched by a later arg()
    // call.
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"%1\" "
                       "viewBox=\"0 0 800 %1\">\n"
                       "<rect width=\"800\" height=\"%1\" fill=\"#FFFFFF\"/>\n"
                       "<rect x=\"20\" y=\"20\" width=\"760\" height=\"%2\" rx=\"12\" fill=\"none\" "
                       "stroke=\"#E0E0E0\" stroke-width=\"2\"/>\n%3</svg>\n")
            .arg(height)
            .arg(height - 40)
            .arg(body);
    write(svgPath, svg.toUtf8());
    write(pngPath, renderSvgToPng(svg.toUtf8()));
}

void MediaGenerator::solutionMovie(const QString &svgPath, const QString &pngPath,
                                   const BankQuestion &question)
{
    if (exists(svgPath) && exists(pngPath))
        return;
    // "C" gives index 2. An empty answer falls back to the first choice, and value() gives an
    // empty text for an index outside the list where at() would not allow it.
    const int index = question.answer.isEmpty() ? 0 : question.answer.at(0).unicode() - u'A';
    const QString correct = question.choices.value(index);
    QString body;
    int y = 70;
    body += textLine(40, y, 30, QStringLiteral("ÇÖZÜM"),
                     QStringLiteral(" font-weight=\"bold\" fill=\"#4CAF50\""));
    y += 56;
    for (const QString &line : wrapped(question.text, 46)) {
        body += textLine(40, y, 24, line);
        y += 34;
    }
    y += 24;
    // The sentence is wrapped after the choice has been filled in, so a long choice breaks over
    // lines like the rest.
    for (const QString &line :
         wrapped(QStringLiteral("Seçenekler tek tek incelendiğinde doğru yanıtın \"%1\" olduğu görülür.")
                     .arg(correct),
                 50)) {
        body += textLine(40, y, 24, line);
        y += 34;
    }
    y += 24;
    body += textLine(40, y, 30, QStringLiteral("Doğru cevap: %1) %2").arg(question.answer, correct),
                     QStringLiteral(" font-weight=\"bold\" fill=\"#325E81\""));
    const int height = y + 50;
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"%1\" "
                       "viewBox=\"0 0 800 %1\">\n<rect width=\"800\" height=\"%1\" fill=\"#FFFDE7\"/>\n"
                       "%2</svg>\n")
            .arg(height)
            .arg(body);
    write(svgPath, svg.toUtf8());
    write(pngPath, renderSvgToPng(svg.toUtf8()));
}

void MediaGenerator::picture(const QString &path, int width, int height, const QString &title,
                             const QString &line, const QString &color)
{
    if (exists(path))
        return;
    // A width of 600 gives a title of 50 and a second line of 25. Below 180 the title stays at 14
    // and the second line at 10, to remain readable.
    const int titleSize = std::max(14, width / 12);
    QString svg =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">\n"
            "<rect width=\"%1\" height=\"%2\" rx=\"%3\" fill=\"%4\"/>\n"
            "<circle cx=\"%5\" cy=\"%6\" r=\"%7\" fill=\"#FFFFFF\" fill-opacity=\"0.25\"/>\n"
            "<text x=\"50%\" y=\"%8\" text-anchor=\"middle\" font-family=\"%9\" font-size=\"%10\" "
            "font-weight=\"bold\" fill=\"#FAFAFA\">%11</text>\n"
            "<text x=\"50%\" y=\"%12\" text-anchor=\"middle\" font-family=\"%9\" font-size=\"%13\" "
            "fill=\"#FAFAFA\">%14</text>\n</svg>\n")
            .arg(width)
            .arg(height)
            .arg(width / 10)
            .arg(color)
            .arg(width * 3 / 4)
            .arg(height / 4)
            .arg(std::min(width, height) / 3)
            .arg(height / 2)
            .arg(kFont)
            .arg(titleSize)
            .arg(escaped(title))
            .arg(height / 2 + titleSize + 8)
            .arg(std::max(10, titleSize / 2))
            .arg(escaped(line))
            // The SVG renderer takes no percentages for a text position: centre in pixels.
            .replace(QStringLiteral("x=\"50%\""), QStringLiteral("x=\"%1\"").arg(width / 2));
    // Only the PNG is stored, whatever the ending of `path`; the SVG is just the means of drawing
    // it.
    write(path, renderSvgToPng(svg.toUtf8()));
}

void MediaGenerator::lessonBoard(const QString &path, const QString &title, const QString &style)
{
    if (exists(path))
        return;
    QString rules;
    if (style == QLatin1String("grid")) {
        for (int x = 0; x <= 800; x += 40)
            rules += QStringLiteral("<line x1=\"%1\" y1=\"0\" x2=\"%1\" y2=\"600\"/>").arg(x);
        for (int y = 0; y <= 600; y += 40)
            rules += QStringLiteral("<line x1=\"0\" y1=\"%1\" x2=\"800\" y2=\"%1\"/>").arg(y);
    } else {
        // Any style other than "grid" ends up here: eleven lines, from y = 100 to exactly 580,
        // starting below the title at y = 50.
        for (int y = 100; y <= 580; y += 48)
            rules += QStringLiteral("<line x1=\"40\" y1=\"%1\" x2=\"760\" y2=\"%1\"/>").arg(y);
    }
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"600\">\n"
                       "<rect width=\"800\" height=\"600\" fill=\"#FFFFFF\"/>\n"
                       "<g stroke=\"#BBDEFB\" stroke-width=\"1\">%1</g>\n"
                       "<text x=\"40\" y=\"50\" font-family=\"%2\" font-size=\"28\" font-weight=\"bold\" "
                       "fill=\"#325E81\">%3</text>\n</svg>\n")
            .arg(rules, kFont, escaped(title));
    write(path, svg.toUtf8());
}

// An existing file is kept whatever key is passed, so a different key takes effect only once the
// old file is gone.
void MediaGenerator::lessonFile(const QString &path, CryptKey key)
{
    if (exists(path))
        return;
    const auto scrambled = scrambleLesson(demoLessonScript(), key);
    // Checked before write(), so a key that does not fit leaves no file behind.
    if (!scrambled)
        throw std::runtime_error("lesson key positions do not fit the lesson file");
    write(path, *scrambled);
}

void MediaGenerator::sound(const QString &path, int seconds)
{
    if (exists(path))
        return;
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (!sox.isEmpty()) {
        const auto file = target(path);
        // sox opens the file itself and does not pass through write(), so the folder has to exist
        // before it starts.
        std::filesystem::create_directories(file.parent_path());
        // Kept inside this block on purpose: the QProcess destructor kills a process still running
        // after the timeout and waits for it, so sox no longer holds the file when the silent
        // version is written.
        QProcess process;
        process.start(sox, {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                            QStringLiteral("-c"), QStringLiteral("1"), QString::fromStdString(file.string()),
                            QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                            QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.3")});
        // A failed start also makes waitForFinished() return false. The last test asks for a
        // non-empty file, since a clean exit alone does not prove there is output.
        if (process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0 && exists(path))
            return;
    }
    // Reached without sox or after it failed; write() truncates, so a partial tone is replaced as
    // a whole.
    write(path, silentMp3(seconds));
}

void MediaGenerator::video(const QString &path, const QString &title, int seconds)
{
    if (exists(path))
        return;
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    constexpr int kFps = 10;
    // All frames are held as JPEG until the clip is complete, ten for each second.
    std::vector<QByteArray> frames;
    for (int i = 0; i < seconds * kFps; ++i) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(QColor(0x32, 0x5E, 0x81));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x4C, 0xAF, 0x50));
        // Dividing by the last index makes the mark run the full way, from x = 30 in the first
        // frame to 290 in the last; with its radius of 18 it stays inside the 320 pixels. Zero
        // seconds never get here, as the loop does not run.
        const double x = 30 + (kWidth - 60) * (static_cast<double>(i) / (seconds * kFps - 1));
        painter.drawEllipse(QPointF(x, 170), 18, 18);
        painter.setPen(QColor(0xFA, 0xFA, 0xFA));
        QFont font(QStringLiteral("Quicksand"));
        font.setPixelSize(24);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 30, kWidth, 40), Qt::AlignCenter, title);
        font.setPixelSize(18);
        painter.setFont(font);
        // Whole division holds the number for ten frames: frames 0 to 9 of a 3-second clip show "1
        // / 3 sn", and the last ten show 3.
        painter.drawText(QRect(0, 80, kWidth, 30), Qt::AlignCenter,
                         QStringLiteral("%1 / %2 sn").arg(i / kFps + 1).arg(seconds));
        // The painter must let go of the image before it is saved.
        painter.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        // Saving fails when Qt has no JPEG plugin at hand, so this is reported instead of adding
        // an empty frame.
        if (!image.save(&buffer, "JPEG", 80))
            throw std::runtime_error("JPEG writer unavailable for the demo video");
        frames.push_back(jpeg);
    }
    write(path, mjpegAvi(frames, kWidth, kHeight, kFps));
}

QByteArray renderSvgToPng(const QByteArray &svg)
{
    // The size comes from the document's own width and height, so the SVG has to carry them for
    // the PNG to match.
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw std::runtime_error("generated SVG does not parse");
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it keeps parts the SVG does not paint, such as
    // rounded corners, transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG writer failed");
    return png;
}

} // namespace zeq::server
