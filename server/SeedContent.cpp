/*
 * Adds a fixed set of demo exams, lessons and a concept map in two halves: one inserts the
 * database rows, the other writes the media files those rows point to. Both walk the same exam
 * table and take ids, file names and bank questions from the same small helpers, which is what
 * keeps a stored answer in step with the picture shown for it. A change to a helper or to the
 * table therefore affects both halves, and files already on disk are not rewritten by
 * writeMissing.
 */
#include "SeedContent.h"

#include "ExamState.h"
#include "LongLessonScript.h"
#include "MediaGenerator.h"
#include "QuestionBank.h"
#include "Seeder.h"
#include "SwfMedia.h"

#include <QFile>
#include <QSaveFile>

#include <functional>

namespace zeq::server {

namespace {

// The values index the extension list in movieOf, so the order of the two must match.
enum class Movies { Swf, Png, Svg };

// Minutes are fractional because one exam lasts half a minute; SQLite keeps 0.5 as it is even in
// an INTEGER column.
struct RoadExam {
    int id;
    const char16_t *name;
    int branch;
    int type;
    double minutes;
    int questions;
    Movies movies;
    int optionCount;
};

const RoadExam kExams[] = {
    {kSwfExam, u"TYT Hareketli Sorular Denemesi", 4, 1, 20, 8, Movies::Swf, 5},
    {kHundredExam, u"TYT 100 Soruluk Genel Deneme", 4, 1, 135, 100, Movies::Png, 5},
    {kHalfMinuteExam, u"Yarım Dakikalık Hız Denemesi", 4, 4, 0.5, 3, Movies::Svg, 5},
};

// Paths relative to the media root, used both in the rows and for the files. The two board names
// are written out again in ensureRoadMedia and have to be changed there too.
const QString kLongLessonScript = QStringLiteral("lessons/ders2.txt");
const QString kLongLessonSound = QStringLiteral("lessons/ders2.mp3");
const QString kSwfBoards = QStringLiteral("lessons/tahta2.swf,lessons/tahta3.swf");
const QString kSwfMap = QStringLiteral("pictures/kavram_haritasi.swf");

// Each exam has room for 100 ids: exam 12 runs from 1201 at position 0 to 1300 at position 99, and
// exam 13 starts at 1301. A longer exam would run into the ids of the next one.
int questionId(int examId, int position)
{
    return examId * 100 + position + 1;
}

const BankQuestion &bankQuestion(int examId, int position)
{
    const auto &bank = questionBank();
    // Wraps around, so an exam may be longer than the bank: with 10 entries, exam 12 at position 9
    // takes entry 21 % 10 = 1. The bank must not be empty, as the remainder would then divide by
    // zero.
    return bank.at(static_cast<std::size_t>(examId + position) % bank.size());
}

QString movieOf(const RoadExam &e, int position)
{
    static const char *const kExtension[] = {"swf", "png", "svg"};
    return QStringLiteral("questions/q%1.%2")
        .arg(questionId(e.id, position))
        .arg(QLatin1String(kExtension[static_cast<int>(e.movies)]));
}

QString solutionMovieOf(int questionId)
{
    return QStringLiteral("solutions/s%1.swf").arg(questionId);
}

// A source of 0 and empty strings are stored as NULL. Solutions of questions use this to stay
// outside any source.
void insertContent(Connection &db, int id, int source, int sort, const QString &nm, const QString &cover,
                   const QString &type, const QString &url, const QString &video = {},
                   const QString &audio = {}, const QString &swf = {})
{
    auto stmt = db.prepare(
        "INSERT INTO contents (id, source_id, sort, nm, cover, solved_type, url, video, audio, swf) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    stmt.bind(1, id);
    if (source)
        stmt.bind(2, source);
    else
        stmt.bindNull(2);
    stmt.bind(3, sort).bind(4, nm).bind(5, cover).bind(6, type);
    // The order follows the columns, so that index i belongs to parameter 7 + i.
    const QString *optional[] = {&url, &video, &audio, &swf};
    for (int i = 0; i < 4; ++i) {
        if (optional[i]->isEmpty())
            stmt.bindNull(7 + i);
        else
            stmt.bind(7 + i, *optional[i]);
    }
    stmt.run();
}

void insertExam(Connection &db, const RoadExam &e, const QDateTime &now)
{
    // The exam id is bound twice, as the id and as the sort value, so these exams list in id
    // order.
    auto stmt = db.prepare("INSERT INTO exams (id, name, branch_id, type_id, sort, infinite, "
                           "infinite_description, start_at, end_at, "
                           "unlimited, unlimited_description, is_duration, duration, "
                           "duration_description, result_type, calc, "
                           "announced, show_answer, is_rank, is_user_result, is_rating, options) "
                           "VALUES (?, ?, ?, ?, ?, 0, '', ?, ?, 0, '', 1, ?, '', 2, 4, 1, 1, 1, 1, 1, ?)");
    // Open from three days ago for a year, as the other open exams; results come out as soon as one finishes.
    stmt.bindAll(e.id, QString::fromUtf16(e.name), e.branch, e.type, e.id, toStored(now.addDays(-3)),
                 toStored(now.addDays(365)), e.minutes, optionLetters(e.optionCount))
        .run();
    for (int p = 0; p < e.questions; ++p) {
        const int qid = questionId(e.id, p);
        // Zero stands for no solution and is stored as NULL; only the SWF exam gets solutions.
        int solution = 0;
        if (e.movies == Movies::Swf) {
            // Even questions: a zoomable SWF solution; odd ones: the long drawn lesson.
            solution = p % 2 == 0 ? 1000 + qid : kLongLessonContent;
            // The content row goes in before the question that refers to it. Its id is 1000 more
            // than the question's, so question 1201 has solution 2201. Positions count from 0, so
            // the even ones are shown to the user as questions 1, 3, 5 and so on.
            if (p % 2 == 0)
                insertContent(db, solution, 0, 0, QStringLiteral("Hareketli Çözüm"),
                              QStringLiteral("covers/ders.png"), QStringLiteral("swf"), solutionMovieOf(qid));
        }
        auto question =
            db.prepare("INSERT INTO questions (id, exam_id, position, server_name, answer, solution_id) "
                       "VALUES (?, ?, ?, ?, ?, ?)");
        question.bindAll(qid, e.id, p, movieOf(e, p), bankQuestion(e.id, p).answer);
        if (solution)
            question.bind(6, solution);
        else
            question.bindNull(6);
        question.run();
        // Every other question of all three exams is linked to subject 1, which is what makes the
        // result list mark it with a subject.
        if (p % 2 == 0)
            db.prepare("INSERT INTO question_subjects (question_id, subject_id) VALUES (?, ?)")
                .bindAll(qid, 1)
                .run();
    }
}

// A question as a whole phone page (720 × 1280): the question at the top, a ruled work area below, the page
// number at the foot. Pictures this size are what a join of a long exam has to hold.
QByteArray phonePage(int number, int pages, const BankQuestion &question, int optionCount)
{
    const QString font = QStringLiteral("font-family=\"DejaVu Sans, sans-serif\"");
    // A given extra attribute string replaces the default dark fill, so it has to bring its own.
    // The line is escaped for XML and inserted in the last arg call, so percent signs in a
    // question are not read as placeholders.
    auto text = [&](int x, int y, int size, const QString &line, const QString &extra = QString()) {
        return QStringLiteral("<text x=\"%1\" y=\"%2\" %3 font-size=\"%4\" %5>%6</text>\n")
            .arg(x)
            .arg(y)
            .arg(font)
            .arg(size)
            .arg(extra.isEmpty() ? QStringLiteral("fill=\"#212121\"") : extra, line.toHtmlEscaped());
    };
    QString body = QStringLiteral("<rect width=\"720\" height=\"96\" fill=\"#325E81\"/>\n");
    body += text(32, 62, 36, QStringLiteral("%1. SORU").arg(number),
                 QStringLiteral("fill=\"#FFFFFF\" font-weight=\"bold\""));
    int y = 160;
    QStringList lines;
    QString line;
    for (const QString &word : question.text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Wraps at 36 characters, counting the joining space: 30 + 1 + 5 still fits, 30 + 1 + 6
        // starts a new line. A single longer word is not broken and keeps a line to itself.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 36) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The loop stores a line only when the next word does not fit, so the last one is added here.
    if (!line.isEmpty())
        lines.append(line);
    for (const QString &l : lines) {
        body += text(32, y, 30, l);
        y += 44;
    }
    y += 24;
    // Stops at the shorter of the two counts, so a question with fewer choices than the exam has
    // options shows only those it has.
    for (int i = 0; i < optionCount && i < question.choices.size(); ++i) {
        // Text is placed by its baseline, so the circle's centre lies 10 units higher to surround
        // the letter.
        body += QStringLiteral("<circle cx=\"56\" cy=\"%1\" r=\"22\" fill=\"#E3F2FD\" stroke=\"#325E81\" "
                               "stroke-width=\"3\"/>\n")
                    .arg(y - 10);
        body += text(47, y, 24, QString(QChar(u'A' + i)),
                     QStringLiteral("fill=\"#325E81\" font-weight=\"bold\""));
        body += text(100, y, 28, question.choices.at(i));
        y += 64;
    }
    y += 16;
    body += text(32, y + 8, 22, QStringLiteral("Çözüm alanı"), QStringLiteral("fill=\"#9E9E9E\""));
    // The rules fill what the question leaves free and stop above the page number at 1250. A long
    // question gets fewer of them, or none.
    for (int rule = y + 48; rule < 1200; rule += 48)
        body += QStringLiteral("<line x1=\"32\" y1=\"%1\" x2=\"688\" y2=\"%1\" stroke=\"#E0E0E0\" "
                               "stroke-width=\"2\"/>\n")
                    .arg(rule);
    body += text(300, 1250, 22, QStringLiteral("Sayfa %1 / %2").arg(number).arg(pages),
                 QStringLiteral("fill=\"#757575\""));
    const QString svg =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"1280\" "
                       "viewBox=\"0 0 720 1280\">\n<rect width=\"720\" height=\"1280\" "
                       "fill=\"#FFFFFF\"/>\n%1</svg>\n")
            .arg(body);
    return renderSvgToPng(svg.toUtf8());
}

// Writes a media file that is missing, atomically, so a start cut short never leaves half a movie.
void writeMissing(const std::filesystem::path &root, const QString &relative,
                  const std::function<QByteArray()> &make)
{
    // The maker runs only when the file is absent, so existing media costs no rendering. A changed
    // drawing shows up only after the old file is deleted.
    const std::filesystem::path file = root / relative.toStdString();
    if (std::filesystem::exists(file))
        return;
    // QSaveFile does not create folders, so they have to exist before it opens.
    std::filesystem::create_directories(file.parent_path());
    QSaveFile out(QString::fromStdString(file.string()));
    // QSaveFile writes to a temporary file and replaces the target at commit; when an earlier step
    // fails, the exception leaves the target untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(make()) < 0 || !out.commit())
        throw std::runtime_error("cannot write media file " + relative.toStdString());
}

} // namespace

// The lesson goes in before the exams because the odd SWF questions refer to it as their solution.
// With foreign keys enforced, the sources, branches, exam types and subject used here must already
// exist.
void seedRoadContent(Connection &db, const QDateTime &now)
{
    // Under "Deneme Çözümleri": the long drawn lesson over SWF boards; under "Türkçe Konu Anlatımı": a
    // concept map as a zoomable SWF movie.
    insertContent(db, kLongLessonContent, 8, 11,
                  QStringLiteral("Paragrafta Ana Düşünce - Uzun Çizimli Anlatım"),
                  QStringLiteral("covers/ders.png"), QStringLiteral("velmor"), {}, kLongLessonScript,
                  kLongLessonSound, kSwfBoards);
    insertContent(db, kSwfMapContent, 3, 12, QStringLiteral("Kavram Haritası (Hareketli)"),
                  QStringLiteral("covers/resim.png"), QStringLiteral("swf"), kSwfMap);
    for (const RoadExam &e : kExams)
        insertExam(db, e, now);
}

// Repeats the choices of insertExam, movie kind by movie kind, so that each path stored in a row
// has a file behind it.
void ensureRoadMedia(const std::filesystem::path &mediaRoot, CryptKey key)
{
    MediaGenerator media(mediaRoot);
    for (const RoadExam &e : kExams) {
        for (int p = 0; p < e.questions; ++p) {
            const int qid = questionId(e.id, p);
            const BankQuestion &question = bankQuestion(e.id, p);
            if (e.movies == Movies::Swf) {
                writeMissing(mediaRoot, movieOf(e, p),
                             [&] { return SwfMedia::questionMovie(p + 1, question, e.optionCount); });
                // The same even positions as in insertExam; the odd ones share the long lesson and
                // need no movie of their own.
                if (p % 2 == 0)
                    writeMissing(mediaRoot, solutionMovieOf(qid),
                                 [&] { return SwfMedia::solutionMovie(question); });
            } else if (e.movies == Movies::Png) {
                writeMissing(mediaRoot, movieOf(e, p),
                             [&] { return phonePage(p + 1, e.questions, question, e.optionCount); });
            } else {
                media.questionMovie(qid, p + 1, question, e.optionCount);
            }
        }
    }
    writeMissing(mediaRoot, QStringLiteral("lessons/tahta2.swf"), [] {
        return SwfMedia::lessonBoard(QStringLiteral("Paragrafta Ana Düşünce"), QStringLiteral("lines"));
    });
    writeMissing(mediaRoot, QStringLiteral("lessons/tahta3.swf"), [] {
        return SwfMedia::lessonBoard(QStringLiteral("Örnek Paragraf"), QStringLiteral("grid"));
    });
    writeMissing(mediaRoot, kSwfMap, [] {
        return SwfMedia::lessonBoard(QStringLiteral("Kavram Haritası: Sözcükte Anlam"),
                                     QStringLiteral("grid"));
    });
    // The script is scrambled with the key before it is written. A file already present keeps the
    // key it was made with. If the key does not fit the script, the exception is thrown before
    // anything is committed.
    writeMissing(mediaRoot, kLongLessonScript, [&] {
        const auto scrambled = scrambleLesson(longLessonScript(kLongLessonSeconds), key);
        if (!scrambled)
            throw std::runtime_error("lesson key positions do not fit the lesson file");
        return *scrambled;
    });
    // Script and sound are made for the same number of seconds, so the drawing and the voice track
    // cover the same span.
    media.sound(kLongLessonSound, kLongLessonSeconds);
}

} // namespace zeq::server
