/*
 * Holds string constants for event types, so that a sender and a listener can use the same text
 * instead of each typing it. Being static inline, each constant is one object for the whole
 * program, however many source files include the header, and QStringLiteral builds its data at
 * compile time, so no text is allocated at start-up. QString comparison is case-sensitive, which
 * matters because the last two values are in lower case while the others repeat their names
 * exactly.
 */
#pragma once

#include <QString>

namespace zeq {

// The names of the app's events; each value equals its name.
struct ZEQEvent {
    // push events
    static inline const QString PUSH_SCREEN_LOGIN = QStringLiteral("PUSH_SCREEN_LOGIN");
    static inline const QString PUSH_SCREEN_SIGN = QStringLiteral("PUSH_SCREEN_SIGN");
    static inline const QString PUSH_SCREEN_EDIT = QStringLiteral("PUSH_SCREEN_EDIT");
    static inline const QString PUSH_SCREEN_EXAM = QStringLiteral("PUSH_SCREEN_EXAM");
    static inline const QString PUSH_SCREEN_TEST = QStringLiteral("PUSH_SCREEN_TEST");
    static inline const QString PUSH_SCREEN_RESULT = QStringLiteral("PUSH_SCREEN_RESULT");
    static inline const QString PUSH_SCREEN_SOLUTION = QStringLiteral("PUSH_SCREEN_SOLUTION");
    static inline const QString PUSH_SCREEN_LIST = QStringLiteral("PUSH_SCREEN_LIST");
    static inline const QString PUSH_SCREEN_QUESTION_LIST = QStringLiteral("PUSH_SCREEN_QUESTION_LIST");
    static inline const QString PUSH_SCREEN_CALCULATE = QStringLiteral("PUSH_SCREEN_CALCULATE");
    static inline const QString PUSH_SCREEN_WEBVIEW = QStringLiteral("PUSH_SCREEN_WEBVIEW");
    // drawing events
    static inline const QString CHANGED_TOOL = QStringLiteral("CHANGED_TOOL");
    static inline const QString CHANGED_SIZE = QStringLiteral("CHANGED_SIZE");
    static inline const QString CHANGED_COLOR = QStringLiteral("CHANGED_COLOR");
    static inline const QString CLEAR_BORD = QStringLiteral("CLEAR_BORD");
    static inline const QString UNDO = QStringLiteral("UNDO");
    // web view events
    static inline const QString RECEIVED_MESSAGE_FROM_JS = QStringLiteral("RECEIVED_MESSAGE_FROM_JS");
    static inline const QString ERROR = QStringLiteral("ERROR");
    static inline const QString BACK = QStringLiteral("BACK");
    static inline const QString PAGE_FINISHED = QStringLiteral("PAGE_FINISHED");
    // fixed words: a screen leaves with "complete"; the test screen ends with "close"
    static inline const QString COMPLETE = QStringLiteral("complete");
    // Equal to PopupExam::CLOSE, so the same text can come from different dispatchers and only the
    // sender tells them apart.
    static inline const QString CLOSE = QStringLiteral("close");
};

} // namespace zeq
