/*
 * Drives the home screen: its buttons, the sign-in state, the signed-in user's panel, logout and
 * sharing. Each time the screen comes in, a token in memory is enough to count as signed in;
 * otherwise the saved login is tried in the background. Buttons pass their guards and end in
 * raised events that lead to other screens. The greeting follows m_signedIn, while loginGuard asks
 * the saved login, so a button can work before the automatic login has finished.
 */
#include "ScreenIntro.h"

#include "app/screens/ListSettings.h"
#include "app/Main.h"
#include "app/consts/Server.h"
#include "app/consts/Texts.h"
#include "app/consts/UiTexts.h"
#include "app/consts/ZEQEvent.h"
#include "app/account/PanelIntroMenu.h"
#include "app/tools/LoginHelper.h"
#include "app/tools/SOData.h"
#include "app/tools/User.h"
#include "app/tools/ZEQFirebase.h"
#include "app/screens/ZEQWebview.h"
#include "system/ExternalBrowser.h"
#include "system/ShareSheet.h"
#include "tools/Logger.h"
#include "tools/Network.h"

#include <QUrl>
#include <QVariantMap>

namespace zeq {

namespace {
// Encodes as an address, keeping the characters that give an address its structure.
QString uriEncoded(const QString &text)
{
    // A space becomes %20 and "ç" becomes %C3%A7, while "/" and "?" stay. The percent sign is not
    // among the kept characters, so text that is already encoded is encoded again: %20 turns into
    // %2520.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!#$&'()*+,/:;=?@"));
}
} // namespace

ScreenIntro::ScreenIntro(QObject *parent) : Screen(ScreenId::SCREEN_INTRO, parent) {}

ScreenIntro::~ScreenIntro()
{
    // Deleted while this class's members still exist; as a mere child it would go later, in the
    // base destructor.
    delete m_login;
}

QList<FontSample> ScreenIntro::fontSamples()
{
    const auto quicksand = [](int pixelSize, bool bold) {
        QFont font;
        font.setFamilies({ZEQBaseTheme::FONT_NAME});
        font.setPixelSize(pixelSize);
        if (bold)
            font.setBold(true);
        return font;
    };
    // Pairs each font with texts drawn in it. All six button labels are listed, even those that
    // buttons() may leave out.
    return {
        {quicksand(12, false), {UiTexts::introLine()}},
        {quicksand(16, false),
         {Texts::INTRO_BUTTON_1, Texts::INTRO_BUTTON_2, Texts::INTRO_BUTTON_3, Texts::INTRO_BUTTON_4,
          Texts::INTRO_BUTTON_5, Texts::INTRO_BUTTON_6}},
        {quicksand(14, true),
         {Texts::INTRO_BUTTON_SIGN_UP, Texts::INTRO_BUTTON_BOTTOM_PART_1, Texts::INTRO_BUTTON_BOTTOM_PART_2}},
    };
}

QVariantList ScreenIntro::buttons() const
{
    auto item = [](Button id, const QString &label, const QString &icon) {
        // The id is the Button value that activate() switches on. Icon numbers do not follow label
        // numbers: the third label has icon 6.
        return QVariantMap{{"id", int(id)}, {"label", label}, {"icon", icon}};
    };
    QVariantList out;
    out << item(Exams, Texts::INTRO_BUTTON_1, "intro-icon-button-1");
    out << item(Results, Texts::INTRO_BUTTON_2, "intro-icon-button-2");
    // This entry and two further down appear only when their Server constant is set, so the list
    // has three to six buttons.
    if (Server::BASE_WEBVIEW_EXAM != Server::NONE)
        out << item(WebExams, Texts::INTRO_BUTTON_3, "intro-icon-button-6");
    out << item(Calculate, Texts::INTRO_BUTTON_4, "intro-icon-button-5");
    if (Server::BASE_INKREEL_VIDEO != Server::NONE)
        out << item(Lessons, Texts::INTRO_BUTTON_5, "intro-icon-button-3");
    if (Server::INKREEL_APP_BUNDLE != Server::NONE)
        out << item(SolutionApp, Texts::INTRO_BUTTON_6, "intro-icon-button-4");
    return out;
}

QString ScreenIntro::bottomLabel() const
{
    if (!m_signedIn)
        return Texts::INTRO_BUTTON_SIGN_UP;
    // The name completes the first line, and the line break puts the second part below it.
    return Texts::INTRO_BUTTON_BOTTOM_PART_1 + User::name + QStringLiteral("!\n") +
           Texts::INTRO_BUTTON_BOTTOM_PART_2;
}

void ScreenIntro::setSignedIn(bool on)
{
    m_signedIn = on;
    emit signedInChanged(); // the greeting may carry a new name even when the state is the same
}

void ScreenIntro::transitionInStart()
{
    Screen::transitionInStart();
    if (!SOData::login().status)
        return;
    // No new login is needed here, and the call also refreshes the greeting after ScreenEdit has
    // changed User::name.
    if (!User::token.isEmpty()) {
        setSignedIn(true);
        return;
    }
    if (!Network::status()) {
        SOData::saveloginData(false);
        showCallout(SavedLogin, Texts::INTRO_CALLOUT_CONNECTION);
        return;
    }
    if (m_login)
        return; // one automatic login at a time
    m_login = new LoginHelper(this);
    connect(m_login, &LoginHelper::complete, this, [this] {
        setSignedIn(true);
        m_login->deleteLater();
    });
    // A failed attempt only releases the helper: the screen is not marked as signed in, and no
    // message is shown from here.
    connect(m_login, &LoginHelper::ioError, m_login, &QObject::deleteLater);
    const auto &saved = SOData::login();
    // A missing mail or password is passed on as an empty string.
    m_login->tryLogin(saved.mail.value_or(QString()), saved.password.value_or(QString()), LoginHelper::AUTO);
}

bool ScreenIntro::loginGuard()
{
    if (SOData::login().status)
        return true;
    // A refusal does two things, the alert and the way to the login screen, so callers need only
    // stop.
    Main::showAlert(Texts::INTRO_ALERT);
    raise(ZEQEvent::PUSH_SCREEN_LOGIN);
    return false;
}

void ScreenIntro::activate(int button)
{
    switch (button) {
    case Exams:
        // The order matters: when networkGuard refuses, loginGuard is not run, so a press without
        // a connection does not also open the login screen.
        if (networkGuard() && loginGuard())
            raise(ZEQEvent::PUSH_SCREEN_EXAM);
        break;
    case Results:
        if (networkGuard() && loginGuard())
            raise(ZEQEvent::PUSH_SCREEN_RESULT);
        break;
    case WebExams:
        if (networkGuard() && loginGuard())
            raise(ZEQEvent::PUSH_SCREEN_WEBVIEW);
        break;
    case Calculate:
        // The one screen button here that asks for a login but not for a connection.
        if (loginGuard())
            raise(ZEQEvent::PUSH_SCREEN_CALCULATE);
        break;
    case Lessons:
        if (networkGuard() && loginGuard()) {
            // Set before the event is raised, so that it is in place by the time the list screen
            // is opened.
            listTypeObject = {Texts::SUBJECTS_CONTENT, Server::LIST, Server::QUESTION};
            raise(ZEQEvent::PUSH_SCREEN_LIST);
        }
        break;
    case SolutionApp:
        platform::ExternalBrowser::open(QUrl(Server::OPEN_INKREEL_APP));
        break;
    // The number comes from the view as a plain int, so an unknown one is ignored.
    default:
        break;
    }
}

void ScreenIntro::bottomAction()
{
    if (!m_signedIn) {
        raise(ZEQEvent::PUSH_SCREEN_LOGIN);
        return;
    }
    // Either button closes the panel first (the handlers do), which destroys it later.
    auto *menu = new PanelIntroMenu(this);
    connect(menu, &PanelIntroMenu::profileRequested, this, &ScreenIntro::openProfile);
    connect(menu, &PanelIntroMenu::logoutRequested, this, &ScreenIntro::askLogout);
    Main::showBottomPopup(menu);
}

void ScreenIntro::openProfile()
{
    // This runs inside the panel's own signal, so the panel must outlive the call; the overlays
    // release it with deleteLater.
    Main::hideBottomPopup();
    raise(ZEQEvent::PUSH_SCREEN_EDIT);
}

void ScreenIntro::askLogout()
{
    Main::hideBottomPopup();
    // Only asks: the session stays untouched until answerLogout(true).
    m_confirmingLogout = true;
    emit confirmingLogoutChanged();
}

void ScreenIntro::answerLogout(bool yes)
{
    // Either answer closes the question, and it is gone before the logout starts.
    m_confirmingLogout = false;
    emit confirmingLogoutChanged();
    if (yes)
        logout();
}

void ScreenIntro::logout()
{
    // Comes first, so that the view has left the greeting before User::name is emptied.
    setSignedIn(false);
    ZEQFirebase::deleteToken();
    SOData::saveloginData(false);
    User::id.clear();
    // With the token empty, transitionInStart no longer takes the user as signed in.
    User::token.clear();
    User::mail.clear();
    User::password.clear();
    User::name.clear();
    // Asked for after deleteToken above, so that the deletion is not aimed at the new token.
    ZEQFirebase::getNewToken();
    // The next user on the device must not enter this user's corporate web session.
    ZEQWebview::clearSession();
}

void ScreenIntro::share()
{
    if (!platform::ShareSheet::available())
        return;
    auto *sheet = new platform::ShareSheet(this);
    auto release = [sheet] {
        // Each of the three outcomes ends here; disconnecting first keeps a further signal from
        // running the release twice.
        sheet->disconnect();
        sheet->deleteLater();
    };
    connect(sheet, &platform::ShareSheet::completed, sheet, release);
    connect(sheet, &platform::ShareSheet::cancelled, sheet, release);
    connect(sheet, &platform::ShareSheet::failed, sheet, release);
    sheet->share({Server::PUBLISHER, Texts::SHARE, uriEncoded(Server::OPEN_APP_STORE)});
}

} // namespace zeq
