// The real app offscreen: the home menu, the login screen with its callouts and reset panel, the
// sign-up form's phone filter, the back key, an alert, an image advertisement and the offline start's
// callout; each callout drawn at its control, and nothing drawn while nothing moves. Saves screenshots.
#include "ScriptedServer.h"
#include "UiHarness.h"
#include "UiTestCase.h"
#include "ZEQ.h"
#include "app/Main.h"
#include "app/account/ScreenIntro.h"
#include "app/consts/Texts.h"
#include "app/screens/ScreenNavigator.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "device/AppPaths.h"
#include "net/Reachability.h"
#include "system/ExternalBrowser.h"
#include "system/ShareSheet.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

using namespace zeq;
using test::ScriptedServer;
using test::UiHarness;
using test::UiTestCase;

class TstUi : public UiTestCase {
    Q_OBJECT
    std::unique_ptr<ScriptedServer> m_server;
    // Filled by the browser handler and not emptied by it, so a slot clears the list just before
    // the tap whose links it counts.
    QList<QUrl> m_opened;
    // Grows by one list of items per share. The share slot expects exactly one entry and does not
    // clear first, so another slot that shares before it would break that count.
    QList<QStringList> m_shared;

    QList<ScreenId> stack() const { return Main::instance()->navigator()->stack(); }
    bool settled() const { return UiHarness::settled(window()); }
    void type(const QString &text) const { UiHarness::type(window(), text); }
    QString textOf(const QString &name) const { return UiHarness::textOf(window(), name); }
    // From home to the login screen, signed out, its transition ended.
    bool openLogin() const
    {
        return click("bottomButton") && QTest::qWaitFor([this] {
                   return stack().last() == ScreenId::SCREEN_LOGIN && settled() && visible("screenLogin");
               });
    }

private slots:
    void initTestCase()
    {
        // Both handlers are in place before startApp, so no link or share can get past them.
        platform::ExternalBrowser::setHandler([this](const QUrl &url) { m_opened.append(url); });
        platform::ShareSheet::setHandler([this](const QStringList &items, platform::ShareSheet *sheet) {
            m_shared.append(items);
            // The queued call delivers completed from the event loop, after this handler has
            // returned, so the sheet is not told it is finished while it is still opening.
            QMetaObject::invokeMethod(sheet, &platform::ShareSheet::completed, Qt::QueuedConnection);
        });
        m_server = std::make_unique<ScriptedServer>();
        // The extra pairs are values that slots look for later: the publisher name is the first
        // shared item, and the bundle name must appear in the address opened by button 6. The
        // other addresses point at the loopback interface.
        prepare(UiHarness::publisherJson(m_server->url("/api.php"),
                                         {{"PUBLISHER", "Demo Yayınları"},
                                          {"INKREEL_APP_BUNDLE", "com.example.solutions"},
                                          {"BASE_INKREEL_VIDEO", "http://127.0.0.1:9/lessons"},
                                          {"BASE_WEBVIEW_EXAM", "http://127.0.0.1:9/web"}}));
        QVERIFY(startApp());
    }

    void homeShowsAllSixButtonsInOrder()
    {
        // Identifiers run from 1 and the list from 0, hence labels.at(id - 1): introButton1 must
        // show INTRO_BUTTON_1.
        const QStringList labels = {Texts::INTRO_BUTTON_1, Texts::INTRO_BUTTON_2, Texts::INTRO_BUTTON_3,
                                    Texts::INTRO_BUTTON_4, Texts::INTRO_BUTTON_5, Texts::INTRO_BUTTON_6};
        // identifiers in menu order: exams, results, web exams, calculate, lessons, solution app
        for (int id = 1; id <= 6; ++id) {
            QVERIFY2(visible(QStringLiteral("introButton%1").arg(id)), qPrintable(QString::number(id)));
            QCOMPARE(textOf(QStringLiteral("introButton%1").arg(id)), labels.at(id - 1));
        }
        // Positions are compared in scene coordinates, since each y is relative to the item's own
        // parent. Button 2 must lie strictly above 3, and 3 strictly above 4, so buttons side by
        // side would fail.
        const double y3 = find("introButton3")->mapToScene({0, 0}).y();
        QVERIFY(find("introButton2")->mapToScene({0, 0}).y() < y3);
        QVERIFY(y3 < find("introButton4")->mapToScene({0, 0}).y());
        QVERIFY(visible("logo"));
        QVERIFY(visible("footerImage"));
        QCOMPARE(find("bottomButton")->property("text").toString(), QString()); // label lives in its content
        QVERIFY(UiHarness::save(window(), "home"));
    }

    // The fonts prepared at start-up are the home view's, with its texts: a text in another font loads
    // its engine while the first frame waits, and a font no text uses is prepared for nothing.
    void homeTextsAreInTheFontSamples()
    {
        const QList<FontSample> samples = ScreenIntro::fontSamples();
        QSet<qsizetype> used;
        QList<QQuickItem *> items{find("screenIntro")};
        QVERIFY(items.first());
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            items.append(item->childItems());
            const QString text = item->property("text").toString();
            if (!item->inherits("QQuickText") || text.isEmpty())
                continue;
            const QFont font = item->property("font").value<QFont>();
            const auto sample = std::find_if(samples.cbegin(), samples.cend(),
                                             [&](const FontSample &s) { return s.font == font; });
            QVERIFY2(sample != samples.cend(), qPrintable(text + ": " + font.toString()));
            QVERIFY2(sample->texts.contains(text), qPrintable(text));
            used.insert(sample - samples.cbegin());
        }
        QCOMPARE(used.size(), samples.size());
    }

    // Nothing draws while nothing moves: the home screen at rest draws no frame, the loading spinner draws
    // frames for as long as it shows and none once it has gone.
    void homeAtRestDrawsNoFrame()
    {
        QTest::qWait(1000); // its first second: the home screen's own start
        QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
        QTest::qWait(1000);
        QCOMPARE(frames.count(), 0);
    }

    void loadingSpinnerDrawsFramesOnlyWhileShown()
    {
        QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
        Main::showLoading();
        QTRY_VERIFY(visible("loading"));
        // It keeps turning: frame after frame, long after the frame that showed it.
        QTRY_VERIFY(frames.count() >= 20);
        Main::hideLoading();
        QTRY_VERIFY(!visible("loading"));
        QTest::qWait(200); // the frame that takes it off
        frames.clear();
        QTest::qWait(1000);
        QCOMPARE(frames.count(), 0);
    }

    void shareOpensTheSheetWithThreeItems()
    {
        QVERIFY(click("shareButton"));
        // The first two items are compared by value, the third only through the count of 3.
        QTRY_COMPARE(m_shared.size(), 1);
        QCOMPARE(m_shared.first().size(), 3);
        QCOMPARE(m_shared.first().at(0), QString("Demo Yayınları"));
        QCOMPARE(m_shared.first().at(1), Texts::SHARE);
    }

    void solutionAppButtonOpensTheBrowser()
    {
        m_opened.clear();
        QVERIFY(click("introButton6"));
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().toString().contains("com.example.solutions"));
        QCOMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void featureWithoutLoginShowsAlertAndOpensLogin()
    {
        QVERIFY(click("introButton1"));
        QTRY_VERIFY(visible("alert"));
        QCOMPARE(textOf("alertMessage"), Texts::INTRO_ALERT);
        QTRY_COMPARE(stack(), (QList<ScreenId>{ScreenId::SCREEN_INTRO, ScreenId::SCREEN_LOGIN}));
        QTRY_VERIFY(settled());
        QTRY_VERIFY(visible("screenLogin"));
        QTest::qWait(100);
        QVERIFY(UiHarness::save(window(), "alert"));
        QVERIFY(click("alertButton"));
        QTRY_VERIFY(!visible("alert"));
    }

    void loginScreenCalloutsAtTheLoginButton()
    {
        QVERIFY(openLogin());
        QVERIFY(UiHarness::save(window(), "login"));
        QVERIFY(click("loginButton"));
        QTRY_VERIFY(visible("callout"));
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::SIGN_CALLOUT_EMPTY);
        // The callout lies below or above the button and inside the stage.
        QVERIFY(UiHarness::calloutPointsAt(window(), find("loginButton")));
        QQuickItem *body = find("calloutBody");
        QVERIFY(body->width() <= window()->width() * 0.9 + 0.5);
        // A touch outside closes it.
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!Overlays::instance()->calloutVisible());
    }

    void forgotPasswordOpensOnePanel()
    {
        QVERIFY(openLogin());
        QVERIFY(click("forgotButton"));
        QTRY_VERIFY(visible("resetPanel"));
        QCOMPARE(Overlays::instance()->popUps().size(), 1);
        QVERIFY(click("resetSend"));
        QTRY_VERIFY(Overlays::instance()->calloutVisible());
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), find("resetSend")));
        Overlays::instance()->dismissCallout();
        QVERIFY(click("resetClose"));
        QTRY_COMPARE(Overlays::instance()->popUps().size(), 0);
        QTRY_VERIFY(!find("resetPanel"));
    }

    void signUpFiltersThePhoneAndShowsCallout()
    {
        QVERIFY(openLogin());
        QVERIFY(click("newAccountButton"));
        QTRY_COMPARE(stack().last(), ScreenId::SCREEN_SIGN);
        QTRY_VERIFY(settled());
        QVERIFY(click("signPhone"));
        QTRY_COMPARE(window()->activeFocusItem(), find("signPhone"));
        type("55x5 1234-56789");
        QCOMPARE(textOf("signPhone"), QString("5551234567"));
        QVERIFY(click("signName"));
        type("Ada");
        QVERIFY(click("signCreate"));
        QTRY_VERIFY(visible("callout"));
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::SIGN_CALLOUT_EMPTY);
        QVERIFY(UiHarness::calloutPointsAt(window(), find("signCreate")));
        QTest::qWait(50);
        QVERIFY(UiHarness::save(window(), "signup-callout"));
        m_opened.clear();
        QVERIFY(click("signContract"));
        QCOMPARE(m_opened.size(), 1);
    }

    void backKeyLeavesSignUpThenLogin()
    {
        QVERIFY(openLogin());
        QVERIFY(click("newAccountButton"));
        QTRY_COMPARE(stack().last(), ScreenId::SCREEN_SIGN);
        QTRY_VERIFY(settled());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(stack().last(), ScreenId::SCREEN_LOGIN);
        QTRY_VERIFY(settled());
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        QTRY_VERIFY(settled());
        // The home screen has no back action.
        QTest::keyClick(window(), Qt::Key_Escape);
        QCOMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
    }

    void signedInPanelLeadsToTheProfile()
    {
        User::id = "7";
        User::token = "tok";
        User::name = "Ayşe";
        User::mail = "ayse@example.com";
        User::phone = "5551234567";
        User::password = QString(64, 'a');
        SOData::saveloginData(true);
        Main::instance()->navigator()->screen(ScreenId::SCREEN_INTRO)->transitionInStart();
        QVERIFY(click("bottomButton"));
        QTRY_VERIFY(visible("menuProfile"));
        QTest::qWait(250); // the panel's slide
        QVERIFY(UiHarness::save(window(), "bottom-panel"));
        QVERIFY(click("menuProfile"));
        QTRY_COMPARE(stack().last(), ScreenId::SCREEN_EDIT);
        QTRY_VERIFY(settled());
        QVERIFY(!Overlays::instance()->bottomPopup());
        QCOMPARE(textOf("editName"), QString("Ayşe"));
        QCOMPARE(textOf("editMail"), QString("ayse@example.com"));
        QQuickItem *mail = find("editMail");
        QVERIFY(!mail->isEnabled());
        QVERIFY(UiHarness::click(window(), mail));
        QVERIFY(!mail->hasActiveFocus());
        QVERIFY(UiHarness::save(window(), "profile"));
        // "GÜNCELLE" without the passwords: the callout at the button, until the screen is left.
        QVERIFY(click("editUpdate"));
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), find("editUpdate")));
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::SIGN_CALLOUT_EMPTY);
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_COMPARE(stack(), QList<ScreenId>{ScreenId::SCREEN_INTRO});
        QVERIFY(!visible("callout"));
        QTRY_VERIFY(settled());
    }

    void updateNoticeAndImageAdBothShow()
    {
        QImage ad(360, 640, QImage::Format_RGB32);
        {
            // The inner block ends the painter before the image is saved, because a painter must
            // be finished before its picture is used elsewhere.
            QPainter p(&ad);
            QLinearGradient g(0, 0, 0, 640);
            g.setColorAt(0, QColor(0xFF6659));
            g.setColorAt(1, QColor(0x9A0007));
            p.fillRect(ad.rect(), g);
            p.setPen(Qt::white);
            QFont f("Quicksand");
            f.setPixelSize(36);
            f.setBold(true);
            p.setFont(f);
            p.drawText(ad.rect(), Qt::AlignCenter, "Yeni deneme\nsınavları!");
        }
        // Served over loopback HTTP: an ad's picture address must be http or https.
        QByteArray png;
        {
            // The buffer writes into png and is closed at the end of this block, so the route
            // below gets the complete picture.
            QBuffer buffer(&png);
            QVERIFY(buffer.open(QIODevice::WriteOnly));
            QVERIFY(ad.save(&buffer, "PNG"));
        }
        m_server->route("/media/ad.png",
                        ScriptedServer::make(ScriptedServer::Reply::Kind::Body, 200, png, "image/png", 0));
        // One reply feeds both parts: info becomes the text of the alert, while type, url and
        // redirect describe the advertisement. It is set as the default, so it answers any request
        // that has no route of its own.
        const QJsonObject reply{{"status", true},
                                {"info", "Yeni sürüm yayında."},
                                {"type", "image"},
                                {"url", m_server->url("/media/ad.png")},
                                {"redirect", "https://example.com/kampanya"},
                                {"pass", 1}};
        m_server->setDefault(ScriptedServer::json(QJsonDocument(reply).toJson()));
        Main::instance()->checkUpdateAndAds();
        QTRY_VERIFY(visible("panelAds"));
        QTRY_VERIFY(visible("alert"));
        QCOMPARE(textOf("alertMessage"), QString("Yeni sürüm yayında."));
        // The two lie over each other in the order their replies came; the alert goes first here.
        Main::hideAlert();
        QTRY_VERIFY(!visible("alert"));
        QQuickItem *image = find("adImage");
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QTest::qWait(50);
        QVERIFY(UiHarness::save(window(), "image-ad"));
        // A touch on the ad opens its link and the panel stays.
        m_opened.clear();
        // The point is in window coordinates and lies on the picture. Exactly one link must open,
        // so one touch may not count twice.
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(180, 400));
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(visible("panelAds"));
        QVERIFY(click("adClose"));
        QTRY_VERIFY(!find("panelAds"));
        QCOMPARE(Overlays::instance()->popUps().size(), 0);
    }

    // Offline with a saved login: the login is dropped and home says so at its bottom button.
    void offlineStartCalloutAtTheBottomButton()
    {
        stopApp();
        User::mail = "ayse@example.com";
        User::password = QString(64, 'a');
        SOData::saveloginData(true);
        User::mail.clear();
        User::password.clear();
        platform::Reachability::setForced(false);
        const bool started = startApp();
        platform::Reachability::setForced(true);
        QVERIFY(started);
        QCOMPARE(Overlays::instance()->calloutMessage(), Texts::INTRO_CALLOUT_CONNECTION);
        QTRY_VERIFY(UiHarness::calloutPointsAt(window(), find("bottomButton")));
        QVERIFY(!SOData::login().status);
        QVERIFY(UiHarness::save(window(), "home-offline-callout"));
    }
};

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The style has to be chosen before any QML with controls is loaded; later calls have no
    // effect. That is why main is written out here.
    QQuickStyle::setStyle(QStringLiteral("ZeqStyle"));
    TstUi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ui.moc"
