/*
 * Turns the parsed publisher configuration into the static fields that hold the accent colour, the
 * optional features and the server addresses. setPublisher() checks the addresses, fills the
 * fields and ends with buildEndpoints(), which joins them into complete links. The links are
 * stored strings, so a field changed later does not reach them until buildEndpoints() runs again.
 */
#include "Server.h"

#include "PublisherConfig.h"

#include "app/AppInfo.h"
#include "device/DeviceInfo.h"
#include "tools/Logger.h"
#include "uikit/theme/TextContrast.h"

#ifndef ZEQ_REDIRECT_SITE
// Fallback for builds that define no redirect site; setPublisher() uses the macro when the
// configuration has none either.
#define ZEQ_REDIRECT_SITE ""
#endif

namespace zeq {

namespace {
QString text(const QJsonObject &config, const char *key)
{
    // Going through QVariant also accepts a JSON number, so a VERSION of 3 reads as "3"; a missing
    // key gives an empty string.
    return config.value(QLatin1String(key)).toVariant().toString();
}

// An optional feature: a missing key counts as "none" (the feature stays off).
QString feature(const QJsonObject &config, const char *key)
{
    const QString value = text(config, key);
    return value.isEmpty() ? Server::NONE : value;
}
} // namespace

bool Server::parseColor(const QString &raw, quint32 *color)
{
    // "0x325E81" loses its first two characters and is read in base 16 as 3300993, so the plain
    // text "3300993" gives the same colour.
    const QString t = raw.trimmed();
    bool ok = false;
    qulonglong value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toULongLong(&ok, 16);
    else
        value = t.toULongLong(&ok, 10);
    // Parsing into 64 bits lets a value above 32 bits be refused instead of cut. On failure *color
    // stays untouched.
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    *color = static_cast<quint32>(value);
    return true;
}

void Server::reset()
{
    COLOR = DEFAULT_COLOR;
    APP = PUBLISHER = PREFIX = VERSION = BASE = QString();
    INKREEL_APP_BUNDLE = BASE_INKREEL_VIDEO = BASE_WEBVIEW_EXAM = NONE;
    REDIRECT_SITE = QString();
    // Without this the links would still carry the configuration that was just dropped.
    buildEndpoints();
}

bool Server::setPublisher(const QJsonObject &config)
{
    // Checked before the first field is written, so a refused configuration leaves the earlier
    // values whole.
    if (const QString reason = PublisherConfig::checkAddresses(config); !reason.isEmpty()) {
        Logger::log("Server", reason);
        return false;
    }
    const QString os = platform::DeviceInfo::os();

    quint32 color = 0;
    const QString colorText = text(config, "COLOR");
    if (parseColor(colorText, &color))
        COLOR = color;
    else
        Logger::log("Server", "COLOR", colorText.isEmpty() ? QStringLiteral("missing") : colorText,
                    "does not parse; keeping", QStringLiteral("0x%1").arg(COLOR, 6, 16, QLatin1Char('0')));
    // Said once, as the app starts: the texts drawn on the accent or in it that a reader with low
    // vision could not make out. The colour stays as the publisher chose it.
    const QStringList weak = TextContrast::shortfalls(TextContrast::accentPairs(
        QColor::fromRgb(COLOR & 0xFFFFFF), QColor::fromRgb(AppInfo::accentTopValue(COLOR) & 0xFFFFFF)));
    if (!weak.isEmpty())
        Logger::log("Server", "warning: COLOR",
                    QStringLiteral("0x") + QString::number(COLOR & 0xFFFFFF, 16).rightJustified(6, u'0').toUpper(),
                    "leaves text below the WCAG AA contrast:", weak.join(QStringLiteral("; ")));

    APP = text(config, "APP");
    PUBLISHER = text(config, "PUBLISHER");
    VERSION = text(config, "VERSION");
    PREFIX = text(config, "PREFIX");

    // With VERSION "3" and os "x" this is "ver=3&os=x", so VERSION must be read before it.
    const QString tail = QStringLiteral("ver=") + VERSION + QStringLiteral("&os=") + os;
    // The tail gives BASE a query in any case, which lets buildEndpoints() append "&process="
    // without looking for a "?".
    BASE = PublisherConfig::withQuery(text(config, "BASE"), tail);

    // A feature that is missing or "none" leaves its field as it was, which is "none" at start-up
    // and after reset().
    if (const QString v = feature(config, "INKREEL_APP_BUNDLE"); v != NONE)
        INKREEL_APP_BUNDLE = v;
    if (const QString v = feature(config, "BASE_INKREEL_VIDEO"); v != NONE)
        BASE_INKREEL_VIDEO = PublisherConfig::withQuery(v, tail);
    if (const QString v = feature(config, "BASE_WEBVIEW_EXAM"); v != NONE)
        BASE_WEBVIEW_EXAM =
            PublisherConfig::withQuery(v, QStringLiteral("ref=mobile&p=") + PREFIX + QStringLiteral("&ver=") +
                                              VERSION + QStringLiteral("&os=") + os);

    const QString site = text(config, "REDIRECT_SITE");
    REDIRECT_SITE = site.isEmpty() ? QStringLiteral(ZEQ_REDIRECT_SITE) : site;
    // buildEndpoints() adds its own "/", so "site//" is cut down to "site" to avoid doubled
    // slashes.
    while (REDIRECT_SITE.endsWith(QLatin1Char('/')))
        REDIRECT_SITE.chop(1);

    buildEndpoints();
    return true;
}

void Server::buildEndpoints()
{
    // PREFIX is joined to the folder name without a separator: "abc" gives
    // "/abcinkreelvideo/share.php". It appears again as the p parameter.
    OPEN_INKREEL_APP = REDIRECT_SITE + QLatin1Char('/') + PREFIX +
                       QStringLiteral("inkreelvideo/share.php?action=open_inkreel_video_app&p=") + PREFIX +
                       QStringLiteral("&app=") + INKREEL_APP_BUNDLE;
    OPEN_APP_STORE = REDIRECT_SITE + QLatin1Char('/') + PREFIX +
                     QStringLiteral("quizdesk/share.php?action=open_quiz_desk_app&p=") + PREFIX +
                     QStringLiteral("&app=") + APP;

    auto process = [](const char *name) { return BASE + QStringLiteral("&process=") + QLatin1String(name); };
    LOGIN = process("user_login");
    USER_RESET_PASSWORD = process("user_reset_password");
    USER_CREATE = process("user_create");
    CONTRACT_TEXT = process("text_contract");
    KVKK_TEXT = process("text_kvkk");
    USER_UPDATE = process("user_update");
    CHECK_VERSION_UPDATE = process("check_version_update");
    CHECK_ADS = process("check_ads");
    FILTER_LIST = process("filtre_list");
    EXAM_DATA = process("exam_data");
    EXAM_JOIN = process("exam_join");
    EXAM_QUESTION = process("exam_question");
    EXAM_SAVE_ANSWER = process("exam_save_answer");
    EXAM_SAVE_TEMP_ANSWER = process("exam_save_temp_answer");
    EXAM_RESULT = process("exam_result");
    EXAM_RESULT_DATA = process("exam_result_data");
    EXAM_GET_QUESTION_ANSWER = process("exam_get_questions_answers");
    LOG = process("log");
    EXAM_SYSTEM = process("exam_systems");
    SYSTEM_RELATIVE_EXAM = process("system_relative_exam");
    EXAM_CALCULATE = process("exam_calculate");
    EXAM_POINT_HISTORY_DATA = process("exam_point_history_data");
    EXAM_HISTORY_POINT = process("exam_history_point");
    SERVER_XML_PASSWORD = process("crypt");

    // Built also when lesson contents are off; no screen that sends them can then be reached.
    auto action = [](const char *name) {
        return BASE_INKREEL_VIDEO + QStringLiteral("&action=") + QLatin1String(name);
    };
    // With the feature off this becomes "none&action=source_list", which is not a usable address.
    LIST = action("source_list");
    SUBJECT = action("subject_list");
    QUESTION = action("content_list");
    SUBJECT_CONTENT = action("subject_content_list");
}

} // namespace zeq
