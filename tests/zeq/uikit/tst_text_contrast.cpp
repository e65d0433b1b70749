// Text contrast: the ratio as WCAG 2.1 measures it, every text colour of the palette and the screens on
// the grounds it is drawn on (our own colours decide these), and the publisher accent's shortfalls
// that the start-up log names.
#include "app/consts/Server.h"
#include "tools/Logger.h"
#include "uikit/theme/TextContrast.h"
#include "uikit/theme/ZEQBaseTheme.h"

#include <QJsonObject>
#include <QTest>

using zeq::Logger;
using zeq::Server;
using zeq::TextContrast;
using zeq::ZEQBaseTheme;

namespace {
// Short names for the two limits, taken from TextContrast itself, so the rows below follow a
// change of its constants.
constexpr double Large = TextContrast::MINIMUM_LARGE;
constexpr double Normal = TextContrast::MINIMUM;
// The pop-ups' ground: the palette's black at 0.95 over the white screen under it.
QColor popUpGround()
{
    // Blended by hand so that the pairs get an opaque ground: each channel is 0.95 * 66 + 0.05 *
    // 250 = 75.2 out of 255, a grey slightly lighter than the palette's black.
    return QColor::fromRgbF(0.95f * 0x42 / 255 + 0.05f * 0xFA / 255, 0.95f * 0x42 / 255 + 0.05f * 0xFA / 255,
                            0.95f * 0x42 / 255 + 0.05f * 0xFA / 255);
}
} // namespace

// The tests climb from the formula to its use: first ratio() alone against known values, then our
// own colour pairs against their limits, then the list of failing accent pairs, and last the log
// line that Server writes when a publisher's file is applied. Qt Test runs each slot once per row
// of the _data slot of the same name, so a new colour pair needs just a new row.
class TstTextContrast : public QObject {
    Q_OBJECT

private slots:
    void ratio_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<double>("expected");
        // The top of the scale: luminance 1 over luminance 0, each with WCAG's 0.05 added, gives
        // 1.05 / 0.05 = 21.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // The lighter colour is the numerator whichever argument it comes in, so swapping text and
        // ground must not give 1 / 21.
        QTest::newRow("white on black, the same") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("one colour") << QColor(0x424242) << QColor(0x424242) << 1.0;
        // Luminance of 0x767676 is about 0.181, so 1.05 / 0.231 = 4.54, just over the 4.5 limit.
        QTest::newRow("the grey that just passes on white") << QColor(0x767676) << QColor(Qt::white) << 4.54;
        // A see-through text has to be laid over its ground before it is measured: alpha 128
        // leaves 127 of white's 255, and that grey gives 1.05 / 0.262, about 4.0. Measured as
        // plain black it would wrongly give 21.
        QTest::newRow("half-transparent black on white is mid grey (0x7F7F7F)")
            << QColor(0, 0, 0, 128) << QColor(Qt::white) << 4.0;
        QTest::newRow("a transparent text is the ground itself") << QColor(0, 0, 0, 0) << QColor(Qt::white) << 1.0;
    }
    void ratio()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        QFETCH(double, expected);
        // The expected values are rounded to two decimals, hence the tolerance instead of an exact
        // comparison.
        QVERIFY2(qAbs(TextContrast::ratio(text, ground) - expected) < 0.01,
                 qPrintable(QString::number(TextContrast::ratio(text, ground))));
    }

    // Every pair the theme's palette and the screens' own colours put together, resting (disabled
    // controls and the moment a finger is down are exempt in WCAG, and left out). Large text (answer
    // letters, the rank) needs 3 : 1.
    void ourPairs_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<double>("minimum");
        // Read from the theme rather than written out, so a changed palette colour is measured
        // again in each row that uses it.
        const QColor white = ZEQBaseTheme::white(), whiteLight = ZEQBaseTheme::whiteLight(),
                     whiteDark = ZEQBaseTheme::whiteDark(), black = ZEQBaseTheme::black(),
                     blackLight = ZEQBaseTheme::blackLight(), blackDark = ZEQBaseTheme::blackDark();
        QTest::newRow("running text and rows") << black << white << Normal;
        QTest::newRow("text inputs, lesson rows") << black << whiteLight << Normal;
        QTest::newRow("prompts of the text inputs") << blackLight << whiteLight << Normal;
        QTest::newRow("grey lines: the intro line, details, durations") << blackLight << white << Normal;
        QTest::newRow("the picker's prompt band, neutral answer letters") << black << whiteDark << Normal;
        QTest::newRow("highlighted rows, the shop button") << blackDark << whiteDark << Normal;
        QTest::newRow("alert titles") << blackDark << white << Normal;
        QTest::newRow("default buttons, drop-down lists") << white << black << Normal;
        QTest::newRow("toast actions") << blackLight << white << Normal;
        // The grounds and texts given as numbers from here on are copies: a colour changed on its
        // screen has to be changed in its row too, or the row goes on measuring the old one.
        QTest::newRow("the test screen's number") << black << QColor(0xBDBDBD) << Normal;
        QTest::newRow("the saving mark on the test band") << QColor(0x616161) << QColor(0xE0E0E0) << Normal;
        QTest::newRow("an announced result") << QColor(0x087F23) << white << Normal;
        QTest::newRow("the solution's watch button") << QColor(0x00809A) << QColor(Qt::white) << Normal;
        QTest::newRow("pop-up texts") << white << popUpGround() << Normal;
        QTest::newRow("pop-up dates and lines") << whiteDark << popUpGround() << Normal;
        QTest::newRow("the rank, large green on the pop-up") << QColor(0x4CAF50) << popUpGround() << Large;
        // The letter's colour is picked at run time, so the row measures the pick. On this green
        // 0x424242 reaches about 3.6 : 1 and 0xFAFAFA about 2.7 : 1, so the dark letter is the one
        // that passes the limit of 3.
        QTest::newRow("the chosen answer's letter") << TextContrast::readableOn(QColor(0x4CAF50), black, white)
                                                    << QColor(0x4CAF50) << Large;
        QTest::newRow("a pressed answer's letter") << TextContrast::readableOn(QColor(0x80E27E), black, white)
                                                   << QColor(0x80E27E) << Large;
        // Here the pick turns round: on this red 0xFAFAFA gives about 4.8 : 1 and 0x424242 about
        // 2.0 : 1.
        QTest::newRow("review: a wrong answer's letter")
            << TextContrast::readableOn(QColor(0xD32F2F), black, white) << QColor(0xD32F2F) << Large;
        QTest::newRow("review: the missed correct answer's letter")
            << TextContrast::readableOn(QColor(0x0277BD), black, white) << QColor(0x0277BD) << Large;
    }
    void ourPairs()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        QFETCH(double, minimum);
        const double ratio = TextContrast::ratio(text, ground);
        // A ratio exactly at the limit passes. The message gives both colours and the measured
        // ratio, enough to choose a new shade from.
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), ground.name()).arg(ratio)));
    }

    void accentShortfalls_data()
    {
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<QColor>("accentTop");
        QTest::addColumn<QStringList>("shortfalls");
        QTest::newRow("the default blue passes") << QColor(0x325E81) << QColor(0x3250D5) << QStringList{};
        QTest::newRow("a dark red passes") << QColor(0xB71C1C) << QColor(0xB70E10) << QStringList{};
        // Light captions fail on a light accent; the accent names on white fail the same way. Its
        // gradient's top (a plain subtraction, here a darker red) passes.
        QTest::newRow("a light orange")
            << QColor(0xF1623B) << QColor(0xB71C1C)
            << QStringList{"0xFAFAFA on 0xF1623B (captions on the accent): 3.07 : 1, needs 4.5",
                           "0xE0E0E0 on 0xF1623B (light captions and prompts on the accent): 2.42 : 1, needs 4.5",
                           "0xF1623B on 0xFFFFFF (accent names on white): 3.20 : 1, needs 4.5"};
    }
    void accentShortfalls()
    {
        QFETCH(QColor, accent);
        QFETCH(QColor, accentTop);
        QFETCH(QStringList, shortfalls);
        // Compares the whole list, so the order of the pairs, the captions and the rounding to two
        // decimals are fixed here as well; rewording a caption in accentPairs() means changing the
        // rows above.
        QCOMPARE(TextContrast::shortfalls(TextContrast::accentPairs(accent, accentTop)), shortfalls);
    }

    // The log names a failing accent once, as the publisher's file is applied, with the colours and ratios.
    void startUpWarning_data()
    {
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("warning"); // empty: none
        QTest::newRow("the default blue") << "0x325E81" << "";
        // The expected text is just the start of the line, up to the first failing pair; the ratio
        // and whatever follows are left open.
        QTest::newRow("a pale yellow")
            << "0xFFEE58"
            << "[Server] warning: COLOR 0xFFEE58 leaves text below the WCAG AA contrast: 0xFAFAFA on 0xFFEE58";
    }
    void startUpWarning()
    {
        QFETCH(QString, color);
        QFETCH(QString, warning);
        QStringList lines;
        // The sink holds a reference to the local list, so it must be taken off before this slot
        // returns.
        Logger::setSink([&lines](const QString &line) { lines << line; });
        Server::reset();
        const bool applied = Server::setPublisher(QJsonObject{{"BASE", "https://api.example.com/api.php"},
                                                              {"COLOR", color},
                                                              {"PUBLISHER", "Örnek"}});
        // Undone before the first check, because a failing QVERIFY leaves the slot at once: the
        // sink would then point to a list that is gone, and the publisher's settings would leak
        // into the next row.
        Logger::setSink({});
        Server::reset();
        QVERIFY(applied);
        // Other lines may be logged while the file is applied; just those about contrast are
        // counted.
        const QStringList warnings = lines.filter(QStringLiteral("WCAG"));
        if (warning.isEmpty()) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        } else {
            // One line for the accent, however many of its pairs fall short.
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().startsWith(warning), qPrintable(warnings.first()));
            QVERIFY(warnings.first().contains(QStringLiteral(" : 1, needs 4.5")));
        }
    }
};

// No window or font is needed to compute with QColor, so a core application without a GUI is
// enough.
QTEST_GUILESS_MAIN(TstTextContrast)
#include "tst_text_contrast.moc"
