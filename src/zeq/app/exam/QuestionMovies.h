#pragma once

#include "TestData.h"

#include <QString>

namespace zeq::platform {
class DownloadQueue;
}

namespace zeq {

// The question movies of a test: one download-queue item per question, named by its id, and each
// movie handed back to its own question once the queue completes, whatever order they arrived in.
namespace QuestionMovies {
void append(platform::DownloadQueue &queue, const TestData &data);
// The id of the first question left without a movie, or empty when every question has its own.
[[nodiscard]] QString attach(const platform::DownloadQueue &queue, TestData &data);
} // namespace QuestionMovies

} // namespace zeq
