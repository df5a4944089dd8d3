// helpquery COMPILED "query text" | helpquery COMPILED --toc: loads a compiled
// help contents file and prints the search results in rank order (total, tab,
// title, tab, URL), or the contents tree one item a line, indented by one tab
// per level (title, tab, normalised URL).

#include "help/ContentsListView.h"
#include "help/HelpIndex.h"
#include "help/HelpTokeniser.h"

#include <QApplication>

#include <cstdio>

namespace {

void printTree(Q3ListViewItem* item, int depth)
{
    for (; item; item = item->nextSibling()) {
        auto* topic = dynamic_cast<ContentsListViewItem*>(item);
        printf("%s%s\t%s\n", QString(depth, QLatin1Char('\t')).toUtf8().constData(), item->text(0).toUtf8().constData(),
               (topic ? topic->url() : item->text(1)).toUtf8().constData());
        printTree(item->firstChild(), depth + 1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        fprintf(stderr, "usage: helpquery COMPILED \"query text\" | helpquery COMPILED --toc\n");
        return 2;
    }
    ContentsListView contents;
    HelpIndexList index;
    if (!loadCompiledContentsFile(arguments.at(1), &contents, &index, nullptr, nullptr) && !contents.firstChild()) {
        fprintf(stderr, "helpquery: cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    if (arguments.at(2) == QLatin1String("--toc")) {
        printTree(contents.firstChild(), 0);
        return 0;
    }
    for (const HelpSearchResult& result : searchHelpIndex(index, &contents, tokeniseSearchText(arguments.at(2))))
        printf("%u\t%s\t%s\n", result.total, result.title.toUtf8().constData(), result.url.toUtf8().constData());
    return 0;
}
