#pragma once

// File comparison in the main window: the "diff" document factory, which
// makes a DiffDocument, and the difference dialog offered to the code editor
// and the project explorer through the source-control service.

#include "app/services/SourceControlService.h"

class RezovoWindow;

// The source-control service as far as file comparison serves it; a
// source-control provider derives from it to keep the dialog.
class FileComparisonService : public SourceControlService {
public:
    // Builds, runs and discards a DiffDialog.
    void runDiffDialog(QWidget* parent, const QString& firstTitle, const QString& secondTitle,
                       const QStringList& firstLines, const QStringList& secondLines, const QString& header) override;
};

// Registers the "diff" document factory and the file-comparison service.
void installFileComparison(RezovoWindow* window);
