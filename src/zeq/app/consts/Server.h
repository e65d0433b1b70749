#pragma once

#include <QJsonObject>
#include <QString>

namespace zeq {

// The publisher configuration and every server address, written once at start-up by setPublisher.
// A feature field holding "none" switches that feature off.
struct Server {
    static inline const QString NONE = QStringLiteral("none");
    static constexpr quint32 DEFAULT_COLOR = 0x325E81;

    // Configuration
    static inline quint32 COLOR = DEFAULT_COLOR;
    static inline QString APP, PUBLISHER, PREFIX, VERSION, BASE;
    static inline QString INKREEL_APP_BUNDLE = NONE;
    static inline QString BASE_INKREEL_VIDEO = NONE;
    static inline QString BASE_WEBVIEW_EXAM = NONE;
    // The maker's redirect site (no trailing "/"): a build setting that publisher.json may override.
    static inline QString REDIRECT_SITE;

    // Redirect links
    static inline QString OPEN_INKREEL_APP, OPEN_APP_STORE;

    // Operations on BASE
    static inline QString LOGIN, USER_RESET_PASSWORD, USER_CREATE, CONTRACT_TEXT, KVKK_TEXT, USER_UPDATE,
        CHECK_VERSION_UPDATE, CHECK_ADS, FILTER_LIST, EXAM_DATA, EXAM_JOIN, EXAM_QUESTION, EXAM_SAVE_ANSWER,
        EXAM_SAVE_TEMP_ANSWER, EXAM_RESULT, EXAM_RESULT_DATA, EXAM_GET_QUESTION_ANSWER, LOG, EXAM_SYSTEM,
        SYSTEM_RELATIVE_EXAM, EXAM_CALCULATE, EXAM_POINT_HISTORY_DATA, EXAM_HISTORY_POINT,
        SERVER_XML_PASSWORD;
    // Operations on BASE_INKREEL_VIDEO
    static inline QString LIST, SUBJECT, QUESTION, SUBJECT_CONTENT;

    // Applies a parsed publisher.json: configuration fields first, then every address. A configuration
    // whose address keys are not http/https addresses is logged and not applied at all (false).
    static bool setPublisher(const QJsonObject &config);
    // Rebuilds the redirect links and the operation addresses from the configuration fields.
    static void buildEndpoints();
    // "0x"-prefixed hexadecimal or plain decimal; nullopt-like false when it does not parse.
    [[nodiscard]] static bool parseColor(const QString &text, quint32 *color);
    // Back to the values before any configuration (tests).
    static void reset();
};

} // namespace zeq
