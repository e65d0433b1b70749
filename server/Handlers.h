#pragma once

#include "ApiContext.h"

#include <string>

namespace zeq::server {

// The operations of the API address ("process=...").
void registerAccountApi(OperationTable &table);
void registerExamApi(OperationTable &table);
void registerResultApi(OperationTable &table);
void registerScoreApi(OperationTable &table);
void registerNoticeApi(OperationTable &table);
// The operations of the lesson-content address ("action=...").
void registerLessonApi(OperationTable &table);

// The content record of the lesson lists and solutions, read from "contents c" with these columns.
#define ZEQ_CONTENT_COLUMNS "c.id, c.nm, c.cover, c.solved_type, c.url, c.video, c.audio, c.swf"
[[nodiscard]] QJsonObject contentRecord(const ApiContext &ctx, const Statement &stmt, int firstColumn);

// Pages the app opens outside its own screens, as HTML.
[[nodiscard]] std::string contractPage();
[[nodiscard]] std::string kvkkPage();
[[nodiscard]] std::string webExamPage(const ServerContext &server, const FormFields &query);
// The web exam page's links to its trial pages; where the failing page sends the browser; the page on
// a second origin that tries the commands.
[[nodiscard]] QString webExamTrialLinks(const ServerContext &server);
[[nodiscard]] std::string webExamFailureTarget();
[[nodiscard]] std::string webExamOtherOriginPage();
[[nodiscard]] std::string sharePage(const QString &title, const QString &text);
// The small pages that demo contents and the advertisement link to ("/pages/<name>"); empty when unknown.
[[nodiscard]] std::string demoPage(const std::string &name, const FormFields &query);

} // namespace zeq::server
