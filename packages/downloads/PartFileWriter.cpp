#include "PartFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

namespace {

// Four downloads run at once; each drains on its own thread.
QThreadPool& writerPool()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(4);
        made->setExpiryTimeout(5000);
        return made;
    }();
    return *pool;
}

} // namespace

PartFileWriter::PartFileWriter(const QString& path) : m_path(path) {}

PartFileWriter::~PartFileWriter()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_stopping = true;
    m_operations.clear();
    m_changed.wait(lock, [this] { return !m_draining; });
}

void PartFileWriter::append(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        queue(Operation{Operation::Append, bytes, nullptr, {}, QString(), false});
}

qint64 PartFileWriter::queuedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queuedBytes;
}

void PartFileWriter::truncate()
{
    queue(Operation{Operation::Truncate, QByteArray(), nullptr, {}, QString(), false});
}

void PartFileWriter::whenWritten(QObject* context, Report report)
{
    queue(Operation{Operation::Report, QByteArray(), context, std::move(report), QString(), false});
}

void PartFileWriter::finish(const QString& target, bool overwrite, QObject* context, Report report)
{
    queue(Operation{Operation::Finish, QByteArray(), context, std::move(report), target, overwrite});
}

void PartFileWriter::discard(QObject* context, Report report)
{
    queue(Operation{Operation::Discard, QByteArray(), context, std::move(report), QString(), false});
}

bool PartFileWriter::failed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

void PartFileWriter::queue(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return;
    m_queuedBytes += operation.bytes.size();
    m_operations.push_back(std::move(operation));
    if (m_draining)
        return;
    m_draining = true;
    writerPool().start(QRunnable::create([this] { drain(); }));
}

void PartFileWriter::drain()
{
    QFile file(m_path);
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_operations.empty() && !m_stopping) {
        Operation operation = std::move(m_operations.front());
        m_operations.pop_front();
        const bool failedBefore = m_failed;
        lock.unlock();
        bool ok = !failedBefore;
        QString error;
        switch (operation.kind) {
        case Operation::Append:
            if (ok && !file.isOpen())
                ok = file.open(QIODevice::WriteOnly | QIODevice::Append);
            ok = ok && file.write(operation.bytes) == operation.bytes.size();
            break;
        case Operation::Truncate:
            file.close();
            ok = ok && file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            break;
        case Operation::Report:
            file.close();
            break;
        case Operation::Finish:
            file.close();
            if (operation.overwrite && QFileInfo::exists(operation.target))
                QFile::remove(operation.target);
            if (!QFile::rename(m_path, operation.target)) {
                ok = false;
                error = QStringLiteral("cannot rename %1 to %2").arg(m_path, operation.target);
            }
            break;
        case Operation::Discard:
            file.close();
            QFile::remove(m_path);
            break;
        }
        if (operation.report) {
            const qint64 size =
                operation.kind == Operation::Finish ? QFileInfo(operation.target).size() : QFileInfo(m_path).size();
            // The context owns this writer, whose destructor waits for this
            // drain: it is alive here, and a report it no longer gets because
            // it went meanwhile is dropped with it.
            auto report = std::move(operation.report);
            QMetaObject::invokeMethod(
                operation.context, [report, ok, size, error]() { report(ok, size, error); }, Qt::QueuedConnection);
        }
        lock.lock();
        m_queuedBytes -= operation.bytes.size();
        if (operation.kind == Operation::Append || operation.kind == Operation::Truncate)
            m_failed = !ok;
        m_changed.notify_all();
    }
    file.close();
    m_draining = false;
    m_changed.notify_all();
}
