/*
 * Fills a database with demo exams, lessons, accounts, finished attempts and scores, and writes
 * the media files those rows point to. seedDatabase runs its stages in a fixed order because later
 * ones build on earlier ones: attempts need users and exams, and score groups refer to exams. The
 * seeding marker is stored last, and isSeeded looks at nothing else. ensureMedia does not touch
 * the database; it walks the same plan() with the same id formula and modulo-seven rule as
 * seedExams, so rows and files match only while both sides are changed together.
 */
#include "Seeder.h"

#include "ExamRecords.h"
#include "MediaGenerator.h"
#include "QuestionBank.h"
#include "SeedContent.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <random>

namespace zeq::server {

namespace {

// Where an exam's dates lie relative to the moment of seeding; seedExams turns each value into
// start and end dates, and Infinite into no dates at all.
enum class Window { Over, Open, NotStarted, Infinite };

// One exam of the seed plan. Most fields go into the exams row as they are, while window, bank and
// pngMovies are worked out into dates, question rows and file names.
struct PlanExam {
    // Also fixes the exam's place in plan(): seedAttempts finds exam n at index n - 1.
    int id;
    const char16_t *name;
    // Id of a row that seedCatalog puts in branches; together with type it also decides which
    // subjects the questions are linked to.
    int branch;
    // Id of a row that seedCatalog puts in exam_types.
    int type;
    Window window;
    int duration; // 0: no duration
    int resultType;
    int calc;
    bool announced;
    bool showAnswer;
    bool isRank;
    bool isUserResult;
    bool isRating;
    // Number of answer letters from A on: 4 gives A to D. It must be at least 2, or the wrong
    // answer worked out in seedAttempts would equal the correct one.
    int optionCount;
    // Indexes into questionBank(), in the order the questions appear. The same bank entry may
    // serve several exams, each time under its own question id.
    std::vector<int> bank;
    // Chooses the extension of the question file stored in the row: png when true, svg otherwise.
    bool pngMovies;
    bool unlimited;
};

// The table is built on the first call and shared by every later one, so the reference stays valid
// for the whole run. Seeding rows, seeding attempts and writing media all read it.
const std::vector<PlanExam> &plan()
{
    // Keep the ids running from 1 without gaps and in this order, since seedAttempts indexes the
    // list by id. Putting an exam in the middle would pair attempts with the wrong question list.
    static const std::vector<PlanExam> exams = {
        {1,
         u"TYT Genel Deneme 1",
         1,
         1,
         Window::Over,
         40,
         1,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         false,
         false},
        {2,
         u"TYT Türkçe Denemesi",
         3,
         1,
         Window::Open,
         30,
         2,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {0, 8, 13, 2, 5},
         false,
         false},
        {3,
         u"AYT Matematik Denemesi",
         1,
         2,
         Window::Open,
         45,
         2,
         0,
         false,
         true,
         true,
         true,
         false,
         5,
         {1, 4, 6, 9, 12, 14},
         true,
         false},
        {4,
         u"LGS Fen Bilimleri Denemesi",
         1,
         3,
         Window::NotStarted,
         40,
         1,
         3,
         false,
         true,
         true,
         true,
         true,
         4,
         {3, 7, 11, 9},
         false,
         false},
        {5,
         u"Paragraf Konu Taraması",
         4,
         4,
         Window::Infinite,
         0,
         2,
         0,
         false,
         true,
         false,
         true,
         true,
         5,
         {0, 13, 8},
         false,
         true},
        {6,
         u"AYT Edebiyat Denemesi",
         3,
         2,
         Window::Open,
         40,
         3,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {5, 10, 2, 15},
         false,
         false},
        {7,
         u"TYT Sosyal Bilimler Denemesi",
         3,
         1,
         Window::Over,
         35,
         3,
         4,
         true,
         false,
         true,
         true,
         true,
         5,
         {5, 10, 15, 2, 11},
         true,
         false},
        {8,
         u"Şişli Deneme",
         4,
         1,
         Window::Open,
         20,
         2,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {1, 3, 6, 9},
         false,
         false},
        {9,
         u"sınav 1",
         4,
         4,
         Window::Open,
         0,
         2,
         0,
         false,
         true,
         true,
         false,
         true,
         5,
         {2, 4, 12},
         false,
         false},
        {10,
         u"Konu Tarama 1: Sayılar",
         1,
         4,
         Window::Open,
         15,
         2,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {1, 4, 6, 12},
         false,
         false},
        {11,
         u"Konu Tarama 2: Dil Bilgisi",
         3,
         4,
         Window::Open,
         15,
         2,
         0,
         false,
         true,
         true,
         true,
         true,
         5,
         {0, 8, 13},
         false,
         false},
        {12,
         u"Konu Tarama 3: Tarih",
         3,
         4,
         Window::Over,
         15,
         1,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {5, 10},
         false,
         false},
        {13,
         u"Konu Tarama 4: Coğrafya",
         3,
         4,
         Window::NotStarted,
         15,
         1,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {2, 15},
         false,
         false},
        {14,
         u"Konu Tarama 5: Fen",
         1,
         4,
         Window::Open,
         15,
         2,
         3,
         false,
         true,
         true,
         true,
         true,
         5,
         {3, 7, 11},
         false,
         false},
        {15,
         u"AYT Fen Bilimleri Denemesi",
         1,
         2,
         Window::Over,
         40,
         1,
         4,
         false,
         true,
         true,
         true,
         true,
         5,
         {3, 7, 11, 6},
         false,
         false},
    };
    return exams;
}

// Question ids come from the exam and the zero-based position, so no lookup is needed: exam 3,
// position 0 gives 301. An exam can hold 100 questions, ending at 400 for exam 3, before its ids
// run into those of exam 4.
int questionId(int examId, int position)
{
    return examId * 100 + position + 1;
}

// Relative path stored as the question's server_name. Position 0 of exam 3 gives
// questions/q301.png because that exam has pngMovies set; for exam 1 it is questions/q101.svg.
QString questionMovie(const PlanExam &exam, int position)
{
    return QStringLiteral("questions/q%1.%2")
        .arg(questionId(exam.id, position))
        .arg(exam.pngMovies ? QStringLiteral("png") : QStringLiteral("svg"));
}

// Content rows shared by several questions and lists.
constexpr int kLessonContent = 100;
constexpr int kVideoContent = 101;
constexpr int kYoutubeContent = 102;
constexpr int kBrowserContent = 103;
// Linked from a source and a subject but not handed out by solutionFor, unlike the other four ids
// of this group.
constexpr int kSummaryContent = 104;

// Two board files in one comma-separated string. ensureMedia writes both under these names, so a
// board added here needs a matching call there.
const QString kLessonSwf = QStringLiteral("lessons/tahta0.svg,lessons/tahta1.svg");

// A made-up exam taker. The name goes into the users table, while the skill is used only in memory
// to draw answers.
struct Participant {
    const char16_t *name;
    double skill; // chance of a correct answer
};

const Participant kParticipants[] = {
    {u"Ayşe Yılmaz", 0.9},  {u"Mehmet Demir", 0.8}, {u"Zeynep Kaya", 0.75}, {u"Emre Çelik", 0.7},
    {u"Elif Şahin", 0.65},  {u"Burak Öztürk", 0.6}, {u"Selin Aydın", 0.55}, {u"Can Arslan", 0.5},
    {u"Melis Doğan", 0.45}, {u"Kerem Koç", 0.4},    {u"İrem Kurt", 0.35},   {u"Oğuz Polat", 0.3},
};

// Turns a zero-terminated UTF-16 literal into a QString, which lets the tables keep Turkish text
// as plain constant pointers.
QString q(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Stores the salt, hash and iteration count that the hasher returns, never the digest itself. For
// the demo accounts the digest is the result of passwordDigest, so checking a password has to
// start from that same digest and not from the typed text.
void insertUser(Connection &db, const PasswordHasher &hasher, const QString &mail, const QString &name,
                const QString &phone, const QString &digest, const QDateTime &now)
{
    const auto hash = hasher.hash(digest);
    auto stmt =
        db.prepare("INSERT INTO users (mail, name, phone, pw_salt, pw_hash, pw_iterations, created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)");
    stmt.bindAll(mail, name, phone, hash.salt, hash.hash, hash.iterations, toStored(now)).run();
}

// These ids are written out rather than generated because PlanExam refers to them by number.
// Removing or renumbering one leaves the exams that use it pointing at nothing or at another name.
void seedCatalog(Connection &db)
{
    const std::pair<int, const char16_t *> branches[] = {
        {1, u"Sayısal"}, {2, u"Eşit Ağırlık"}, {3, u"Sözel"}, {4, u"Genel"}};
    for (const auto &[id, name] : branches)
        db.prepare("INSERT INTO branches (id, name) VALUES (?, ?)").bindAll(id, q(name)).run();
    const std::pair<int, const char16_t *> types[] = {
        {1, u"TYT Deneme"}, {2, u"AYT Deneme"}, {3, u"LGS Deneme"}, {4, u"Konu Tarama"}};
    for (const auto &[id, name] : types)
        db.prepare("INSERT INTO exam_types (id, name) VALUES (?, ?)").bindAll(id, q(name)).run();
}

// A parent of -1 marks a top-level source, and sort numbers the entries within one parent. An
// empty buyUrl or contentError is stored as NULL, so a query can test for absence without
// comparing text.
void insertSource(Connection &db, int id, int parent, int sort, const QString &nm, const QString &cover,
                  bool folder, const QString &buyUrl = QString(), const QString &contentError = QString())
{
    auto stmt =
        db.prepare("INSERT INTO sources (id, parent_id, sort, nm, cover, is_folder, buy_url, content_error) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // Binds the first six placeholders only; 7 and 8 follow below because each may be NULL.
    stmt.bindAll(id, parent, sort, nm, cover, folder ? 1 : 0);
    if (buyUrl.isEmpty())
        stmt.bindNull(7);
    else
        stmt.bind(7, buyUrl);
    if (contentError.isEmpty())
        stmt.bindNull(8);
    else
        stmt.bind(8, contentError);
    stmt.run();
}

// Values for one contents row. The four strings at the end default to empty, so an entry names
// only those its type uses: a video needs just url, while a drawn lesson leaves url empty and
// fills video and swf.
struct ContentSeed {
    int id;
    // With 0 the row gets a NULL source_id; solutionFor uses this for solutions that are reached
    // only through their question.
    int source; // 0: not listed under a source
    const char16_t *nm;
    const char *cover;
    const char *type;
    QString url = {};
    QString video = {};
    QString audio = {};
    QString swf = {};
};

// Inserts under the id given in the seed, so calling it twice with one id would try to add the
// same content again.
void insertContent(Connection &db, const ContentSeed &c, int sort)
{
    auto stmt = db.prepare(
        "INSERT INTO contents (id, source_id, sort, nm, cover, solved_type, url, video, audio, swf) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    stmt.bind(1, c.id);
    if (c.source)
        stmt.bind(2, c.source);
    else
        stmt.bindNull(2);
    stmt.bind(3, sort)
        .bind(4, q(c.nm))
        .bind(5, QString::fromLatin1(c.cover))
        .bind(6, QString::fromLatin1(c.type));
    // The order must follow the column list, because entry i is bound to placeholder 7 + i: url 7,
    // video 8, audio 9, swf 10. Swapping two entries would store paths in the wrong columns
    // without an error.
    const QString *optional[] = {&c.url, &c.video, &c.audio, &c.swf};
    for (int i = 0; i < 4; ++i) {
        if (optional[i]->isEmpty())
            stmt.bindNull(7 + i);
        else
            stmt.bind(7 + i, *optional[i]);
    }
    stmt.run();
}

// Builds the source tree, the contents under it and the subject tree that links to some of the
// same contents. Contents 100 to 103 are also the shared solutions seedExams refers to, so this
// runs before it.
void seedLessons(Connection &db)
{
    // Parents are inserted before their children: sources 1 and 2 come before 3, 4, 5 and 7, and 7
    // before 8. The ids are not in numeric order because sort, not id, gives the position within a
    // parent.
    insertSource(db, 1, -1, 1, q(u"TYT Hazırlık"), QStringLiteral("covers/klasor.png"), true);
    insertSource(db, 2, -1, 2, q(u"Sınav Hazırlık Seti"), QStringLiteral("covers/klasor.png"), true);
    insertSource(db, 6, -1, 3, q(u"Fen Bilimleri Video Dersler"), QStringLiteral("covers/video.png"), false,
                 QStringLiteral("/pages/magaza?kaynak=6"), q(u"Bu kaynağın içerikleri hazırlanıyor."));
    insertSource(db, 3, 1, 1, q(u"Türkçe Konu Anlatımı"), QStringLiteral("covers/kitap.png"), false);
    insertSource(db, 4, 1, 2, q(u"Matematik Konu Anlatımı"), QStringLiteral("covers/kitap.png"), false,
                 QStringLiteral("/pages/magaza?kaynak=4"));
    insertSource(db, 5, 2, 1, q(u"Paragraf Soru Çözümü"), QStringLiteral("covers/kitap.png"), false);
    insertSource(db, 7, 2, 2, q(u"Deneme Analizleri"), QStringLiteral("covers/klasor.png"), true);
    insertSource(db, 8, 7, 1, q(u"Deneme Çözümleri"), QStringLiteral("covers/kitap.png"), false);

    const ContentSeed contents[] = {
        {kLessonContent,
         3,
         u"Sözcükte Anlam - Çizimli Anlatım",
         "covers/ders.png",
         "velmor",
         {},
         QStringLiteral("lessons/ders1.txt"),
         QStringLiteral("lessons/ders1.mp3"),
         kLessonSwf},
        {kVideoContent, 3, u"Paragraf Video Çözüm", "covers/video.png", "video",
         QStringLiteral("video/cozum.avi")},
        {kYoutubeContent, 3, u"Konu Anlatım Videosu", "covers/video.png", "youtube",
         QStringLiteral("/pages/video")},
        {kBrowserContent, 3, u"Konu Notları (Web)", "covers/web.png", "browser",
         QStringLiteral("/pages/notlar")},
        {kSummaryContent, 3, u"Konu Özeti", "covers/resim.png", "image",
         QStringLiteral("pictures/konu_ozeti.png")},
        {105, 3, u"Kavram Haritası", "covers/resim.png", "swf",
         QStringLiteral("pictures/kavram_haritasi.svg")},
        {106,
         4,
         u"Üslü Sayılar - Çizimli Anlatım",
         "covers/ders.png",
         "velmor",
         {},
         QStringLiteral("lessons/ders1.txt"),
         {},
         kLessonSwf},
        {107, 4, u"Üslü Sayılar Özeti", "covers/resim.png", "image",
         QStringLiteral("pictures/uslu_sayilar.png")},
        {108,
         8,
         u"Deneme 1 Çizimli Çözüm",
         "covers/ders.png",
         "velmor",
         {},
         QStringLiteral("lessons/ders1.txt"),
         QStringLiteral("lessons/ders1.mp3"),
         kLessonSwf},
        {109, 8, u"Deneme 1 Video Çözüm", "covers/video.png", "video", QStringLiteral("video/cozum.avi")},
    };
    // One counter runs over all sources. Content 106 is the first under source 4 yet gets sort 7,
    // which is enough because sort only has to rise within a source.
    int sort = 0;
    for (const auto &c : contents)
        insertContent(db, c, ++sort);

    // Id, parent, name and whether it is a folder. Subjects 11 and 12 lie under folder 1, and
    // seedExams relies on 1, 2 and 3 when it links questions.
    const std::tuple<int, int, const char16_t *, bool> subjects[] = {
        {1, -1, u"Sözcükte Anlam", true},
        {11, 1, u"Gerçek ve Mecaz Anlam", false},
        {12, 1, u"Eş ve Zıt Anlamlı Sözcükler", false},
        {2, -1, u"Sayılar ve İşlemler", false},
        {3, -1, u"Tarih Bilgisi", false},
    };
    sort = 0;
    for (const auto &[id, parent, nm, folder] : subjects) {
        db.prepare(
              "INSERT INTO subjects (id, parent_id, sort, nm, cover, is_folder) VALUES (?, ?, ?, ?, ?, ?)")
            .bindAll(id, parent, ++sort, q(nm),
                     folder ? QStringLiteral("covers/klasor.png") : QStringLiteral("covers/kitap.png"),
                     folder ? 1 : 0)
            .run();
    }
    // Content is linked rather than copied, so one lesson can appear under several subjects:
    // kLessonContent is listed under both 11 and 2.
    const std::pair<int, int> subjectContents[] = {{11, kLessonContent},  {11, kVideoContent},
                                                   {12, kSummaryContent}, {2, kLessonContent},
                                                   {2, kBrowserContent},  {3, kVideoContent}};
    for (const auto &[subject, content] : subjectContents)
        db.prepare("INSERT INTO subject_contents (subject_id, content_id) VALUES (?, ?)")
            .bindAll(subject, content)
            .run();
}

// The solution of a question by its position: every kind appears, and some questions have none.
int solutionFor(Connection &db, const PlanExam &exam, int position)
{
    const int qid = questionId(exam.id, position);
    // Positions 0, 3, 4 and 5 share the contents made by seedLessons, 1 and 2 get a content of
    // their own, and 6 gets 0, meaning no solution. Position 7 starts the cycle again. ensureMedia
    // repeats the test for 1 and 2 to write the files, so the two must stay in step.
    switch (position % 7) {
    case 0:
        return kLessonContent;
    // The content id is the question id plus 1000: exam 3, position 1 is question 302, so content
    // 1302 with file solutions/s302.svg. The smallest such id is 1101, clear of the lesson
    // contents at 100 to 109. As the row is inserted here, the function may run only once per
    // question.
    case 1: {
        ContentSeed c{1000 + qid,        0,     u"Hareketli Çözüm",
                      "covers/ders.png", "swf", QStringLiteral("solutions/s%1.svg").arg(qid)};
        insertContent(db, c, 0);
        return c.id;
    }
    case 2: {
        ContentSeed c{1000 + qid,         0,       u"Resimli Çözüm",
                      "covers/resim.png", "image", QStringLiteral("solutions/s%1.png").arg(qid)};
        insertContent(db, c, 0);
        return c.id;
    }
    case 3:
        return kVideoContent;
    case 4:
        return kYoutubeContent;
    case 5:
        return kBrowserContent;
    default:
        return 0;
    }
}

// Writes each planned exam together with its questions, their solutions and their subject links.
// All dates count from now, so they are fixed at seeding: an exam that has not started then
// reaches its start date ten days later.
void seedExams(Connection &db, const QDateTime &now)
{
    const auto &bank = questionBank();
    for (const PlanExam &e : plan()) {
        QDateTime start;
        QDateTime end;
        // Over spans from ten to two days ago, Open from three days ago to a year ahead, and
        // NotStarted from ten to forty days ahead.
        switch (e.window) {
        case Window::Over:
            start = now.addDays(-10);
            end = now.addDays(-2);
            break;
        case Window::Open:
            start = now.addDays(-3);
            end = now.addDays(365);
            break;
        case Window::NotStarted:
            start = now.addDays(10);
            end = now.addDays(40);
            break;
        // Both dates stay invalid, which the binding below turns into NULL.
        case Window::Infinite:
            break;
        }
        auto stmt = db.prepare("INSERT INTO exams (id, name, branch_id, type_id, sort, infinite, "
                               "infinite_description, start_at, end_at, "
                               "unlimited, unlimited_description, is_duration, duration, "
                               "duration_description, result_type, calc, "
                               "announced, show_answer, is_rank, is_user_result, is_rating, options) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Fills placeholders 1 to 7; the rest are bound by number below. The exam id is passed
        // twice, the second time as sort, so exams are listed in plan order.
        stmt.bindAll(e.id, q(e.name), e.branch, e.type, e.id, e.window == Window::Infinite ? 1 : 0,
                     e.window == Window::Infinite ? q(u"Bu sınav her zaman açıktır.") : QString());
        // Testing start alone is enough, because the switch sets both dates or neither.
        if (start.isValid())
            stmt.bind(8, toStored(start)).bind(9, toStored(end));
        else
            stmt.bindNull(8).bindNull(9);
        // A duration of 0 clears is_duration and supplies a text saying there is no time limit; a
        // positive one leaves that text empty.
        stmt.bind(10, e.unlimited ? 1 : 0)
            .bind(11, e.unlimited ? q(u"Sınırsız katılım") : QString())
            .bind(12, e.duration > 0 ? 1 : 0)
            .bind(13, e.duration)
            .bind(14, e.duration > 0 ? QString() : q(u"Süre sınırı yok"))
            .bind(15, e.resultType)
            .bind(16, e.calc)
            .bind(17, e.announced ? 1 : 0)
            .bind(18, e.showAnswer ? 1 : 0)
            .bind(19, e.isRank ? 1 : 0)
            .bind(20, e.isUserResult ? 1 : 0)
            .bind(21, e.isRating ? 1 : 0)
            .bind(22, optionLetters(e.optionCount))
            .run();
        for (int p = 0; p < static_cast<int>(e.bank.size()); ++p) {
            // Runs before the question is inserted because it may first have to create the content
            // row that solution_id refers to.
            const int solution = solutionFor(db, e, p);
            auto question =
                db.prepare("INSERT INTO questions (id, exam_id, position, server_name, answer, solution_id) "
                           "VALUES (?, ?, ?, ?, ?, ?)");
            // The answer comes from the same bank entry that ensureMedia passes on for this
            // question's file, so the stored key and the picture agree.
            question.bindAll(questionId(e.id, p), e.id, p, questionMovie(e, p), bank.at(e.bank[p]).answer);
            if (solution)
                question.bind(6, solution);
            else
                question.bindNull(6);
            question.run();
            // Only every other question is linked to subjects, starting with the first.
            if (p % 2 == 0) {
                // Branch 1 goes to subject 2; otherwise type 1 or branch 4 goes to subject 1, and
                // what remains to 3. Exam 6, with branch 3 and type 2, therefore gets subject 3.
                const int subject = e.branch == 1 ? 2 : (e.type == 1 || e.branch == 4 ? 1 : 3);
                db.prepare("INSERT INTO question_subjects (question_id, subject_id) VALUES (?, ?)")
                    .bindAll(questionId(e.id, p), subject)
                    .run();
                // Subject 1 receives every linked question as well. The test keeps the same pair
                // from being inserted twice when it was already chosen above.
                if (subject != 1)
                    db.prepare("INSERT INTO question_subjects (question_id, subject_id) VALUES (?, ?)")
                        .bindAll(questionId(e.id, p), 1)
                        .run();
            }
        }
    }
}

// Finished attempts of the participants, and of the first demo account, so that results and ranks exist.
void seedAttempts(Connection &db, const QDateTime &now)
{
    const auto &bank = questionBank();
    // A constant seed makes the generator repeat its sequence, so answers do not change from one
    // seeding to the next with the same library. There is one draw per question, so adding an
    // exam, a taker or a question shifts all draws after it.
    std::mt19937 random(20240917);
    std::uniform_real_distribution<double> roll(0.0, 1.0);
    // Each of these has a start date in the past, so an attempt can lie inside its window. Ids
    // must exist in plan().
    const int finishedExams[] = {1, 2, 7, 8, 12, 15};
    // A subset of the list above; the demo account has no attempt for exams 8 and 12.
    const int demoExams[] = {1, 2, 7, 15};
    struct Taker {
        std::int64_t userId;
        double skill;
        bool demo; // the demo account takes only some of the exams
    };
    std::vector<Taker> takers;
    {
        auto users = db.prepare("SELECT id, mail FROM users ORDER BY id");
        while (users.next()) {
            const QString mail = users.textAt(1);
            if (mail.startsWith(QLatin1String("katilimci")))
                takers.push_back(
                    {users.int64At(0), kParticipants[takers.size() % std::size(kParticipants)].skill, false});
            else if (mail == demoAccounts().front().mail)
                takers.push_back({users.int64At(0), 0.7, true});
        }
    }
    for (const int examId : finishedExams) {
        // The result is used without a test, so the exams must already be in the database when
        // this runs.
        const auto exam = loadExam(db, examId);
        const PlanExam &planned = plan().at(static_cast<std::size_t>(examId - 1));
        for (const auto &[userId, skill, demo] : takers) {
            // Skips before the attempt is inserted, so no unfinished attempt is left behind for
            // the demo account.
            if (demo && std::find(std::begin(demoExams), std::end(demoExams), examId) == std::end(demoExams))
                continue;
            // Joins one hour after the exam opened and finishes twenty minutes later. The fallback
            // of one day ago is for an exam without a start date.
            const QDateTime joined =
                exam->window.start.isValid() ? exam->window.start.addSecs(3600) : now.addDays(-1);
            db.prepare("INSERT INTO attempts (user_id, exam_id, joined_at) VALUES (?, ?, ?)")
                .bindAll(userId, static_cast<std::int64_t>(examId), toStored(joined))
                .run();
            // Holds only answered questions; a question left blank has no entry.
            std::map<std::int64_t, QString> answers;
            for (int p = 0; p < static_cast<int>(planned.bank.size()); ++p) {
                const QString correct = bank.at(planned.bank[p]).answer;
                const double r = roll(random);
                // One draw splits three ways: correct below skill, wrong for 70 percent of the
                // remainder, blank above that. With skill 0.5, values under 0.5 are correct, those
                // from there to 0.85 wrong, and the last 0.15 blank.
                if (r < skill) {
                    answers.emplace(questionId(examId, p), correct);
                } else if (r < skill + (1 - skill) * 0.7) {
                    // Takes the letter after the correct one and wraps at the end. With five
                    // options B becomes C, and E becomes A because (4 + 1) % 5 is 0.
                    const QChar wrong(u'A' + (correct.at(0).unicode() - u'A' + 1) % planned.optionCount);
                    answers.emplace(questionId(examId, p), QString(wrong));
                }
            }
            finishAttempt(db, *exam, userId, answers, joined.addSecs(20 * 60));
        }
        // Called after the loop over takers, so the ranking covers every finished attempt of the
        // exam instead of being worked out while some are still to come.
        rankExam(db, examId);
    }
}

// Creates two score systems, their exam groups and one past calculation for the first demo
// account. Needs the exams and accounts to be present.
void seedScores(Connection &db, const QDateTime &now)
{
    db.prepare("INSERT INTO score_systems (id, name, base) VALUES (?, ?, ?)")
        .bindAll(1, q(u"TYT Puanı"), 100.0)
        .run();
    db.prepare("INSERT INTO score_systems (id, name, base) VALUES (?, ?, ?)")
        .bindAll(2, q(u"AYT Sayısal Puanı"), 100.0)
        .run();
    // Group id, system, order, prompt, enabled flag, info text and weight. Group 22 is the
    // disabled one and the only one whose info text says why.
    const std::tuple<int, int, int, const char16_t *, bool, const char16_t *, double> groups[] = {
        {11, 1, 1, u"TYT Genel Deneme seçin", true, u"", 3.3},
        {12, 1, 2, u"TYT Sosyal Bilimler Denemesi seçin", true, u"", 3.4},
        {21, 2, 1, u"AYT Fen Bilimleri Denemesi seçin", true, u"", 3.0},
        {22, 2, 2, u"AYT Matematik Denemesi seçin", false,
         u"AYT Matematik denemeleri bu dönem puan hesabına katılmıyor.", 3.0},
    };
    for (const auto &[id, system, sort, prompt, enabled, info, weight] : groups)
        db.prepare("INSERT INTO score_groups (id, system_id, sort, prompt, is_enabled, info, weight) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bindAll(id, system, sort, q(prompt), enabled ? 1 : 0, q(info), weight)
            .run();
    // A group can offer several exams and an exam can belong to several groups: exam 3 is in both
    // 21 and 22.
    const std::pair<int, int> groupExams[] = {{11, 1}, {11, 2}, {11, 8}, {12, 7}, {21, 15}, {21, 3}, {22, 3}};
    for (const auto &[group, exam] : groupExams)
        db.prepare("INSERT INTO score_group_exams (group_id, exam_id) VALUES (?, ?)")
            .bindAll(group, exam)
            .run();

    auto demo = db.prepare("SELECT id FROM users WHERE mail = ?");
    demo.bind(1, demoAccounts().front().mail);
    // The history entry is sample text with a fixed score, not the result of a calculation, so
    // changing weights or attempts does not alter it. Without the account the entry is left out.
    if (demo.next()) {
        const QDateTime when = now.addDays(-1);
        db.prepare("INSERT INTO point_history (user_id, system_id, name, cover, score_name, text1, text2, "
                   "created_at) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .bindAll(demo.int64At(0), 1, QStringLiteral("Hesaplama: ") + shownDateTime(when),
                     QStringLiteral("covers/puan.png"), q(u"TYT Puanı"), q(u"Tahmini TYT puanınız: 241,58"),
                     q(u"TYT Genel Deneme 1 ve TYT Sosyal Bilimler Denemesi netleriyle hesaplandı. "
                       u"Bu puan yalnızca tahmindir."),
                     toStored(when))
            .run();
    }
}

} // namespace

// The first account is special: seedAttempts and seedScores pick it with front() and give it
// results and a score history. Reordering the list moves those to another account.
const std::vector<DemoAccount> &demoAccounts()
{
    static const std::vector<DemoAccount> accounts = {
        {QStringLiteral("demo@ornek.com"), QStringLiteral("demo1234"), QString::fromUtf16(u"Deniz Yılmaz"),
         QStringLiteral("5321234567")},
        {QStringLiteral("ogrenci@ornek.com"), QStringLiteral("ogrenci1234"), QString::fromUtf16(u"Ece Kaya"),
         QStringLiteral("5339876543")},
    };
    return accounts;
}

// SHA-256 of the UTF-8 text as 64 lowercase hex digits. The result is the input of the salted
// hash, so changing the encoding or letter case here would make existing accounts fail their
// password check.
QString passwordDigest(const QString &typed)
{
    return QString::fromLatin1(QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Meant for a database without seed rows, since most inserts use fixed ids. The optional probe is
// told the name of a stage once that stage has finished.
void seedDatabase(Connection &db, const PasswordHasher &hasher, const QDateTime &now, const SeedProbe &probe)
{
    const auto step = [&probe](const char *name) {
        if (probe)
            probe(name);
    };
    // The key positions fall inside the first characters, which every lesson file has.
    const int first = QRandomGenerator::system()->bounded(5, 60);
    // The upper bound is exclusive, so both positions lie between 5 and 59. They are stored as one
    // text such as 12|40, the form storedCryptKey takes apart.
    const int second = QRandomGenerator::system()->bounded(5, 60);
    putSetting(db, "crypt_key", QStringLiteral("%1|%2").arg(first).arg(second));
    putSetting(db, "notice", QStringLiteral("on"));
    putSetting(db, "ads", QStringLiteral("image"));
    step("settings");

    for (const DemoAccount &a : demoAccounts())
        insertUser(db, hasher, a.mail, a.name, a.phone, passwordDigest(a.password), now);
    // Numbers the mail addresses and phones from 1. seedAttempts recognises participants by the
    // katilimci prefix, so it must not change on one side only. The phone pads the number to two
    // digits: 3 gives 5550000003.
    int n = 0;
    for (const Participant &p : kParticipants) {
        ++n;
        // Participants only fill the ranks: their passwords are random and never shown.
        insertUser(db, hasher, QStringLiteral("katilimci%1@ornek.com").arg(n), q(p.name),
                   QStringLiteral("55500000%1").arg(n, 2, 10, QLatin1Char('0')), newToken(), now);
    }
    step("accounts");
    seedCatalog(db);
    step("catalog");
    seedLessons(db);
    step("lessons");
    seedExams(db, now);
    step("exams");
    seedAttempts(db, now);
    step("attempts");
    seedScores(db, now);
    step("scores");
    seedRoadContent(db, now);
    // Has to remain the last write: if an earlier stage fails by throwing, the marker is missing
    // and isSeeded still answers false.
    putSetting(db, "seeded_at", toStored(now));
}

// Asks only whether the marker has a value; it does not count or check any seeded rows.
bool isSeeded(Connection &db)
{
    return !setting(db, "seeded_at").isEmpty();
}

// Produces the files for the paths that the seeding functions store, working from plan() and fixed
// names. The key is needed for the lesson text and is passed on to ensureRoadMedia.
void ensureMedia(const std::filesystem::path &mediaRoot, CryptKey key)
{
    MediaGenerator media(mediaRoot);
    const auto &bank = questionBank();
    for (const PlanExam &e : plan()) {
        for (int p = 0; p < static_cast<int>(e.bank.size()); ++p) {
            const int qid = questionId(e.id, p);
            // Passes p + 1 because positions count from zero, while the number handed over here
            // starts at one.
            media.questionMovie(qid, p + 1, bank.at(e.bank[p]), e.optionCount);
            // The same two cases for which solutionFor creates a content of its own. Both the svg
            // and the png name are passed although the content row refers to just one of them.
            if (p % 7 == 1 || p % 7 == 2)
                media.solutionMovie(QStringLiteral("solutions/s%1.svg").arg(qid),
                                    QStringLiteral("solutions/s%1.png").arg(qid), bank.at(e.bank[p]));
        }
    }
    // These names are repeated as plain text in the source, content, subject and score history
    // rows, so renaming a cover means changing it there too.
    const std::tuple<const char *, const char16_t *, const char *> covers[] = {
        {"covers/klasor.png", u"Klasör", "#FFA000"}, {"covers/kitap.png", u"Kitap", "#325E81"},
        {"covers/video.png", u"Video", "#D32F2F"},   {"covers/ders.png", u"Ders", "#4CAF50"},
        {"covers/resim.png", u"Resim", "#7B1FA2"},   {"covers/web.png", u"Web", "#0277BD"},
        {"covers/puan.png", u"Puan", "#00796B"},
    };
    for (const auto &[path, title, color] : covers)
        media.picture(QString::fromLatin1(path), 96, 96, q(title), QString(), QString::fromLatin1(color));
    media.picture(QStringLiteral("pictures/konu_ozeti.png"), 800, 600, q(u"Sözcükte Anlam"),
                  q(u"Gerçek, mecaz ve terim anlam: sözcüğün cümledeki görevine bakın."),
                  QStringLiteral("#325E81"));
    media.picture(QStringLiteral("pictures/uslu_sayilar.png"), 800, 600, q(u"Üslü Sayılar"),
                  q(u"aⁿ · aᵐ = aⁿ⁺ᵐ   ve   (aⁿ)ᵐ = aⁿᵐ"), QStringLiteral("#4CAF50"));
    media.lessonBoard(QStringLiteral("pictures/kavram_haritasi.svg"), q(u"Kavram Haritası: Sözcükte Anlam"),
                      QStringLiteral("grid"));
    media.picture(QStringLiteral("ads/reklam.png"), 720, 1280, q(u"Yeni Deneme Setleri"),
                  q(u"Demo Yayınları ile sınava hazırlan!"), QStringLiteral("#325E81"));
    // The two names listed in kLessonSwf, which every drawn lesson of seedLessons shares.
    media.lessonBoard(QStringLiteral("lessons/tahta0.svg"), q(u"Sözcükte Anlam"), QStringLiteral("grid"));
    media.lessonBoard(QStringLiteral("lessons/tahta1.svg"), q(u"Örnek Soru"), QStringLiteral("lines"));
    media.lessonFile(QStringLiteral("lessons/ders1.txt"), key);
    media.sound(QStringLiteral("lessons/ders1.mp3"), 13);
    media.video(QStringLiteral("video/cozum.avi"), q(u"Video Çözüm"), 3);
    media.video(QStringLiteral("ads/reklam.avi"), q(u"Demo Yayınları"), 3);
    ensureRoadMedia(mediaRoot, key);
}

// Reads back the pair written by seedDatabase. Unless the text splits into exactly two parts, a
// default-constructed key is returned; a part that is not a number becomes 0, since toInt reports
// no error here.
CryptKey storedCryptKey(Connection &db)
{
    const QStringList parts = setting(db, "crypt_key").split(QLatin1Char('|'));
    CryptKey key;
    if (parts.size() == 2) {
        key.first = parts[0].toInt();
        key.second = parts[1].toInt();
    }
    return key;
}

// The fallback applies only when the key has no row. A row with an empty value returns that empty
// value.
QString setting(Connection &db, const char *key, const QString &fallback)
{
    auto stmt = db.prepare("SELECT value FROM settings WHERE key = ?");
    stmt.bind(1, QString::fromLatin1(key));
    return stmt.next() ? stmt.textAt(0) : fallback;
}

// Inserts or overwrites in one statement, so it can be called again for the same key. The conflict
// clause depends on key being unique in the settings table.
void putSetting(Connection &db, const char *key, const QString &value)
{
    db.prepare("INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
               "excluded.value")
        .bindAll(QString::fromLatin1(key), value)
        .run();
}

// Compact JSON array of letters as stored in the exams row: 4 gives ["A","B","C","D"], and 0 gives
// an empty array. Counts above 26 would run past Z into other characters.
QString optionLetters(int count)
{
    QJsonArray options;
    for (int i = 0; i < count; ++i)
        options.append(QString(QChar(u'A' + i)));
    return QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact));
}

} // namespace zeq::server
