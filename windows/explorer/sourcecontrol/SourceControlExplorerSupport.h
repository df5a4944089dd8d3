#pragma once

// Small helpers shared by the explorer's source-control files.

#include "app/services/SourceControl.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"

#include <QString>

namespace explorersc {

inline QString providerText(const char* text)
{
    return QString::fromLocal8Bit(text ? text : "");
}

inline QWidget* mainWidget()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? window->mainWidget() : nullptr;
}

// An entry under the "Version Control" log's current group.
inline void logEntry(const QString& text, int flags)
{
    BuildLog* log = sourceControl().ensureLog();
    log->addMessage(-1, log->groupItem(), text, flags);
}

} // namespace explorersc
