// A read that must not block, such as one of a FIFO without a writer: run
// on a thread of its own, its result within the time or none.
#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

// A reader still stuck opening fifo is let go by a writer's open, so that
// its thread ends after the test has failed.
template <typename Read>
auto readWithin(Read read, const QString& fifo, std::chrono::seconds limit) -> std::optional<decltype(read())>
{
    using Result = decltype(read());
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    std::thread([read, done] { done->set_value(read()); }).detach();
    if (result.wait_for(limit) == std::future_status::ready)
        return result.get();
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0)
        ::close(writer);
    return std::nullopt;
}
