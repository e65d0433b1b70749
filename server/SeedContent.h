#pragma once

#include "Database.h"
#include "LessonPackage.h"

#include <QDateTime>

#include <filesystem>

namespace zeq::server {

// Exam ids and content ids of the content the exam, result and lesson screens are driven and measured with.
inline constexpr int kSwfExam = 16;
inline constexpr int kHundredExam = 17;
inline constexpr int kHalfMinuteExam = 18;
inline constexpr int kLongLessonContent = 110;
inline constexpr int kSwfMapContent = 111;
inline constexpr int kLongLessonSeconds = 75;

// Adds the open exams with SWF questions, with 100 questions and of half a minute, the SWF solutions and
// boards and the long drawn lesson to a database being seeded.
void seedRoadContent(Connection &db, const QDateTime &now);

// Writes the media files of that content, leaving files that exist alone.
void ensureRoadMedia(const std::filesystem::path &mediaRoot, CryptKey key);

} // namespace zeq::server
