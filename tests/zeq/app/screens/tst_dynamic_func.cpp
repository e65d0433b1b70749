// The page-command parser: names, argument tokens, lists, records, booleans, and hostile text.
#include "app/web/DynamicFunc.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

using namespace zeq;

// Feeds page text to DynamicFunc::parse(), which yields a name with an argument list or nothing,
// and to DynamicFunc::run(), which looks the name up in a table of handlers. The _data() slots lay
// out rows that the slot of the same name reads back with QFETCH, once per row. No state is
// carried between tests: run() builds its own table and call log each time. The last two tests
// check only that long or odd input gives a sound result, not which arguments come out.
Q_DECLARE_METATYPE(std::optional<DynamicFunc::Call>)

class TstDynamicFunc : public QObject {
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("arguments");
        // Wraps the whole list in one QVariant, so that it stands as a single nested argument and
        // not as several texts.
        const auto list = [](const QStringList &l) { return QVariant(l); };
        const auto map = [](const QVariantMap &m) { return QVariant(m); };

        QTest::newRow("no arguments") << "button_back()" << true << "button_back" << QVariantList{};
        QTest::newRow("two texts") << "f(a,b)" << true << "f" << QVariantList{"a", "b"};
        QTest::newRow("boolean") << "f(a,true)" << true << "f" << QVariantList{"a", true};
        QTest::newRow("false") << "f(false)" << true << "f" << QVariantList{false};
        // The run keeps its leading blank, so " true" is not the word true and stays a text,
        // unlike the "boolean" row.
        QTest::newRow("blank belongs to the run")
            << "f(a, true)" << true << "f" << QVariantList{"a", " true"};
        // Record values stay text, "1" and not the number 1, and the blank before the key y is
        // dropped.
        QTest::newRow("record") << "f({x:1, y:2})" << true << "f"
                                << QVariantList{map({{"x", "1"}, {"y", "2"}})};
        QTest::newRow("list") << "f([a,b])" << true << "f" << QVariantList{list({"a", "b"})};
        QTest::newRow("list then text")
            << "f([a, b c],d)" << true << "f" << QVariantList{list({"a", " b c"}), "d"};
        // Outside braces a colon is an ordinary character of the run: no record is made, and
        // "page:2" arrives as one text.
        QTest::newRow("key and value in a run") << "go(page:2)" << true << "go" << QVariantList{"page:2"};
        QTest::newRow("marks in values")
            << "f(a.b@c$d?e%f/g'h-i)" << true << "f" << QVariantList{"a.b@c$d?e%f/g'h-i"};
        // Leading blanks and marks are skipped until the first word, x, which becomes the name.
        // What follows the closing parenthesis is still read as an argument.
        QTest::newRow("name not first") << "  (x) name" << true << "x" << QVariantList{"name"};
        // a token starts at a key character, so the dash before it is skipped
        QTest::newRow("name cut where it stands") << "ab-cd" << true << "ab" << QVariantList{"cd"};
        QTest::newRow("no parentheses") << "button_back" << true << "button_back" << QVariantList{};
        QTest::newRow("unicode is no word") << "ğ()" << false << "" << QVariantList{};
        QTest::newRow("empty") << "" << false << "" << QVariantList{};
        QTest::newRow("only marks") << "(),;[]{}" << false << "" << QVariantList{};
        // Brackets left open are closed by the end of the text. The brace inside the list leaves
        // no record behind, only the item "a".
        QTest::newRow("unbalanced brackets") << "f([{a" << true << "f" << QVariantList{list({"a"})};
        // A record that ends with no pairs adds no argument at all, not an empty map.
        QTest::newRow("empty record") << "f({})" << true << "f" << QVariantList{};
        // The comma ends x before it has a value, so x is left out and reading goes on with y.
        QTest::newRow("record without value")
            << "f({x:, y:2})" << true << "f" << QVariantList{map({{"y", "2"}})};
        QTest::newRow("script text") << "alert(document.cookie);<script>" << true << "alert"
                                     << QVariantList{"document.cookie", "script"};
        // One letter over the limit. The same letters would otherwise make a good name, so the
        // length alone causes the refusal.
        QTest::newRow("too long") << QString(DynamicFunc::MAX_LENGTH + 1, u'a') << false << ""
                                  << QVariantList{};
    }
    void parse()
    {
        QFETCH(QString, message);
        QFETCH(bool, parsed);
        QFETCH(QString, name);
        QFETCH(QVariantList, arguments);
        const auto call = DynamicFunc::parse(message);
        // Checked before the call is read, since an empty optional must not be dereferenced.
        // Refused rows end at the return below, so their name and arguments columns are only
        // fillers.
        QCOMPARE(call.has_value(), parsed);
        if (!call)
            return;
        QCOMPARE(call->name, name);
        QCOMPARE(call->arguments, arguments);
    }

    // Only names of the table run; any others, and malformed text, do nothing.
    void run_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("ran");
        using O = DynamicFunc::Outcome;
        QTest::newRow("command") << "button_back()" << int(O::Ran) << QStringList{"button_back"};
        QTest::newRow("arguments ignored")
            << "button_go_back(1,2,[x])" << int(O::Ran) << QStringList{"button_go_back"};
        // The text parses, but its name is not in the table: that is Unknown, while Malformed is
        // for text that yields no name.
        QTest::newRow("not a command") << "dispose()" << int(O::Unknown) << QStringList{};
        QTest::newRow("case matters") << "Button_Back()" << int(O::Unknown) << QStringList{};
        QTest::newRow("malformed") << "(((" << int(O::Malformed) << QStringList{};
    }
    void run()
    {
        QFETCH(QString, message);
        QFETCH(int, outcome);
        QFETCH(QStringList, ran);
        QStringList calls;
        // Each handler logs its own name, so the log shows both which one ran and how often. The
        // handlers hold `calls` by reference, so it has to be declared before the table.
        const DynamicFunc::Table table{
            {"button_back", [&](const QVariantList &) { calls << "button_back"; }},
            {"button_go_back", [&](const QVariantList &) { calls << "button_go_back"; }},
        };
        const auto result = DynamicFunc::run(table, message);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(calls, ran);
    }

    // Long runs of what an expression engine would backtrack on are read in one pass.
    void hostileInput_data()
    {
        QTest::addColumn<QString>("message");
        // Two characters are kept back for the "f(" prefix: the "keys" row is then exactly
        // MAX_LENGTH long and the others no longer, so none is refused for its length.
        const int n = DynamicFunc::MAX_LENGTH - 2;
        QTest::newRow("keys") << "f(" + QString(n, u'a');
        QTest::newRow("brackets") << "f" + QString(n, u'[');
        QTest::newRow("items") << "f(" + QString("a:b,").repeated(n / 4);
        QTest::newRow("records") << "f{" + QString("a:").repeated(n / 2);
        QTest::newRow("blanks") << "f([a" + QString(n - 4, u' ');
    }
    void hostileInput()
    {
        QFETCH(QString, message);
        const auto call = DynamicFunc::parse(message);
        QVERIFY(call.has_value());
        QCOMPARE(call->name, QStringLiteral("f"));
    }

    // The fuzz target's inputs, kept as regression cases: each parses or is refused, never more.
    void fuzzInputs()
    {
        const QDir dir(QStringLiteral(ZEQ_FUZZ_INPUTS));
        const QStringList files = dir.entryList(QDir::Files);
        // A missing or empty directory lists no files, and the loop would then pass without
        // checking anything.
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Bytes that are not valid UTF-8 become replacement characters, so any file content
            // can be fed to the parser.
            const QString message = QString::fromUtf8(file.readAll());
            const auto call = DynamicFunc::parse(message);
            // Refusal is fine, but a call without a name is not. The file name is printed to show
            // which input failed.
            QVERIFY2(!call || !call->name.isEmpty(), qPrintable(name));
            (void)DynamicFunc::run({{"f", [](const QVariantList &) {}}}, message);
        }
    }
};

QTEST_APPLESS_MAIN(TstDynamicFunc)
#include "tst_dynamic_func.moc"
