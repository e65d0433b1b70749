// The record list model (roles from a typed record, pages, reset) and the search proxy that folds
// Turkish letters, shown with a small exam-like record and a real QML list offscreen.
#include "uikit/models/RecordFilterModel.h"
#include "uikit/models/RecordList.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;

namespace {
// An example record as a screen would read it from a server reply.
struct ExamRow {
    // Gives the struct a meta-object without making it a QObject, so it stays copyable and can be
    // kept by value in a QList. The model takes its roles from the properties below, in their
    // order: name, total_user, open.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int total_user MEMBER total_user)
    Q_PROPERTY(bool open MEMBER open)
public:
    // Q_GADGET leaves the access level at private, so the fields need the public label to be set
    // by brace initialisation. Their order matters too, as rows() fills them by position.
    QString name;
    int total_user = 0;
    bool open = false;
};

// Derives the other two fields from the name, so that a test can foretell them: total_user is the
// length and open is true for an even length. "IĞDIR Deneme" gives 12 and true, "a" gives 1 and
// false.
QList<ExamRow> rows(const QStringList &names)
{
    QList<ExamRow> out;
    for (const QString &n : names)
        out.append({n, int(n.size()), n.size() % 2 == 0});
    return out;
}
} // namespace

// Each case builds its own list and filter, so the cases share no state and can be run alone or in
// another order.
class TstRecordModels : public QObject {
    Q_OBJECT

private slots:
    void rolesComeFromTheRecord()
    {
        RecordList<ExamRow> list;
        // Watches the model's signals for as long as it lives and fails the test when they break
        // the item model contract. It is made before the first append so that the insertion is
        // checked as well.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QHash<int, QByteArray> roles = list.roleNames();
        QCOMPARE(roles.size(), 3);
        // Role numbers follow the property order from Qt::UserRole + 1, so moving a Q_PROPERTY in
        // ExamRow changes them; a name the record lacks gives -1.
        QCOMPARE(list.role("name"), Qt::UserRole + 1);
        QCOMPARE(list.role("total_user"), Qt::UserRole + 2);
        QCOMPARE(list.role("open"), Qt::UserRole + 3);
        QCOMPARE(list.role("missing"), -1);
        list.append({{"TYT Deneme 1", 120, true}});
        const QModelIndex i = list.index(0);
        QCOMPARE(i.data(list.role("name")).toString(), QStringLiteral("TYT Deneme 1"));
        QCOMPARE(i.data(list.role("total_user")).toInt(), 120);
        QCOMPARE(i.data(list.role("open")).toBool(), true);
        // Past the three roles of the record, data() must answer with an invalid QVariant.
        QVERIFY(!i.data(Qt::UserRole + 9).isValid());
        QCOMPARE(list.get(0), (QVariantMap{{"name", "TYT Deneme 1"}, {"total_user", 120}, {"open", true}}));
        // With one row, 1 is just past the end; both that and a negative row give an empty map.
        QVERIFY(list.get(1).isEmpty());
        QVERIFY(list.get(-1).isEmpty());
    }

    void pagesAppendAndResetClears()
    {
        RecordList<ExamRow> list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy count(&list, &RecordListModel::countChanged);
        list.append(rows({"a", "b", "c"}));
        // An empty page must be silent: neither rowsInserted nor countChanged may come, which is
        // why three appends make two signals below.
        list.append({});
        list.append(rows({"d", "e"}));
        QCOMPARE(list.count(), 5);
        QCOMPARE(inserted.size(), 2);
        // The signal's arguments are parent, first and last. After a page of three, the page of
        // two takes rows 3 to 4.
        QCOMPARE(inserted[1][1].toInt(), 3); // the second page starts after the first
        QCOMPARE(inserted[1][2].toInt(), 4);
        QCOMPARE(list.at(3).name, QStringLiteral("d"));
        QCOMPARE(count.size(), 2);
        list.reset(rows({"x"}));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).name, QStringLiteral("x"));
        list.reset();
        QCOMPARE(list.count(), 0);
        // Two changes came from the appends and one from each reset, 5 to 1 and then 1 to 0.
        QCOMPARE(count.size(), 4);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        // Must repeat the names that search() appends, in the same order, because an empty query
        // is expected to return exactly this list.
        const QStringList all{"IĞDIR Deneme", "ılık Sınav", "İSTANBUL Genel", "Çanakkale Şube", "Hâlâ Açık", "Ölçme"};
        QTest::newRow("empty keeps all") << "" << all;
        QTest::newRow("dotless i folds") << "igdir" << QStringList{"IĞDIR Deneme"};
        QTest::newRow("query folds too") << "IĞD" << QStringList{"IĞDIR Deneme"};
        QTest::newRow("ı and i alike") << "ILIK" << QStringList{"ılık Sınav"};
        QTest::newRow("dotted capital İ") << "istanbul" << QStringList{"İSTANBUL Genel"};
        QTest::newRow("ç and c") << "canak" << QStringList{"Çanakkale Şube"};
        QTest::newRow("contains, mid-word") << "sube" << QStringList{"Çanakkale Şube"};
        // Folding covers the Turkish letters but leaves the circumflex alone, so "hala" misses
        // "Hâlâ Açık" while "hâlâ" finds it with only the case ignored.
        QTest::newRow("â is not folded") << "hala" << QStringList{};
        QTest::newRow("â matches itself") << "hâlâ" << QStringList{"Hâlâ Açık"};
        QTest::newRow("many rows") << "n" << QStringList{"IĞDIR Deneme", "ılık Sınav", "İSTANBUL Genel",
                                                         "Çanakkale Şube"};
        QTest::newRow("ö and o") << "olc" << QStringList{"Ölçme"};
        QTest::newRow("no row") << "fizik" << QStringList{};
    }
    // Runs once for each row of search_data. The names go in as two pages, so the filter is tested
    // over a list built from several appends.
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        RecordList<ExamRow> list;
        list.append(rows({"IĞDIR Deneme", "ılık Sınav", "İSTANBUL Genel"}));
        list.append(rows({"Çanakkale Şube", "Hâlâ Açık", "Ölçme"}));
        RecordFilterModel filter;
        // Attached while the filter is still empty, so setting the source, the role and the text
        // are all checked.
        QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setSourceModel(&list);
        filter.setFilterRoleName("name");
        filter.setFilterText(query);
        QStringList got;
        for (int r = 0; r < filter.count(); ++r)
            got << filter.get(r).value("name").toString();
        QCOMPARE(got, shown);
        // The static matcher has to agree with the proxy. It is tried on the first record only:
        // "igdir" expects true there, "sube" false.
        QCOMPARE(RecordFilterModel::matches(list.at(0).name, query), shown.contains(list.at(0).name));
    }

    // Rows of a later page are searched as they arrive; the shown row maps back to its source row.
    void searchFollowsNewPagesAndMapsBack()
    {
        RecordList<ExamRow> list;
        RecordFilterModel filter;
        filter.setSourceModel(&list);
        filter.setFilterRoleName("name");
        // Role and text are set while the list is empty, so the counts below come purely from rows
        // that arrive later.
        filter.setFilterText("deneme");
        QSignalSpy count(&filter, &RecordFilterModel::countChanged);
        list.append(rows({"Fizik", "Deneme 1"}));
        QCOMPARE(filter.count(), 1);
        list.append(rows({"Kimya", "DENEME 2"}));
        QCOMPARE(filter.count(), 2);
        // The pages fill source rows 0 to 3, and the matches are rows 1 and 3. Shown row 1
        // therefore maps to source row 3, and shown row 2 does not exist.
        QCOMPARE(filter.sourceRow(1), 3);
        QCOMPARE(filter.sourceRow(2), -1);
        QVERIFY(filter.get(5).isEmpty());
        // Only a lower bound: each page added one match, and the exact number of signals is left
        // open.
        QVERIFY(count.size() >= 2);
        filter.setFilterRoleName("unknown"); // a field the record lacks shows nothing while searching
        QCOMPARE(filter.count(), 0);
        // Without a search text the role no longer matters: all four rows return although
        // "unknown" is still set.
        filter.setFilterText("");
        QCOMPARE(filter.count(), 4);
        list.reset();
        QCOMPARE(filter.count(), 0);
    }

    // Delegates bind to the record's field names as required properties.
    void qmlListShowsTheFilteredRows()
    {
        // The models are declared before the engine and the window, so they are destroyed last and
        // the view never outlives its model.
        RecordList<ExamRow> list;
        list.append(rows({"IĞDIR Deneme", "Fizik", "ığdır Tekrar"}));
        RecordFilterModel filter;
        filter.setSourceModel(&list);
        filter.setFilterRoleName("name");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Window {
                width: 200; height: 300; visible: true
                property alias model: view.model
                property alias view: view
                ListView {
                    id: view
                    anchors.fill: parent
                    delegate: Text {
                        font.pixelSize: 14
                        required property string name
                        required property int total_user
                        objectName: "row"
                        height: 20
                        text: name + " " + total_user
                    }
                }
            })",
                          QUrl::fromLocalFile(QDir::temp().filePath("RecordList.qml")));
        // No wait is needed, as the source is handed over directly; the URL only gives it a base
        // address and a name for error messages.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{"model", QVariant::fromValue(&filter)}}));
        QVERIFY(root);
        auto *view = root->property("view").value<QQuickItem *>();
        QVERIFY(view);
        QTRY_COMPARE(view->property("count").toInt(), 3);
        // Folds to "igdir" and matches source rows 0 and 2, dropping "Fizik".
        filter.setFilterText("IGDIR");
        QTRY_COMPARE(view->property("count").toInt(), 2);
        // itemAtIndex gives null while the view has no delegate for that row. An empty string is
        // returned then, so that QTRY_COMPARE can go on polling instead of crashing.
        const auto textAt = [view](int i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            return item ? item->property("text").toString() : QString();
        };
        // Polled because the view creates its delegates some time after the count changes. Shown
        // row 1 is source row 2, and the 12 is the length of its name as set by rows().
        QTRY_COMPARE(textAt(1), QStringLiteral("ığdır Tekrar 12"));
        QCOMPARE(textAt(0), QStringLiteral("IĞDIR Deneme 12"));
        // Left beside the test for a look at the filtered list.
        if (auto *window = qobject_cast<QQuickWindow *>(root.get()))
            window->grabWindow().save(QDir::current().filePath("record_list_filtered.png"));
    }
};

// The scene uses plain QtQuick items and no Controls style, so nothing has to be set up before the
// application object and the macro is enough.
QTEST_MAIN(TstRecordModels)
#include "tst_record_models.moc"
