// Paging the exam and results lists of the demo server over real HTTP on 127.0.0.1: the app asks by
// offset; a page that follows the one served before it continues after that page's last row, any other
// offset is counted from the top. Pages in order, out of order, with rows changed between them, the last
// page, and walks of other users and filters kept apart.

#include "PageEnds.h"
#include "TestServer.h"

#include <QJsonArray>
#include <QtTest>

#include <algorithm>

using namespace zeq::server;
using namespace zeq::server::test;

namespace {

// Added exams are kFirst + i, i from 0 to kLast: even ones in the exam field 2, which the seed leaves empty,
// odd ones in field 1.
constexpr int kFirst = 100000;
constexpr int kLast = 26;
constexpr int kFieldOfEven = 2;
const QString kExams = QStringLiteral("exam_data");
const QString kResults = QStringLiteral("exam_result_data");

// The added exams' list order (sort, then id): sort 1000 + (26 - i) / 3, so every sort but one is shared.
int sortOf(int i)
{
    return 1000 + (kLast - i) / 3;
}

// The student's attempts: exams 1 to 25, joined at minute i / 3 (two or three share each minute).
int minuteOf(int i)
{
    return i / 3;
}

QList<qint64> ids(const QList<int> &added)
{
    QList<qint64> out;
    for (const int i : added)
        out << kFirst + i;
    return out;
}

// The added exams in the exam list's order, those of field 2 only when `evenOnly`.
QList<qint64> examOrder(bool evenOnly)
{
    QList<int> added;
    for (int i = 0; i <= kLast; ++i)
        if (!evenOnly || i % 2 == 0)
            added << i;
    std::sort(added.begin(), added.end(),
              [](int a, int b) { return std::pair(sortOf(a), a) < std::pair(sortOf(b), b); });
    return ids(added);
}

// The student's attempts in the results list's order: newest join first, then by exam id.
QList<qint64> resultOrder(bool evenOnly)
{
    QList<int> added;
    for (int i = 1; i < kLast; ++i)
        if (!evenOnly || i % 2 == 0)
            added << i;
    std::sort(added.begin(), added.end(),
              [](int a, int b) { return std::pair(-minuteOf(a), a) < std::pair(-minuteOf(b), b); });
    return ids(added);
}

QString joinedAt(int minute)
{
    return QStringLiteral("2026-01-01T%1:%2:00Z")
        .arg(minute / 60, 2, 10, QChar('0'))
        .arg(minute % 60, 2, 10, QChar('0'));
}

} // namespace

class TestServerPaging : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_server = std::make_unique<TestServer>(); }
    void cleanupTestCase() { m_server.reset(); }
    void init();

    void pagesInOrderReachTheEnd_data();
    void pagesInOrderReachTheEnd();
    void aPageAskedOutOfOrderCountsFromTheTop_data();
    void aPageAskedOutOfOrderCountsFromTheTop();
    void rowsChangedBetweenPages_data();
    void rowsChangedBetweenPages();
    void walksOfOtherUsersAndFiltersAreApart();
    void theWalkUsedLeastRecentlyIsForgotten();

private:
    // The ids of one page, as the app asks for it.
    [[nodiscard]] QList<qint64> page(const QString &process, const Session &s, int offset,
                                     int branch = -1) const
    {
        const QJsonObject reply = m_server->api(process, {{QStringLiteral("id"), s.id},
                                                          {QStringLiteral("token"), s.token},
                                                          {QStringLiteral("offset"), QString::number(offset)},
                                                          {QStringLiteral("branch"), QString::number(branch)},
                                                          {QStringLiteral("type"), QStringLiteral("-1")}});
        [&] { QVERIFY2(reply.value(QStringLiteral("status")).toBool(), qPrintable(process)); }();
        QList<qint64> out;
        for (const QJsonValue &e : reply.value(QStringLiteral("exams")).toArray())
            out << e.toObject().value(QStringLiteral("id")).toInteger();
        return out;
    }
    void addExam(int i, int sort, int branch) const
    {
        m_server->exec(
            QStringLiteral("INSERT INTO exams (id, name, sort, branch_id, type_id, infinite, "
                           "infinite_description, start_at, "
                           "end_at, unlimited, unlimited_description, is_duration, duration, "
                           "duration_description, result_type, "
                           "calc, announced, show_answer, is_rank, is_user_result, is_rating, options) "
                           "SELECT %1, 'Sayfa Denemesi ' || %1, %2, %3, type_id, infinite, "
                           "infinite_description, start_at, "
                           "end_at, unlimited, unlimited_description, is_duration, duration, "
                           "duration_description, result_type, "
                           "calc, announced, show_answer, is_rank, is_user_result, is_rating, options FROM "
                           "exams WHERE id = 1")
                .arg(kFirst + i)
                .arg(sort)
                .arg(branch));
    }
    void addAttempt(const Session &s, int i, int minute) const
    {
        m_server->exec(
            QStringLiteral("INSERT INTO attempts (user_id, exam_id, joined_at, finished_at, correct, "
                           "wrong, empty, net) VALUES (%1, %2, '%3', '%3', 0, 0, 0, 0)")
                .arg(s.id)
                .arg(kFirst + i)
                .arg(joinedAt(minute)));
    }
    [[nodiscard]] Session studentWithAttempts()
    {
        const Session s = m_server->newUser(QStringLiteral("sayfa%1@ornek.com").arg(++m_users));
        for (int i = 1; i < kLast; ++i)
            addAttempt(s, i, minuteOf(i));
        return s;
    }
    // The seeded exams in the exam list's order, which come before the added ones.
    [[nodiscard]] QList<qint64> seededExamOrder() const
    {
        QList<qint64> out;
        const QString joined = m_server->scalar(
            QStringLiteral(
                "SELECT group_concat(id) FROM (SELECT id FROM exams WHERE id < %1 ORDER BY sort, id)")
                .arg(kFirst));
        for (const QString &id : joined.split(QLatin1Char(',')))
            out << id.toLongLong();
        return out;
    }

    std::unique_ptr<TestServer> m_server;
    int m_users = 0;
};

void TestServerPaging::init()
{
    m_server->exec(QStringLiteral("DELETE FROM attempts WHERE exam_id >= %1").arg(kFirst));
    m_server->exec(QStringLiteral("DELETE FROM exams WHERE id >= %1").arg(kFirst));
    for (int i = 0; i <= kLast; ++i)
        addExam(i, sortOf(i), i % 2 == 0 ? kFieldOfEven : 1);
}

void TestServerPaging::pagesInOrderReachTheEnd_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<int>("branch");
    QTest::addColumn<QList<qint64>>("order");
    QTest::addColumn<bool>("seededFirst");
    QTest::newRow("exams") << kExams << -1 << examOrder(false) << true;
    QTest::newRow("exams of a field") << kExams << kFieldOfEven << examOrder(true) << false;
    QTest::newRow("results") << kResults << -1 << resultOrder(false) << false;
    QTest::newRow("results of a field") << kResults << kFieldOfEven << resultOrder(true) << false;
}

void TestServerPaging::pagesInOrderReachTheEnd()
{
    QFETCH(QString, process);
    QFETCH(int, branch);
    QFETCH(QList<qint64>, order);
    QFETCH(bool, seededFirst);
    if (seededFirst)
        order = seededExamOrder() + order;
    const Session s = studentWithAttempts();
    QList<qint64> walked;
    QList<qsizetype> sizes;
    for (QList<qint64> next; !(next = page(process, s, int(walked.size()), branch)).isEmpty();) {
        walked += next;
        sizes << next.size();
        QVERIFY(walked.size() <= order.size());
    }
    QCOMPARE(walked, order);
    // Full pages up to the last one, which holds what is left.
    QCOMPARE(sizes.size(), (order.size() + 9) / 10);
    QVERIFY(std::all_of(sizes.begin(), sizes.end() - 1, [](qsizetype n) { return n == 10; }));
    // The end asked again is empty again.
    QCOMPARE(page(process, s, int(walked.size()), branch), QList<qint64>{});
}

void TestServerPaging::aPageAskedOutOfOrderCountsFromTheTop_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<int>("branch");
    QTest::addColumn<QList<qint64>>("order");
    QTest::newRow("exams of a field") << kExams << kFieldOfEven << examOrder(true);
    QTest::newRow("results") << kResults << -1 << resultOrder(false);
}

void TestServerPaging::aPageAskedOutOfOrderCountsFromTheTop()
{
    QFETCH(QString, process);
    QFETCH(int, branch);
    QFETCH(QList<qint64>, order);
    const Session s = studentWithAttempts();
    // In order, a jump into the middle of a page, the page after the jump, a page asked again, the next one.
    for (const int offset : {0, 10, 5, 15, 10, 20, 3})
        QCOMPARE(page(process, s, offset, branch), order.mid(offset, 10));
}

void TestServerPaging::rowsChangedBetweenPages_data()
{
    QTest::addColumn<QString>("process");
    QTest::addColumn<int>("branch");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QList<qint64>>("second");
    // Results, newest join first: 24 25 | 21 22 23 | 18 19 20 | 15 16 ‖ 17 | 12 13 14 | 9 10 11 | 6 7 ‖ 8 ...
    // (minutes 8 down to 2; ‖ ends the first and second pages). The page after the first continues after 16,
    // whatever changed before it.
    const QString attempt =
        QStringLiteral("INSERT INTO attempts (user_id, exam_id, joined_at, finished_at, "
                       "correct, wrong, empty, net) VALUES (:user, %1, '%2', '%2', 0, 0, 0, 0)");
    const QList<qint64> unchanged = ids({17, 12, 13, 14, 9, 10, 11, 6, 7, 8});
    QTest::newRow("a newer attempt, above the rows served")
        << kResults << -1 << attempt.arg(kFirst + 26).arg(joinedAt(90)) << unchanged;
    QTest::newRow("an attempt among the rows to come")
        << kResults << -1 << attempt.arg(kFirst + 26).arg(joinedAt(4))
        << ids({17, 12, 13, 14, 26, 9, 10, 11, 6, 7});
    QTest::newRow("an attempt at the last row's time, after it")
        << kResults << -1 << attempt.arg(kFirst + 26).arg(joinedAt(5))
        << ids({17, 26, 12, 13, 14, 9, 10, 11, 6, 7});
    QTest::newRow("an attempt at the last row's time, before it")
        << kResults << -1 << attempt.arg(kFirst).arg(joinedAt(5)) << unchanged;
    QTest::newRow("the last row served removed")
        << kResults << -1 << QStringLiteral("DELETE FROM attempts WHERE exam_id = %1").arg(kFirst + 16)
        << unchanged;
    QTest::newRow("the first row served removed")
        << kResults << -1 << QStringLiteral("DELETE FROM attempts WHERE exam_id = %1").arg(kFirst + 24)
        << unchanged;
    // Exams of field 2 by sort, then id: 24 26 | 22 | 18 20 | 16 | 12 14 | 10 | 6 ‖ 8 | 4 | 0 2.
    const QString exam = QStringLiteral("UPDATE exams SET sort = %1, branch_id = %2 WHERE id = %3");
    QTest::newRow("an exam ahead of all")
        << kExams << kFieldOfEven << exam.arg(1).arg(kFieldOfEven).arg(kFirst + 25) << ids({8, 4, 0, 2});
    QTest::newRow("an exam beside the last row, after it")
        << kExams << kFieldOfEven << exam.arg(sortOf(6)).arg(kFieldOfEven).arg(kFirst + 25)
        << ids({8, 25, 4, 0, 2});
    QTest::newRow("an exam served moved to the end")
        << kExams << kFieldOfEven << exam.arg(2000).arg(kFieldOfEven).arg(kFirst + 24)
        << ids({8, 4, 0, 2, 24});
}

void TestServerPaging::rowsChangedBetweenPages()
{
    QFETCH(QString, process);
    QFETCH(int, branch);
    QFETCH(QString, change);
    QFETCH(QList<qint64>, second);
    const Session s = studentWithAttempts();
    QCOMPARE(page(process, s, 0, branch).size(), 10);
    m_server->exec(QString(change).replace(QStringLiteral(":user"), s.id));
    const QList<qint64> next = page(process, s, 10, branch);
    QCOMPARE(next, second);
}

void TestServerPaging::walksOfOtherUsersAndFiltersAreApart()
{
    const Session student = studentWithAttempts();
    // Another student took the same exams one a minute: 25, 24, ..., 1.
    const Session other = m_server->newUser(QStringLiteral("sayfa%1@ornek.com").arg(++m_users));
    for (int i = 1; i < kLast; ++i)
        addAttempt(other, i, i);
    QList<int> descending;
    for (int i = kLast - 1; i >= 1; --i)
        descending << i;

    // The student's first pages of the results and of the exams end at 10.
    QCOMPARE(page(kResults, student, 0).size(), 10);
    QCOMPARE(page(kExams, student, 0, kFieldOfEven).size(), 10);
    // At 10 elsewhere: the other student's results, the student's results of one field, the student's exams
    // of every field, each counted from its own top.
    QCOMPARE(page(kResults, other, 10), ids(descending).mid(10, 10));
    QCOMPARE(page(kResults, student, 10, kFieldOfEven), resultOrder(true).mid(10, 10));
    QCOMPARE(page(kExams, student, 10), (seededExamOrder() + examOrder(false)).mid(10, 10));
    // The student's own walks go on after the rows they were given, though rows came above them since.
    addAttempt(student, 26, 90);
    m_server->exec(QStringLiteral("UPDATE exams SET sort = 1, branch_id = %1 WHERE id = %2")
                       .arg(kFieldOfEven)
                       .arg(kFirst + 25));
    QCOMPARE(page(kResults, student, 10), resultOrder(false).mid(10, 10));
    QCOMPARE(page(kExams, student, 10, kFieldOfEven), examOrder(true).mid(10, 10));
}

void TestServerPaging::theWalkUsedLeastRecentlyIsForgotten()
{
    PageEnds ends(2);
    const PageWalk a{"list", 1, -1, -1};
    const PageWalk b{"list", 2, -1, -1};
    const PageWalk c{"list", 1, 4, -1};
    ends.served(a, 10, {QStringLiteral("x"), 5});
    ends.served(b, 10, {QStringLiteral("y"), 6});
    QVERIFY(ends.after(a, 10)); // a is now the more recent
    ends.served(c, 10, {QStringLiteral("z"), 7});
    QVERIFY(!ends.after(b, 10));
    QCOMPARE(ends.after(a, 10)->id, std::int64_t{5});
    QCOMPARE(ends.after(c, 10)->id, std::int64_t{7});
    // Only the end of the last page served counts.
    ends.served(a, 20, {QStringLiteral("w"), 8});
    QVERIFY(!ends.after(a, 10));
    QCOMPARE(std::get<QString>(ends.after(a, 20)->order), QStringLiteral("w"));
}

QTEST_MAIN(TestServerPaging)
#include "tst_server_paging.moc"
