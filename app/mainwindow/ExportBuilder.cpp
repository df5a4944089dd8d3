#include "ExportBuilder.h"

#include "WindowSettings.h"
#include "project/builder/DiagnosticParser.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString normalisedPath(const QString& path)
{
    return Path(path).toString();
}

// A word for the shell, in single quotes, with "$" doubled for make.
QString quotedShellWord(const QString& text)
{
    QString word = text;
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    word.replace(QLatin1Char('$'), QStringLiteral("$$"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

// A path in a recipe: in double quotes, or in single quotes where the shell
// would expand something ("$", "`", "\\") in double quotes.
QString recipePathWord(const QString& path)
{
    static const QRegularExpression expanded(QStringLiteral("[$`\"\\\\]"));
    if (path.contains(expanded))
        return quotedShellWord(path);
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// The build engine makes output folders itself; a makefile run on a fresh
// tree has to make them in the recipe.
QString outputFolderRecipe(const QString& output)
{
    return QStringLiteral("\t@mkdir -p ") + recipePathWord(QFileInfo(output).absolutePath());
}

// The engine writes the list files the tools read through "@name" while it
// makes the steps, without a command; a makefile run on a fresh tree writes
// them itself, before the command that reads them.
void appendListFileRecipes(const QString& directory, const QStringList& arguments, QStringList& lines)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('@')) || !argument.endsWith(QLatin1String(".ind")))
            continue;
        const QString path = QDir(directory).absoluteFilePath(argument.mid(1));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList entries = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
        const QString target = recipePathWord(Path(path).toString());
        // Every entry ends with a line break, so the last piece is empty.
        const QString last = entries.takeLast();
        QString line = QStringLiteral("\t@printf '%s\\n'");
        for (const QString& entry : qAsConst(entries))
            line += QLatin1Char(' ') + quotedShellWord(entry);
        if (entries.isEmpty())
            line = QStringLiteral("\t@printf ''");
        lines.append(line + QStringLiteral(" > ") + target);
        if (!last.isEmpty())
            lines.append(QStringLiteral("\t@printf '%s' ") + quotedShellWord(last) + QStringLiteral(" >> ") + target);
    }
}

} // namespace

ExportBuilder::ExportBuilder(DiagnosticParser* parser, bool makefileForm)
    : m_parser(parser), m_makefileForm(makefileForm)
{
}

ExportBuilder::~ExportBuilder()
{
    delete m_parser;
}

QString ExportBuilder::makeRuleWord(const QString& text)
{
    QString word;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('#'))
            word += QLatin1Char('\\');
        else if (c == QLatin1Char('$'))
            word += QLatin1Char('$');
        word += c;
    }
    return word;
}

void ExportBuilder::beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int flags)
{
    (void)title;
    (void)flags;
    if (!m_makefileForm || !element || !g_projectSystem)
        return;
    if (m_lastEndedElement) {
        if (m_lastEndedElement == element)
            return;
        m_lines.append(QString());
    }
    ProjectSystem* system = g_projectSystem;
    const QString output = system->outputFileName(element, configuration, true);
    const QString rule =
        makeRuleWord(output) + QLatin1Char(':') + makeRuleWord(system->expandedFileName(element, configuration));
    if (element->isFile()) {
        m_lines.append(QStringLiteral("-include ") +
                       makeRuleWord(system->dependencyFileName(element, configuration, output, true)));
        m_lines.append(rule);
        m_lines.append(outputFolderRecipe(output));
        return;
    }
    QStringList inputs;
    const bool noUnity = windowBoolSetting(QStringLiteral("Environment/Build/Disable Unity Build"), false);
    system->collectLinkInputs(element, configuration, 0, noUnity, 1, inputs);
    m_lines.append(inputs.isEmpty() ? rule : rule + QStringLiteral(" \\"));
    // Inputs named relative to the project's folder get the absolute names
    // that the rules of their files carry, so that make joins the two.
    const QDir projectDirectory(element->directory());
    for (int i = 0; i < inputs.size(); ++i)
        m_lines.append(QStringLiteral("  ") + makeRuleWord(projectDirectory.absoluteFilePath(inputs[i])) +
                       (i + 1 < inputs.size() ? QStringLiteral(" \\") : QString()));
    m_lines.append(outputFolderRecipe(output));
}

void ExportBuilder::endGroup(ProjectElement* element, const QString& configuration)
{
    (void)configuration;
    m_lastEndedElement = element;
}

void ExportBuilder::runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile)
{
    (void)outputFile;
    if (arguments.isEmpty())
        return;
    if (!m_makefileForm && directory != m_lastDirectory) {
        m_lines.append(QStringLiteral("cd \"") + normalisedPath(directory) + QLatin1Char('"'));
        m_lastDirectory = directory;
    }
    QString program = arguments.first();
    for (const char* builtin : {"cp", "xmlcp", "mkhdr", "chmod", "rm"}) {
        if (program == QLatin1String(builtin))
            program = rezovoDir() + QStringLiteral("/bin/") + program;
    }
    // Each recipe line runs in a shell of its own, started where make runs:
    // it changes to the command's directory itself.
    QString line;
    if (m_makefileForm) {
        appendListFileRecipes(directory, arguments, m_lines);
        line = QStringLiteral("\tcd ") + recipePathWord(normalisedPath(directory)) + QStringLiteral(" && ");
    }
    if (!m_makefileForm)
        program = normalisedPath(program);
    // A "#" would start a shell comment where a word begins; quoted it is plain.
    const auto needsQuotes = [this](const QString& word) {
        return word.contains(QLatin1Char(' ')) || (m_makefileForm && word.contains(QLatin1Char('#')));
    };
    line += needsQuotes(program) ? QLatin1Char('"') + program + QLatin1Char('"') : program;
    for (int i = 1; i < arguments.size(); ++i) {
        QString word = arguments[i];
        if (m_makefileForm)
            word.replace(QLatin1Char('$'), QStringLiteral("$$"));
        line += needsQuotes(arguments[i]) ? QStringLiteral(" \"") + word + QLatin1Char('"') : QLatin1Char(' ') + word;
    }
    m_lines.append(line);
}

void ExportBuilder::startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile)
{
    runCommand(directory, arguments, outputFile);
}

void ExportBuilder::error(const QString& text)
{
    m_lines.append(QStringLiteral("ERROR occurred ") + text);
}
