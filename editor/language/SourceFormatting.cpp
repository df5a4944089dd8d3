// Source formatting through clang-format, and the formatting styles file.
#include "SourceFormatting.h"

#include "LanguageSupport.h"

#include "app/mainwindow/RezovoWindow.h"
#include "editor/CodeEdit.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/output/Tool.h"
#include "project/builder/BuildLogInterface.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/Directories.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextCodec>

#include <algorithm>

namespace {

const QString formattingPrefix = QStringLiteral("Text Editor/Formatting/");
const QString extraFormattingPrefix = QStringLiteral("Text Editor/Extra Formatting/");

// Styles files are small; anything larger is not one.
constexpr qint64 maximumStylesFileSize = 4 << 20;

QString stylesFilePath()
{
    return rezovoDir() + QStringLiteral("/bin/styles.xml");
}

bool readStylesFile(QByteArray* bytes)
{
    QFile file(stylesFilePath());
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumStylesFileSize)
        return false;
    *bytes = file.readAll();
    return true;
}

// The style elements of the root, up to the first child that is not an element.
QList<QDomElement> styleElements(const QByteArray& styles)
{
    QList<QDomElement> elements;
    QDomDocument document;
    if (!document.setContent(styles))
        return elements;
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isElement())
            break;
        elements.append(node.toElement());
    }
    return elements;
}

// Every setting, ascending by name.
QList<EnvironmentPropertyValue*> settingsByName(EnvironmentSettings* settings)
{
    QList<EnvironmentPropertyValue*> values = settings->allValues();
    std::stable_sort(values.begin(), values.end(), [](EnvironmentPropertyValue* a, EnvironmentPropertyValue* b) {
        return a->propertyClass()->name() < b->propertyClass()->name();
    });
    return values;
}

BuildLogInterface* codeFormatterLog()
{
    if (!g_rezovoWindow)
        return nullptr;
    for (Tool* tool : g_rezovoWindow->builtinTools()) {
        if (tool->objectName() != QLatin1String("Tool.CodeFormatter"))
            continue;
        // The tool makes its pane on first use.
        if (!tool->log())
            tool->createOutputParser();
        return tool->log();
    }
    return nullptr;
}

} // namespace

QStringList formattingStyleNames(const QByteArray& styles)
{
    QStringList names;
    for (const QDomElement& element : styleElements(styles))
        names.append(element.attribute(QStringLiteral("name")));
    return names;
}

QStringList formattingStyleNames()
{
    QByteArray styles;
    return readStylesFile(&styles) ? formattingStyleNames(styles) : QStringList();
}

bool applyStyleSetting(const QString& prefix, PropertyValue* setting, const QDomElement& style)
{
    const QString name = setting->propertyClass()->name();
    if (!name.startsWith(prefix))
        return false;
    const QString attribute = name.mid(prefix.size());
    if (style.hasAttribute(attribute)) {
        const QString value = style.attribute(attribute);
        if (setting->propertyClass()->type() == PropertyClass::Boolean)
            setting->setValue(value == QLatin1String("true") ? QStringLiteral("Yes") : QStringLiteral("No"));
        else
            setting->setValue(value);
    } else {
        setting->resetToDefault();
    }
    return true;
}

void applyFormattingStyle(const QByteArray& styles, const QString& name, EnvironmentSettings* settings)
{
    if (!settings)
        return;
    for (const QDomElement& style : styleElements(styles)) {
        if (style.attribute(QStringLiteral("name")) != name)
            continue;
        for (EnvironmentPropertyValue* setting : settingsByName(settings)) {
            if (!applyStyleSetting(formattingPrefix, setting, style))
                applyStyleSetting(extraFormattingPrefix, setting, style);
        }
        return;
    }
}

void applyFormattingStyle(const QString& name)
{
    QByteArray styles;
    if (readStylesFile(&styles))
        applyFormattingStyle(styles, name, environmentSettings());
}

QString inlineFormattingStyle(EnvironmentSettings* settings)
{
    QString text;
    for (EnvironmentPropertyValue* setting : settingsByName(settings)) {
        const PropertyClass* definition = setting->propertyClass();
        if (!definition->name().startsWith(formattingPrefix))
            continue;
        text += text.isEmpty() ? QStringLiteral("-style={") : QStringLiteral(", ");
        const QString option = definition->name().split(QLatin1Char('/'), Qt::SkipEmptyParts).value(2);
        switch (definition->type()) {
        case PropertyClass::Boolean:
            text += option + (setting->boolValue() ? QStringLiteral(": true") : QStringLiteral(": false"));
            break;
        case PropertyClass::Integer:
        case PropertyClass::IntegerRange:
            text += option + QStringLiteral(": ") + QString::number(setting->intValue());
            break;
        case PropertyClass::String:
            text += option + QStringLiteral(": '") + setting->value() + QLatin1Char('\'');
            break;
        case PropertyClass::StringList:
            text += option + QStringLiteral(": [") + setting->valueOrDefault(false).join(QStringLiteral(", ")) +
                    QLatin1Char(']');
            break;
        case PropertyClass::Enumeration:
            text += option + QStringLiteral(": ") + setting->value();
            break;
        default:
            break;
        }
    }
    const QStringList additional = settings->textEditorAdditionalFormattingStyles->valueOrDefault(false);
    if (!additional.isEmpty())
        text += QStringLiteral(", ") + additional.join(QStringLiteral(", "));
    return text + QLatin1Char('}');
}

QStringList CodeEdit::sourceFormatArguments(bool* rangeGiven)
{
    *rangeGiven = false;
    QStringList arguments{rezovoDir() + QStringLiteral("/llvm/bin/clang-format")};
    EnvironmentSettings* settings = environmentSettings();
    if (settings && settings->textEditorUseDotClangFormatFile->boolValue())
        arguments.append(QStringLiteral("-style=file"));
    else if (settings)
        arguments.append(inlineFormattingStyle(settings));
    arguments.append(QFileInfo(documentPath.toString()).absoluteFilePath());
    if (hasSelection() && !(selectionMode == BlockSelection && anchor.column == end.column)) {
        const CodeBufferPosition first = std::min(anchor, end);
        const CodeBufferPosition last = std::max(anchor, end);
        const int lastLine = last.column == 0 && last.line > first.line ? last.line : last.line + 1;
        arguments.append(QStringLiteral("-lines=%1:%2").arg(first.line + 1).arg(lastLine));
        *rangeGiven = true;
    }
    return arguments;
}

QString CodeEdit::sourceFormatWorkingDirectory()
{
    ProjectElement* element = languageFileElement(documentPath);
    ProjectElement* project = element ? ProjectSystem::enclosingProject(element) : nullptr;
    if (!project)
        return QString();
    // A project element's path is its directory, which it keeps as its base.
    project->resolveFilePath(QStringLiteral("Common"));
    return project->baseDirectory();
}

int sourceFormatTimeout = 60000;

void CodeEdit::sourceFormat()
{
    bool rangeGiven = false;
    QStringList arguments = sourceFormatArguments(&rangeGiven);
    if (!save())
        return;
    QProcess process;
    process.setWorkingDirectory(sourceFormatWorkingDirectory());
    const QString program = arguments.takeFirst();
    process.start(program, arguments, QIODevice::ReadOnly);
    const bool started = process.waitForStarted(-1);
    bool timedOut = false;
    if (started) {
        process.closeWriteChannel();
        // A formatter that never ends must not hold the window for ever.
        if (!process.waitForFinished(sourceFormatTimeout)) {
            timedOut = true;
            process.kill();
            process.waitForFinished(-1);
        }
    }
    const QByteArray output = started ? process.readAllStandardOutput() : QByteArray();
    QString errors = started ? QString::fromLocal8Bit(process.readAllStandardError()) : QString();
    while (errors.endsWith(QLatin1Char('\n')))
        errors.chop(1);
    // Only a program that ran and succeeded gives the new text: an empty
    // output of a crash must not replace the buffer.
    if (timedOut)
        errors = QStringLiteral("%1 did not finish within %2 seconds").arg(program).arg(sourceFormatTimeout / 1000);
    if (errors.isEmpty()) {
        if (!started)
            errors = QStringLiteral("%1 could not be started").arg(program);
        else if (process.exitStatus() != QProcess::NormalExit)
            errors = QStringLiteral("%1 crashed").arg(program);
        else if (process.exitCode() != 0)
            errors = QStringLiteral("%1 exited with status %2").arg(program).arg(process.exitCode());
    }
    if (!errors.isEmpty()) {
        if (BuildLogInterface* log = codeFormatterLog())
            log->addMessage(errors, 4);
        return;
    }
    QTextCodec* codec = codecForName(textCodecName.toLatin1().constData());
    QString text = codec ? decodeDocumentBytes(output, codec, nullptr) : QString::fromUtf8(output);
    // The formatter keeps the file's line ends; the document's lines hold none.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    EnvironmentSettings* settings = environmentSettings();
    const int emptyLines = settings ? qBound(0, settings->textEditorExtraFormattingLinesAtEOF->intValue(), 100) : 0;
    if (!rangeGiven)
        text += QString(emptyLines, QLatin1Char('\n'));
    const CodeBufferPosition at = caret;
    beginEdit(0, 0);
    replaceDocumentText(text, true);
    setCaretPosition(at);
    endEdit(0);
}
