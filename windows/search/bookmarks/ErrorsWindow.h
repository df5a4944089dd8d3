#pragma once

// ErrorsWindow: a history window over a store of its own, never saved, that
// lists error records by title, file and project.

#include "help/history/HistoryWindow.h"

class QPixmap;

class ErrorsWindow : public HistoryWindow {
    Q_OBJECT
public:
    ErrorsWindow(const QString& caption, const QPixmap& icon, QWidget* parent, const char* name,
                 Qt::WindowFlags flags = {});

    QString defaultDockSite(const QString& perspective) override;
};
