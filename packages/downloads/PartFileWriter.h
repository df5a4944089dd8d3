#pragma once

// PartFileWriter: a download's ".part" file, written, renamed and removed on
// a worker thread, so that a slow or busy disk never pauses the GUI thread.
// Operations run in the order they were queued; each report comes on its
// context's thread once everything queued before it is done.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class PartFileWriter {
public:
    // ok is false once a write failed, or when the final step failed (the
    // error says why); size is the file's at the report.
    using Report = std::function<void(bool ok, qint64 size, const QString& error)>;

    explicit PartFileWriter(const QString& path);
    // Waits for the operation under way; what is still queued is dropped.
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter&) = delete;
    PartFileWriter& operator=(const PartFileWriter&) = delete;

    // Queues the bytes; never waits.
    void append(const QByteArray& bytes);
    // Bytes queued and not yet written: beyond maxQueuedBytes the owner
    // pauses its transfer until a report comes.
    qint64 queuedBytes() const;
    // Queues emptying the file.
    void truncate();
    // Queues a report; the file is closed first.
    void whenWritten(QObject* context, Report report);
    // Queues renaming the file to the target (an existing target is removed
    // first when overwrite is set), then the report.
    void finish(const QString& target, bool overwrite, QObject* context, Report report);
    // Queues removing the file, then the report.
    void discard(QObject* context, Report report);
    // A write has failed.
    bool failed() const;

    static const qint64 maxQueuedBytes = qint64(16) << 20;

private:
    struct Operation {
        enum Kind { Append, Truncate, Report, Finish, Discard } kind;
        QByteArray bytes;
        QObject* context = nullptr;
        PartFileWriter::Report report;
        QString target;
        bool overwrite = false;
    };
    void queue(Operation operation);
    void drain();

    const QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Operation> m_operations;
    qint64 m_queuedBytes = 0;
    bool m_draining = false;
    bool m_stopping = false;
    bool m_failed = false;
};
