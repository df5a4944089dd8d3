// helpcompile CONTENTS.xml: writes the compiled contents file of a help
// contents file beside it. The contents file holds one root topic with nested
// topics (<contents><topic title="..." url="..." quicklink="...">...</topic>
// </contents>), URLs relative to the file's folder. Topics are numbered in
// document order from 1; the words of each page's visible text are counted
// for the first topic that names the page.

#include "HtmlText.h"

#include "help/CompiledContents.h"
#include "help/HelpTokeniser.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTextCodec>
#include <QUrl>

#include <cstdio>

namespace {

struct Compiler {
    QDir folder;
    qint32 nextPage = 1;
    QSet<QString> pagesSeen;
    QList<QPair<QString, QString>> quickLinks;
    // Lower-cased word to its pages, in page order.
    QMap<QString, QList<CompiledIndexEntry>> words;

    void countPage(const QString& url, qint32 page)
    {
        QString relative = url;
        const int hash = relative.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            relative.truncate(hash);
        if (relative.isEmpty() || QUrl(relative).scheme().size() > 1)
            return;
        const QString path = QDir::cleanPath(folder.absoluteFilePath(relative));
        if (pagesSeen.contains(path))
            return;
        pagesSeen.insert(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        QTextCodec* codec = QTextCodec::codecForHtml(bytes, QTextCodec::codecForName("UTF-8"));
        QHash<QString, qint32> counts;
        for (const QString& piece : htmlTextPieces(codec->toUnicode(bytes)))
            for (const QString& word : tokeniseSearchText(piece))
                ++counts[word.toLower()];
        for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
            words[it.key()].append(qMakePair(page, it.value()));
    }

    CompiledTopic topic(const QDomElement& element)
    {
        CompiledTopic result;
        result.title = element.attribute(QStringLiteral("title"));
        result.url = element.attribute(QStringLiteral("url"));
        result.pageNumber = nextPage++;
        if (element.hasAttribute(QStringLiteral("quicklink")))
            quickLinks.append(qMakePair(element.attribute(QStringLiteral("quicklink")), result.url));
        countPage(result.url, result.pageNumber);
        for (QDomElement child = element.firstChildElement(QStringLiteral("topic")); !child.isNull();
             child = child.nextSiblingElement(QStringLiteral("topic")))
            result.children.append(topic(child));
        return result;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        fprintf(stderr, "usage: helpcompile CONTENTS.xml\n");
        return 2;
    }
    const QString contentsPath = arguments.at(1);
    QFile file(contentsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fprintf(stderr, "helpcompile: cannot read %s\n", qPrintable(contentsPath));
        return 1;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(&file, &message, &line)) {
        fprintf(stderr, "helpcompile: %s:%d: %s\n", qPrintable(contentsPath), line, qPrintable(message));
        return 1;
    }
    const QDomElement root = document.documentElement().firstChildElement(QStringLiteral("topic"));
    if (document.documentElement().tagName() != QLatin1String("contents") || root.isNull()) {
        fprintf(stderr, "helpcompile: %s: no <contents> with a root <topic>\n", qPrintable(contentsPath));
        return 1;
    }
    Compiler compiler;
    compiler.folder = QFileInfo(contentsPath).absoluteDir();
    const CompiledTopic tree = compiler.topic(root);
    const QString outputPath = compiledContentsPath(contentsPath);
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) ||
        output.write(writeCompiledContents(compiler.quickLinks, tree, compiler.words)) < 0 || !output.commit()) {
        fprintf(stderr, "helpcompile: cannot write %s\n", qPrintable(outputPath));
        return 1;
    }
    return 0;
}
