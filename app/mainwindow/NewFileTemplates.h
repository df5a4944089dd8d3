#pragma once

// The file templates the new-file dialog offers, built afresh for each run.

#include <QList>
#include <QString>

class QPixmap;

struct NewFileTemplate {
    QString group;
    QString title;
    QString description;
    // Without the dot.
    QString extension;
    const QPixmap* image;
};

// In the dialog's order; the extra assembler extension adds a row when set.
QList<NewFileTemplate> newFileTemplates(bool cppSupport, const QString& extraAssemblerExtension);
// "C File (.c)", or the title alone without an extension.
QString newFileTemplateText(const NewFileTemplate& entry);
// The entry "C File (.c)" when listed, else 0.
int preselectedNewFileTemplate(const QList<NewFileTemplate>& templates);
