#include "NewFileTemplates.h"

#include "images/Pixmaps.h"

QList<NewFileTemplate> newFileTemplates(bool cppSupport, const QString& extraAssemblerExtension)
{
    const QString c = QStringLiteral("C");
    const QString assembly = QStringLiteral("Assembly");
    const QString misc = QStringLiteral("Miscellaneous");
    const QString assemblyText = QStringLiteral("Creates an assembly language source file.");
    QList<NewFileTemplate> list;
    if (cppSupport)
        list.append({c, QStringLiteral("C++ File"), QStringLiteral("Creates a C++ source file."), QStringLiteral("cpp"),
                     cFileLargeIcon()});
    list.append({c, QStringLiteral("C File"), QStringLiteral("Creates a C source file."), QStringLiteral("c"),
                 cFileLargeIcon()});
    list.append(
        {c, QStringLiteral("Header File"),
         cppSupport ? QStringLiteral("Creates a C/C++ header file.") : QStringLiteral("Creates a C header file."),
         QStringLiteral("h"), headerFileLargeIcon()});
    if (!extraAssemblerExtension.isEmpty())
        list.append({assembly, QStringLiteral("Assembly File"), assemblyText, extraAssemblerExtension,
                     assemblyFileLargeIcon()});
    list.append(
        {assembly, QStringLiteral("Assembly File"), assemblyText, QStringLiteral("asm"), assemblyFileLargeIcon()});
    list.append(
        {assembly, QStringLiteral("Assembly File"), assemblyText, QStringLiteral("s"), assemblyFileLargeIcon()});
    list.append({assembly, QStringLiteral("Include File"), QStringLiteral("Creates an assembly language include file."),
                 QStringLiteral("inc"), includeFileLargeIcon()});
    list.append({misc, QStringLiteral("JavaScript File"), QStringLiteral("Creates a JavaScript file."),
                 QStringLiteral("js"), javaScriptFileLargeIcon()});
    list.append({misc, QStringLiteral("XML File"), QStringLiteral("Creates an XML file."), QStringLiteral("xml"),
                 xmlFileLargeIcon()});
    list.append({misc, QStringLiteral("Text File"), QStringLiteral("Creates a text file."), QStringLiteral("txt"),
                 xmlFileLargeIcon()});
    return list;
}

QString newFileTemplateText(const NewFileTemplate& entry)
{
    return entry.extension.isEmpty() ? entry.title : entry.title + QStringLiteral(" (.") + entry.extension + ')';
}

int preselectedNewFileTemplate(const QList<NewFileTemplate>& templates)
{
    for (int i = 0; i < templates.size(); ++i) {
        if (newFileTemplateText(templates[i]) == QLatin1String("C File (.c)"))
            return i;
    }
    return 0;
}
