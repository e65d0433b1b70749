// The demo server content that drives the exam, result and lesson screens: the open SWF, 100-question and
// half-minute exams, SWF solutions and boards, the long drawn lesson, and the counts shown beside results.
// Over real HTTP on 127.0.0.1; movies are decoded with the app's own loader.

#include "MovieLoader.h"
#include "SwfMedia.h"
#include "TestServer.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace zeq::server::test;
using zeq::movie::Movie;
using zeq::movie::MovieLoader;

namespace {

QString json(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Seconds of MPEG audio, counted frame by frame (an ID3v2 tag in front is skipped).
double mp3Seconds(const std::string &bytes)
{
    // Plain char may be signed, and then a byte of 0xFF reads as -1 and would never equal 0xFF in
    // the checks below.
    const auto *d = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // An ID3v2 header takes ten bytes, and its last four give the tag's length with seven bits
    // each. For 0, 0, 2, 1 that is 2 * 128 + 1 = 257, so the first frame is looked for at 267.
    if (n > 10 && bytes.compare(0, 3, "ID3") == 0)
        i = 10 + ((d[6] & 0x7F) << 21 | (d[7] & 0x7F) << 14 | (d[8] & 0x7F) << 7 | (d[9] & 0x7F));
    // Kilobits per second by the index in the header, the first table for MPEG-1 and the second
    // for the lower versions. The zeros at both ends mark indexes without a usable rate, which are
    // turned away below.
    static const int kBitrates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kBitrates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kRates[] = {44100, 48000, 32000, 0};
    double seconds = 0;
    // A header is four bytes, so a shorter rest ends the count. An empty body gives 0 seconds,
    // which the range check in longLessonLastsLongEnoughToSeek refuses.
    while (i + 4 <= n) {
        // A frame starts with eleven set bits. As each step lands exactly behind the previous
        // frame, anything else there means that the data is not a plain run of frames, and the
        // result is -1 instead of a partial sum.
        if (d[i] != 0xFF || (d[i + 1] & 0xE0) != 0xE0)
            return -1;
        const int version = (d[i + 1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int layer = (d[i + 1] >> 1) & 3;   // 1: layer III
        const int bitrateIndex = d[i + 2] >> 4;
        const int rateIndex = (d[i + 2] >> 2) & 3;
        const int padding = (d[i + 2] >> 1) & 1;
        // Version 1 and rate index 3 are reserved values. Layers other than III are refused
        // because the tables and the frame length below hold for layer III only.
        if (layer != 1 || version == 1 || rateIndex == 3)
            return -1;
        const bool mpeg1 = version == 3;
        // The table holds the MPEG-1 rates; MPEG-2 uses half and MPEG-2.5 a quarter of them. Index
        // 0 in an MPEG-2.5 frame gives 44100 / 4 = 11025.
        const int rate = kRates[rateIndex] / (mpeg1 ? 1 : (version == 2 ? 2 : 4));
        const int bitrate = (mpeg1 ? kBitrates1 : kBitrates2)[bitrateIndex] * 1000;
        // Has to come before the step below: with a bit rate of 0 the length would be 0 or just
        // the padding byte, and the loop could stay on the same frame for ever.
        if (bitrate == 0)
            return -1;
        const int samples = mpeg1 ? 1152 : 576;
        // Frame length in bytes, in whole numbers from left to right. At 128 kbit/s and 44100 Hz
        // it is 1152 / 8 = 144, times 128000, divided by 44100 = 417, plus one byte when the
        // padding bit is set. Rounding at another point would miss the next header.
        i += std::size_t(samples / 8 * bitrate / rate + padding);
        // A frame lasts its samples divided by the rate, whatever its bit rate: 1152 / 44100 is
        // about 0.026 seconds. Files with a varying bit rate are therefore measured correctly too.
        seconds += double(samples) / rate;
    }
    return seconds;
}

// What parseScript() gathers from a drawing script. The default state, with no commands, also
// stands for text that could not be read.
struct Script {
    int commands = 0;
    // The latest end of any command, which need not belong to the last one in the text.
    double lastEnd = 0; // seconds
    QSet<QString> kinds;
};

Script parseScript(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    Script s;
    QXmlStreamReader xml(text.toUtf8());
    // Enters the root element, whatever its name. Empty text or text that is not XML has none and
    // gives an empty Script.
    if (!xml.readNextStartElement())
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("obj")) {
            ++s.commands;
            const auto a = xml.attributes();
            s.kinds.insert(a.value(QStringLiteral("act")).toString());
            // Start and length are in milliseconds: t1 = 58000 and t2 = 2500 end at 60.5 seconds.
            // An absent attribute counts as 0.
            s.lastEnd = std::max(s.lastEnd, (a.value(QStringLiteral("t1")).toDouble() +
                                             a.value(QStringLiteral("t2")).toDouble()) /
                                                1000.0);
        }
        // Needed for each child, "obj" or not. It moves on to the child's end tag; otherwise the
        // next read would go down into the child, and the loop would stop at the child's end
        // instead of the root's.
        xml.skipCurrentElement();
    }
    // An error halfway discards what was counted so far, so a truncated script cannot pass as a
    // short one.
    return xml.hasError() ? Script{} : s;
}

// The key holds two positions separated by "|". At each of them one extra character sits in the
// Base64 text and has to go before decoding.
QByteArray unscrambleAsTheApp(const std::string &file, const QString &cryptKey)
{
    const QStringList positions = cryptKey.split(QLatin1Char('|'));
    // An empty key, as left by a refused request for it, splits into one part and ends here. The
    // empty result then reaches parseScript(), which reports no commands.
    if (positions.size() != 2)
        return {};
    // Trimmed first, because the positions count from the first character that is not white space.
    QString text = QString::fromStdString(file).trimmed();
    // The order matters: the second position counts in the text already shortened by the first
    // removal. With the key "3|5", "abcXdeYf" becomes "abcdeYf" and then "abcdef".
    text.remove(positions.at(0).toInt(), 1);
    text.remove(positions.at(1).toInt(), 1);
    return QByteArray::fromBase64(text.toLatin1());
}

// Draws a movie on white at its stage size, as a question view does at scale 1.
QImage render(const Movie &movie)
{
    QImage img(movie.stageSize().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so it must be filled before painting. The movie's own
    // colour is used when it is valid and not fully transparent, white otherwise.
    img.fill(movie.backgroundColor().isValid() && movie.backgroundColor().alpha() ? movie.backgroundColor()
                                                                                  : QColor(Qt::white));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    movie.paint(p);
    // Finishes painting before the image is returned, so that no painter is still active on it.
    p.end();
    return img;
}

// Share of pixels in a band of rows that differ clearly from the band's first pixel: text and shapes there.
double inkIn(const QImage &img, int top, int bottom)
{
    // The reference colour is taken in the second-last column of the band's top row, so that pixel
    // has to be plain ground. `top` must lie inside the image; `bottom` may go past it, as the
    // loop stops at the last row.
    const QColor ground = img.pixelColor(img.width() - 2, top);
    int ink = 0, all = 0;
    for (int y = top; y < bottom && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x, ++all) {
            const QColor c = img.pixelColor(x, y);
            // The comparison covers the whole sum and adds 1 or 0. On white, (200, 210, 220)
            // differs by 55 + 45 + 35 = 135 and counts; (220, 220, 220) differs by 105 and does
            // not, so faint edges stay out.
            ink += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                       std::abs(c.blue() - ground.blue()) >
                   120;
        }
    // A band without pixels gives 0 and fails the callers' lower limits, rather than dividing by
    // zero.
    return all ? double(ink) / all : 0;
}

} // namespace

// The slots share one server, so attempts, answers and changed rows stay for those that run later.
// Slots that join an exam sign up a new user first, to start without an earlier attempt. The fixed
// exam and content ids in the tests refer to what the server puts into its new database and must
// be kept in step with it.
class TestServerContent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }

    void roadExamsAreOpen_data();
    void roadExamsAreOpen();
    void halfMinuteExamClosesAfterItsTime();
    void swfQuestionAndSolutionMoviesDecode();
    void swfQuestionsReadTheirTurkishText();
    void totalUserAgreesInListAndResult();
    void refusedCalculationCarriesAMessage_data();
    void refusedCalculationCarriesAMessage();
    void longLessonLastsLongEnoughToSeek();

private:
    // `fields` is taken by value because it is extended here. The token is put in front first and
    // then the id, so the request starts with id, token.
    [[nodiscard]] QJsonObject call(const QString &process, const Session &s, Fields fields) const
    {
        fields.prepend({QStringLiteral("token"), s.token});
        fields.prepend({QStringLiteral("id"), s.id});
        return m_server->api(process, fields);
    }
    // The counter gives each user a new mail (icerik1@..., icerik2@...), since a second sign-up
    // with the same mail is refused.
    [[nodiscard]] Session freshUser()
    {
        return m_server->newUser(QStringLiteral("icerik%1@ornek.com").arg(++m_users));
    }
    // Fetches a media address the server handed out and decodes it with the app's loader.
    [[nodiscard]] std::shared_ptr<const Movie> movieAt(const QString &url, Movie::Format expected) const
    {
        // Only the path of the address is used, and the request goes to this test's server
        // whatever host and port the address names.
        const RawReply reply = m_server->get(QUrl(url).path().toStdString());
        // Failures come back as a null pointer with a warning, because QVERIFY cannot be used in a
        // function that returns a value. Callers must check the pointer before using it.
        if (reply.status != 200) {
            qWarning() << url << reply.status;
            return {};
        }
        const auto loaded = MovieLoader::load(QByteArray::fromStdString(reply.body));
        // A movie that decodes but has another format counts as a failure too. The format is
        // looked at only after ok(), when there is a movie to ask.
        if (!loaded.ok() || loaded.movie->format() != expected) {
            qWarning() << url << loaded.error;
            return {};
        }
        return loaded.movie;
    }
    // Lists the contents of one source and picks the row by its id. When there is none the result
    // is an empty object, and the callers' comparison of solved_type fails.
    [[nodiscard]] QJsonObject contentOf(int source, int id) const
    {
        const QJsonArray rows =
            m_server
                ->lesson(QStringLiteral("content_list"), {{QStringLiteral("id"), QString::number(source)}})
                .value(QStringLiteral("contents"))
                .toArray();
        for (const auto &r : rows)
            if (r.toObject().value(QStringLiteral("id")).toInteger() == id)
                return r.toObject();
        return {};
    }
    std::unique_ptr<TestServer> m_server;
    int m_users = 0;
};

void TestServerContent::roadExamsAreOpen_data()
{
    // The types must match those streamed into the rows, so the minutes are written as 20.0 and
    // not 20. The format travels as an int and is cast back in the test.
    QTest::addColumn<int>("exam");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("format");
    QTest::newRow("SWF questions") << 16 << 20.0 << 8 << int(Movie::Format::Swf);
    QTest::newRow("100 questions") << 17 << 135.0 << 100 << int(Movie::Format::Picture);
    QTest::newRow("half a minute") << 18 << 0.5 << 3 << int(Movie::Format::Svg);
}

void TestServerContent::roadExamsAreOpen()
{
    QFETCH(int, exam);
    QFETCH(double, minutes);
    QFETCH(int, questions);
    QFETCH(int, format);
    const Session s = freshUser();

    // Listed as open, with its duration, on one of the list's pages.
    QJsonObject listed;
    // Walks through the pages at offsets 0, 10, 20 and 30 and stops once the exam is found. An
    // exam further back would fail the check after the loop.
    for (int offset = 0; offset < 40 && listed.isEmpty(); offset += 10) {
        const QJsonArray page = call(QStringLiteral("exam_data"), s,
                                     {{QStringLiteral("offset"), QString::number(offset)},
                                      {QStringLiteral("branch"), QStringLiteral("-1")},
                                      {QStringLiteral("type"), QStringLiteral("-1")}})
                                    .value(QStringLiteral("exams"))
                                    .toArray();
        for (const auto &e : page)
            if (e.toObject().value(QStringLiteral("id")).toInteger() == exam)
                listed = e.toObject();
    }
    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed.value(QStringLiteral("status")).toInt(), 1);
    QVERIFY(listed.value(QStringLiteral("is_duration")).toBool());
    // Half a minute has to arrive as 0.5; a field kept in whole minutes would fail in the third
    // row.
    QCOMPARE(listed.value(QStringLiteral("duration")).toDouble(), minutes);

    const QJsonArray items =
        call(QStringLiteral("exam_question"), s, {{QStringLiteral("examID"), QString::number(exam)}})
            .value(QStringLiteral("questions"))
            .toArray();
    QCOMPARE(items.size(), questions);
    const QJsonObject joined =
        call(QStringLiteral("exam_join"), s, {{QStringLiteral("examID"), QString::number(exam)}});
    QVERIFY(joined.value(QStringLiteral("status")).toBool());
    // Joining returns the time left, so it may be slightly below the full duration, but by less
    // than 0.1 minute, which is six seconds. For the half-minute exam that means more than 24 and
    // at most 30 seconds.
    QVERIFY(joined.value(QStringLiteral("duration")).toDouble() <= minutes);
    QVERIFY(joined.value(QStringLiteral("duration")).toDouble() > minutes - 0.1);

    // The first and the last question movie decode as the format the exam is made of.
    for (const int i : {0, int(items.size()) - 1}) {
        const auto movie = movieAt(items.at(i).toObject().value(QStringLiteral("server_name")).toString(),
                                   Movie::Format(format));
        QVERIFY(movie);
        QVERIFY(movie->stageSize().width() >= 300);
        if (exam == 17)
            QCOMPARE(movie->stageSize(), QSizeF(720, 1280)); // a whole phone page
    }
}

void TestServerContent::halfMinuteExamClosesAfterItsTime()
{
    const Session s = freshUser();
    // Joining creates the row in attempts that is moved back in time below.
    QVERIFY(call(QStringLiteral("exam_join"), s, {{QStringLiteral("examID"), QStringLiteral("18")}})
                .value(QStringLiteral("status"))
                .toBool());
    const QString qid =
        m_server->scalar(QStringLiteral("SELECT id FROM questions WHERE exam_id = 18 AND position = 0"));
    // Saved while the attempt still runs, so there is a temporary answer for the closing to work
    // with.
    QVERIFY(call(QStringLiteral("exam_save_temp_answer"), s,
                 {{QStringLiteral("exam_id"), QStringLiteral("18")},
                  {QStringLiteral("question_id"), qid},
                  {QStringLiteral("answer"), QStringLiteral("A")}})
                .value(QStringLiteral("status"))
                .toBool());
    // Joined five minutes ago: half a minute and the grace are long over, so the attempt closes from its
    // temporary answers, and a late sheet is refused.
    m_server->exec(QStringLiteral("UPDATE attempts SET joined_at = strftime('%Y-%m-%dT%H:%M:%SZ', 'now', '-5 "
                                  "minutes') WHERE user_id = %1 AND exam_id = 18")
                       .arg(s.id));
    // The same empty sheet is accepted for a running attempt in
    // swfQuestionAndSolutionMoviesDecode, so here the refusal comes from the time and not from the
    // sheet.
    const QJsonObject late = call(QStringLiteral("exam_save_answer"), s,
                                  {{QStringLiteral("examID"), QStringLiteral("18")},
                                   {QStringLiteral("answerJSON"), QStringLiteral("[]")}});
    QCOMPARE(late.value(QStringLiteral("status")).toBool(), false);
    QVERIFY(!late.value(QStringLiteral("error_message")).toString().isEmpty());
    // The attempt ends up finished although its sheet was refused: the closing does not depend on
    // an accepted sheet.
    QCOMPARE(
        m_server->scalar(QStringLiteral("SELECT finished_at IS NOT NULL FROM attempts WHERE user_id = %1 "
                                        "AND exam_id = 18")
                             .arg(s.id)),
        QStringLiteral("1"));
}

void TestServerContent::swfQuestionAndSolutionMoviesDecode()
{
    const Session s = freshUser();
    const QJsonArray items =
        call(QStringLiteral("exam_question"), s, {{QStringLiteral("examID"), QStringLiteral("16")}})
            .value(QStringLiteral("questions"))
            .toArray();
    QVERIFY(!items.isEmpty());
    QVERIFY(call(QStringLiteral("exam_join"), s, {{QStringLiteral("examID"), QStringLiteral("16")}})
                .value(QStringLiteral("status"))
                .toBool());
    for (const auto &item : items) {
        const auto movie =
            movieAt(item.toObject().value(QStringLiteral("server_name")).toString(), Movie::Format::Swf);
        QVERIFY(movie);
        // Loading can succeed and still leave warnings; these movies must give none.
        QVERIFY(movie->warnings().isEmpty());
    }

    // A question drawn: the gradient header band, text lines and option marks below it.
    const auto first =
        movieAt(items.at(0).toObject().value(QStringLiteral("server_name")).toString(), Movie::Format::Swf);
    const QImage page = render(*first);
    // The pixel positions below are chosen for a page 800 wide, so another stage size should fail
    // here first.
    QCOMPARE(page.width(), 800);
    page.save(QStringLiteral("server-swf-question.png")); // left in the test's folder, to look at
    // Two points in the same row of the header: a plain band would give equal colours, while the
    // gradient has more blue towards the right.
    const QColor left = page.pixelColor(100, 50), right = page.pixelColor(790, 50);
    QVERIFY2(left.blue() > left.red() + 40 && right.blue() > left.blue(), "header gradient");
    QVERIFY2(page.pixelColor(28, 28) != left, "badge bitmap");
    // At least one pixel in a hundred of the band must stand out from its ground, so a blank page
    // fails, while the exact shape of the letters does not matter.
    QVERIFY2(inkIn(page, 80, 150) > 0.01, "question text");
    QVERIFY2(inkIn(page, 170, page.height() - 30) > 0.01, "options");

    // After the sheet, the review hands out "swf" solutions whose movies decode too.
    QVERIFY(call(QStringLiteral("exam_save_answer"), s,
                 {{QStringLiteral("examID"), QStringLiteral("16")},
                  {QStringLiteral("answerJSON"), QStringLiteral("[]")}})
                .value(QStringLiteral("status"))
                .toBool());
    // Asked for after the sheet was accepted, with one entry expected for each question of the
    // exam.
    const QJsonArray review = call(QStringLiteral("exam_get_questions_answers"), s,
                                   {{QStringLiteral("examID"), QStringLiteral("16")}})
                                  .value(QStringLiteral("questions"))
                                  .toArray();
    QCOMPARE(review.size(), items.size());
    int swfSolutions = 0;
    for (const auto &q : review) {
        const QJsonObject solution = q.toObject().value(QStringLiteral("solution")).toObject();
        if (solution.value(QStringLiteral("solved_type")).toString() != QLatin1String("swf"))
            continue;
        ++swfSolutions;
        const auto movie = movieAt(solution.value(QStringLiteral("url")).toString(), Movie::Format::Swf);
        QVERIFY(movie);
        const QImage img = render(*movie);
        QVERIFY2(inkIn(img, 60, img.height()) > 0.01, "solution drawn");
    }
    // Solutions of other types are skipped in the loop, so without this count it could pass
    // without having looked at a single movie.
    QVERIFY(swfSolutions >= 2);

    // The zoomable concept map listed among the lesson contents.
    const QJsonObject map = contentOf(3, 111);
    QCOMPARE(map.value(QStringLiteral("solved_type")).toString(), QStringLiteral("swf"));
    QVERIFY(movieAt(map.value(QStringLiteral("url")).toString(), Movie::Format::Swf));
}

void TestServerContent::swfQuestionsReadTheirTurkishText()
{
    // The movie's words come out of its text records, so a screen reader says exactly what the page shows:
    // the number, the stem's lines, each option after its letter.
    const zeq::server::BankQuestion question{QStringLiteral("Işığın ılık şişede İğdır'da ölçüldüğü güç mü?"),
                                             {QStringLiteral("İğne"), QStringLiteral("Işık"),
                                              QStringLiteral("Çığ ve öğüt")},
                                             QStringLiteral("B")};
    // Built directly in the test and not fetched, so the text is known in full. It includes ı, İ,
    // ğ and ş, which lie outside Latin-1, and the number 7 has to come back as the first line.
    const auto written = MovieLoader::load(zeq::server::SwfMedia::questionMovie(7, question, 3));
    QVERIFY(written.ok());
    QCOMPARE(written.movie->text(),
             QStringLiteral("7. SORU\nIşığın ılık şişede İğdır'da ölçüldüğü güç mü?\nA İğne\nB Işık\n"
                            "C Çığ ve öğüt"));
    const auto solution = MovieLoader::load(zeq::server::SwfMedia::solutionMovie(question));
    QVERIFY(solution.ok());
    QVERIFY2(solution.movie->text().startsWith(QStringLiteral("ÇÖZÜM\nIşığın")), qPrintable(solution.movie->text()));
    // The answer given in the question, "B", must come back as the closing line of the solution.
    QVERIFY(solution.movie->text().endsWith(QStringLiteral("\nDoğru cevap: B")));

    // The SWF exam as the app downloads it: every question reads its own number first and its options last.
    const Session s = freshUser();
    const QJsonArray items =
        call(QStringLiteral("exam_question"), s, {{QStringLiteral("examID"), QStringLiteral("16")}})
            .value(QStringLiteral("questions"))
            .toArray();
    QVERIFY(!items.isEmpty());
    bool dotlessI = false;
    for (int i = 0; i < items.size(); ++i) {
        const auto movie =
            movieAt(items.at(i).toObject().value(QStringLiteral("server_name")).toString(), Movie::Format::Swf);
        QVERIFY(movie);
        const QStringList lines = movie->text().split(u'\n');
        // Seven is the least a question can have: its number, one line of stem and five options.
        // It also keeps the index in the loop below in range.
        QVERIFY2(lines.size() >= 7, qPrintable(movie->text()));
        QCOMPARE(lines.first(), QStringLiteral("%1. SORU").arg(i + 1));
        // Counts back from the end, because the number of stem lines varies. With seven lines,
        // option A is expected at index 2 and E at index 6.
        for (int option = 0; option < 5; ++option)
            QVERIFY2(lines.at(lines.size() - 5 + option).startsWith(QString(QChar(u'A' + option)) + u' '),
                     qPrintable(movie->text()));
        dotlessI = dotlessI || movie->text().contains(u'ı');
    }
    // At least one question has to contain the dotless ı, which shows that the letter also
    // survives in movies that came over HTTP.
    QVERIFY(dotlessI);
}

void TestServerContent::totalUserAgreesInListAndResult()
{
    // One finishes the SWF exam (its results come out at once), another has only joined it.
    const Session finisher = freshUser();
    // This attempt is left open on purpose: it must not be counted in total_user, and the last
    // query of the slot relies on it.
    const Session joiner = freshUser();
    for (const Session &s : {finisher, joiner})
        QVERIFY(call(QStringLiteral("exam_join"), s, {{QStringLiteral("examID"), QStringLiteral("16")}})
                    .value(QStringLiteral("status"))
                    .toBool());
    QVERIFY(call(QStringLiteral("exam_save_answer"), finisher,
                 {{QStringLiteral("examID"), QStringLiteral("16")},
                  {QStringLiteral("answerJSON"), QStringLiteral("[]")}})
                .value(QStringLiteral("status"))
                .toBool());

    const Session demo = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    int compared = 0;
    for (const Session &s : {finisher, demo}) {
        const QJsonArray rows = call(QStringLiteral("exam_result_data"), s,
                                     {{QStringLiteral("offset"), QStringLiteral("0")},
                                      {QStringLiteral("branch"), QStringLiteral("-1")},
                                      {QStringLiteral("type"), QStringLiteral("-1")}})
                                    .value(QStringLiteral("exams"))
                                    .toArray();
        QVERIFY(!rows.isEmpty());
        for (const auto &r : rows) {
            const QJsonObject row = r.toObject();
            // Compares only the rows whose result_status is 0; the others are passed over, which
            // is why `compared` is checked at the end.
            if (row.value(QStringLiteral("result_status")).toInt() != 0)
                continue;
            const qint64 exam = row.value(QStringLiteral("id")).toInteger();
            const QJsonObject result =
                call(QStringLiteral("exam_result"), s, {{QStringLiteral("exam_id"), QString::number(exam)}});
            QVERIFY(result.value(QStringLiteral("status")).toBool());
            // The expected number comes straight from the table and covers the finished attempts
            // of all users, so list and result are checked against the data and not merely against
            // each other.
            const qint64 finished =
                m_server
                    ->scalar(
                        QStringLiteral("SELECT count(*) FROM attempts WHERE exam_id = %1 AND finished_at "
                                       "IS NOT NULL")
                            .arg(exam))
                    .toLongLong();
            QCOMPARE(row.value(QStringLiteral("total_user")).toInteger(), finished);
            QCOMPARE(result.value(QStringLiteral("total_user")).toInteger(), finished);
            QVERIFY(result.value(QStringLiteral("sira")).toInteger() <= finished);
            ++compared;
        }
    }
    // Guards against a loop that skipped nearly everything. The finisher took one exam here, so
    // the demo user's results have to supply the rest.
    QVERIFY(compared >= 3);
    // Running attempts exist beside the finished ones, so the counts above had something to leave out.
    QVERIFY(m_server
                ->scalar(QStringLiteral(
                    "SELECT count(*) FROM attempts WHERE exam_id = 16 AND finished_at IS NULL"))
                .toInt() >= 1);
}

// The rows share one database, and what `arrange` changes stays changed. The order therefore
// matters: "disabled group with its text" must run before the two rows that blank the text of
// group 22.
void TestServerContent::refusedCalculationCarriesAMessage_data()
{
    QTest::addColumn<int>("system");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("arrange"); // SQL run first, on this test's own server
    QTest::newRow("not JSON") << 1 << QStringLiteral("{[") << QString();
    QTest::newRow("not an array") << 1 << QStringLiteral("{}") << QString();
    QTest::newRow("an item not an object") << 1 << QStringLiteral("[1]") << QString();
    // Cut down to a whole number, 11.5 would become 11, an id that the other rows use; it must be
    // refused instead.
    QTest::newRow("fractional ids") << 1 << QStringLiteral("[{\"type_id\":11.5,\"exam_id\":1}]") << QString();
    QTest::newRow("a group missing") << 1 << QStringLiteral("[{\"type_id\":11,\"exam_id\":1}]") << QString();
    QTest::newRow("a group twice") << 1
                                   << QStringLiteral(
                                          "[{\"type_id\":11,\"exam_id\":1},{\"type_id\":11,\"exam_id\":2}]")
                                   << QString();
    // Group 21 is used with system 2 in later rows, so it does not belong in a calculation for
    // system 1, although the list has two entries as expected.
    QTest::newRow("a group of another system")
        << 1 << QStringLiteral("[{\"type_id\":21,\"exam_id\":15},{\"type_id\":12,\"exam_id\":7}]")
        << QString();
    QTest::newRow("an exam not taken")
        << 1 << QStringLiteral("[{\"type_id\":11,\"exam_id\":8},{\"type_id\":12,\"exam_id\":7}]")
        << QString();
    QTest::newRow("disabled group with its text")
        << 2 << QStringLiteral("[{\"type_id\":21,\"exam_id\":15}]") << QString();
    QTest::newRow("disabled group picked, no text")
        << 2 << QStringLiteral("[{\"type_id\":21,\"exam_id\":15},{\"type_id\":22,\"exam_id\":3}]")
        << QStringLiteral("UPDATE score_groups SET info = '' WHERE id = 22");
    // Blank but not empty: two spaces must not end up as the message, which the trimmed check in
    // the test would catch.
    QTest::newRow("disabled group left out, no text")
        << 2 << QStringLiteral("[{\"type_id\":21,\"exam_id\":15}]")
        << QStringLiteral("UPDATE score_groups SET info = '  ' WHERE id = 22");
    QTest::newRow("unknown system") << 99 << QStringLiteral("[]") << QString();
}

void TestServerContent::refusedCalculationCarriesAMessage()
{
    QFETCH(int, system);
    QFETCH(QString, list);
    QFETCH(QString, arrange);
    // Runs before the request, so the server meets the changed group when it calculates.
    if (!arrange.isEmpty())
        m_server->exec(arrange);
    const Session demo = m_server->login(QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"));
    const QString before = m_server->scalar(QStringLiteral("SELECT count(*) FROM point_history"));
    const QJsonObject reply =
        m_server->api(QStringLiteral("exam_calculate"), {{QStringLiteral("token"), demo.token},
                                                         {QStringLiteral("type"), QString::number(system)},
                                                         {QStringLiteral("list"), list}});
    QCOMPARE(reply.value(QStringLiteral("status")).toBool(), false);
    QVERIFY2(!reply.value(QStringLiteral("error_message")).toString().trimmed().isEmpty(),
             qPrintable(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact))));
    // A refused calculation must not leave an entry in the history, even if it failed late.
    QCOMPARE(m_server->scalar(QStringLiteral("SELECT count(*) FROM point_history")), before);
}

void TestServerContent::longLessonLastsLongEnoughToSeek()
{
    const Session s = m_server->login(QStringLiteral("ogrenci@ornek.com"), QStringLiteral("ogrenci1234"));
    const QJsonObject lesson = contentOf(8, 110);
    QCOMPARE(lesson.value(QStringLiteral("solved_type")).toString(), QStringLiteral("velmor"));

    const RawReply sound =
        m_server->get(QUrl(lesson.value(QStringLiteral("audio")).toString()).path().toStdString());
    QCOMPARE(sound.status, 200);
    const double audio = mp3Seconds(sound.body);
    // The range also catches the -1 that mp3Seconds() returns for data it cannot follow, and the 0
    // of an empty body.
    QVERIFY2(audio >= 74 && audio <= 76.5, qPrintable(QString::number(audio)));

    const RawReply file =
        m_server->get(QUrl(lesson.value(QStringLiteral("video")).toString()).path().toStdString());
    QCOMPARE(file.status, 200);
    // The lesson key is asked for by GET, with the token in both fields. A refusal leaves the key
    // empty.
    const QString key =
        m_server
            ->api(QStringLiteral("crypt"),
                  {{QStringLiteral("id"), s.token}, {QStringLiteral("token"), s.token}}, false)
            .value(QStringLiteral("crypt_key"))
            .toString();
    // The steps pass failures on without stopping: a bad key gives no bytes, no bytes give no XML,
    // and no XML gives a Script without commands. The count on the next line is where they all
    // come to light.
    const Script script = parseScript(QString::fromUtf8(unscrambleAsTheApp(file.body, key)));
    QVERIFY(script.commands >= 20);
    // Drawing goes on past a minute and ends before the sound does.
    QVERIFY2(script.lastEnd >= 60 && script.lastEnd <= audio, qPrintable(QString::number(script.lastEnd)));
    // Each of these must occur as an "act" value at least once, spelled exactly so; further kinds
    // are allowed. The message names the one that is missing.
    for (const char *kind :
         {"line", "eraser", "arrow", "triangle", "rectangle", "circle", "delete", "add", "scale", "swf"})
        QVERIFY2(script.kinds.contains(QLatin1String(kind)), kind);

    // Its two boards are SWF movies.
    const QStringList boards = lesson.value(QStringLiteral("swf")).toString().split(QLatin1Char(','));
    // The field holds the addresses in one string separated by commas, and each part is fetched on
    // its own below.
    QCOMPARE(boards.size(), 2);
    for (const QString &board : boards) {
        const auto movie = movieAt(board, Movie::Format::Swf);
        QVERIFY(movie);
        QCOMPARE(movie->stageSize(), QSizeF(800, 600));
    }
}

QTEST_MAIN(TestServerContent)
#include "tst_server_content.moc"
