/*
 * Queues each question's movie under the question's id text and later fetches it by that same id;
 * attach() stops at the first question without one.
 */
#include "QuestionMovies.h"

#include "net/DownloadQueue.h"

namespace zeq::QuestionMovies {

void append(platform::DownloadQueue &queue, const TestData &data)
{
    for (const QuestionRecord &q : data.questions)
        queue.append(q.idText(), q.serverName, platform::DownloadKind::Movie);
}

QString attach(const platform::DownloadQueue &queue, TestData &data)
{
    for (QuestionRecord &q : data.questions) {
        q.swf = queue.movie(q.idText());
        if (!q.swf)
            return q.idText();
    }
    return {};
}

} // namespace zeq::QuestionMovies
