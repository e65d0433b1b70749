#pragma once

#include "app/screens/Screen.h"
#include "uikit/theme/ZEQBaseTheme.h"

#include <QVariantList>

namespace zeq {

class LoginHelper;

// The home menu: feature buttons behind their guards, the automatic login from the saved login,
// the greeting with the bottom panel (profile, logout) and sharing the app.
class ScreenIntro : public zeq::Screen {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the root")
    Q_PROPERTY(QVariantList buttons READ buttons CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(QString bottomLabel READ bottomLabel NOTIFY signedInChanged)
    Q_PROPERTY(bool confirmingLogout READ confirmingLogout NOTIFY confirmingLogoutChanged)
public:
    // Button identifiers, in menu order.
    enum Button { Exams = 1, Results, WebExams, Calculate, Lessons, SolutionApp };
    Q_ENUM(Button)
    // What a callout of the home screen is about: the saved login that could not be used.
    enum Field { SavedLogin };
    Q_ENUM(Field)

    explicit ScreenIntro(QObject *parent = nullptr);
    ~ScreenIntro() override;

    // The home view's texts by font (the line above the menu, the menu buttons of every build, the
    // bottom button signed out and the parts of its greeting), so that the fonts can be prepared
    // before the view is built.
    [[nodiscard]] static QList<FontSample> fontSamples();
    // {id, label, icon} of the buttons this build shows, in order.
    [[nodiscard]] QVariantList buttons() const;
    [[nodiscard]] bool signedIn() const { return m_signedIn; }
    [[nodiscard]] QString bottomLabel() const;
    [[nodiscard]] bool confirmingLogout() const { return m_confirmingLogout; }

    void transitionInStart() override;

    Q_INVOKABLE void activate(int button);
    Q_INVOKABLE void bottomAction();
    Q_INVOKABLE void share();
    // From the bottom panel.
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void askLogout();
    // From the logout confirmation: true for "EVET".
    Q_INVOKABLE void answerLogout(bool yes);

signals:
    void signedInChanged();
    void confirmingLogoutChanged();

private:
    [[nodiscard]] bool loginGuard();
    void setSignedIn(bool on);
    void logout();

    bool m_signedIn = false;
    bool m_confirmingLogout = false;
    QPointer<LoginHelper> m_login;
};

} // namespace zeq
