#pragma once

// The messages a second start of the environment sends to the running one:
// a 32-bit big-endian byte count, then the UTF-8 bytes of an absolute file
// path. The receiver opens only what names an existing file.

#include <QByteArray>
#include <QString>

// The longest message text, in bytes.
constexpr int kMaximumSingleInstanceMessageBytes = 4096;

// The frame of the message; empty when its text is longer than the maximum.
QByteArray encodeSingleInstanceMessage(const QString& message);
// The size of the frame that begins with these bytes: 0 while its count is
// incomplete, -1 when the count exceeds the maximum.
int singleInstanceFrameSize(const QByteArray& received);
// The path the frame carries when it is a whole frame of valid UTF-8 naming
// an existing file by a clean absolute path; otherwise empty.
QString decodeSingleInstanceMessage(const QByteArray& frame);
