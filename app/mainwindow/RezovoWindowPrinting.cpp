// Page setup, print preview and printing of the view the user is looking
// at: a web view prints itself, every other printable view implements
// PrintInterface and is driven page by page.

#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "gui/core/PrintContext.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/WindowGroup.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

#include <memory>

namespace {

// The order here is left, right, top, bottom, while QMarginsF and setAreas are given left, top,
// right, bottom. That is why the indexes appear as 0, 2, 1, 3 at those calls.
const char* const kMarginKeys[4] = {"Environment/Printing/Left Margin", "Environment/Printing/Right Margin",
                                    "Environment/Printing/Top Margin", "Environment/Printing/Bottom Margin"};
const char* const kOrientationKey = "Environment/Printing/Orientation";
const char* const kPageSizeKey = "Environment/Printing/Page Size";

int intSetting(const char* key, int fallback)
{
    EnvironmentPropertyValue* value = windowSetting(QString::fromLatin1(key));
    return value ? value->intValue() : fallback;
}

void storeIntSetting(const char* key, int number)
{
    // Storing to a setting that does not exist is silently skipped.
    if (EnvironmentPropertyValue* value = windowSetting(QString::fromLatin1(key)))
        value->setValue(number);
}

// The settings' page size as a toolkit id: the first thirty values are
// QPrinter's page sizes, which QPageSize numbers alike.
QPageSize settingsPageSize()
{
    const int size = intSetting(kPageSizeKey, 0);
    // The range is checked before the cast, so a negative value or one of 30 and above becomes A4
    // instead of an invalid id.
    return QPageSize(size >= 0 && size < 30 ? static_cast<QPageSize::PageSizeId>(size) : QPageSize::A4);
}

QPageLayout::Orientation settingsOrientation()
{
    // 1 means landscape and any other value portrait; pageSetup writes back just 1 or 0.
    return intSetting(kOrientationKey, 0) == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Margins are not set here. For views that print page by page, printPages gives them to the
// context instead.
void applyPageSettings(QPrinter& printer)
{
    printer.setPageSize(settingsPageSize());
    printer.setPageOrientation(settingsOrientation());
}

// The web view or print interface the focus is in, else the print interface
// shown by the focused window group.
QWidget* printTarget(PrintInterface** printable)
{
    *printable = nullptr;
    // The result has three forms: null when there is nothing to print, a widget with *printable
    // set, or a widget with *printable null, which means a web view. Both callers branch on this.
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        // The class is checked by name, so this code needs no header from the web module.
        if (widget->inherits("QWebView"))
            return widget;
        if (auto* target = dynamic_cast<PrintInterface*>(widget)) {
            *printable = target;
            return widget;
        }
    }
    // Reached when neither the focused widget nor any of its parents can print, for example with
    // the focus on another part of the group.
    if (WindowGroup* group = WindowGroup::groupOf(focus)) {
        QWidget* shown = group->currentWindow();
        if (auto* target = dynamic_cast<PrintInterface*>(shown)) {
            *printable = target;
            return shown;
        }
    }
    return nullptr;
}

// Lays the interface's pages out on the printer between beginPrint and
// endPrint; reports progress through the callback.
template <typename Report> void printPages(PrintInterface* printable, QPrinter* printer, Report report)
{
    // The context and the painter live on the stack, so the interface may use them only until this
    // function returns. printPage receives just a page number, which means the view has to keep
    // what it needs from the earlier calls.
    PrintContext context;
    context.setPaper(intSetting(kPageSizeKey, 0), intSetting(kOrientationKey, 0));
    context.printInterface = printable;
    QPainter painter(printer);
    context.painter = &painter;
    printable->beginPrint(&context);
    context.setDevice(printer);
    context.setAreas(intSetting(kMarginKeys[0], 0), intSetting(kMarginKeys[2], 0), intSetting(kMarginKeys[1], 0),
                     intSetting(kMarginKeys[3], 0));
    printable->paginate(&context);
    report(QStringLiteral("Printing..."));
    // pageCount is read after paginate, which is the step that divides the content into pages.
    for (int page = 0; page < printable->pageCount(); ++page) {
        report(QStringLiteral("Printing (page %1)...").arg(page + 1));
        // Saving and restoring around each page keeps the translation from adding up; without it
        // the second page would be shifted twice.
        painter.save();
        painter.translate(context.deviceRect.top(), context.deviceRect.left());
        printable->printPage(page);
        painter.setPen(Qt::black);
        // A new page is started between pages and not after the last one, which would eject an
        // empty sheet. Three pages need two calls.
        if (page < printable->pageCount() - 1)
            printer->newPage();
        painter.restore();
    }
    // Painting is finished before endPrint, so the view does not release its data while the
    // painter is still active.
    painter.end();
    // Views that prepare in beginPrint clean up here.
    printable->endPrint();
    report(QStringLiteral("Printed"));
}

// When null, print() falls back to runPrintDialog, which takes the same arguments and also returns
// whether to go on.
RezovoWindow::PrintSetup printSetup = nullptr;

bool runPrintDialog(QPrinter* printer, QWidget* parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void RezovoWindow::pageSetup()
{
    // This printer only carries the settings into the dialog and the choices back out; nothing is
    // printed on it.
    QPrinter printer;
    QPageLayout layout(settingsPageSize(), settingsOrientation(),
                       QMarginsF(intSetting(kMarginKeys[0], 0), intSetting(kMarginKeys[2], 0),
                                 intSetting(kMarginKeys[1], 0), intSetting(kMarginKeys[3], 0)),
                       QPageLayout::Millimeter);
    printer.setPageLayout(layout);
    QPageSetupDialog dialog(&printer, this);
    dialog.resize(0, 0);
    QCoreApplication::processEvents();
    // Cancelling returns before the first store, so the settings are either all updated or all
    // left alone.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QPageLayout chosen = printer.pageLayout();
    // Asked for in millimetres, the unit the settings are kept in, whatever unit the dialog used.
    // They are stored as whole numbers, so 12.7 becomes 13.
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    storeIntSetting(kMarginKeys[0], qRound(margins.left()));
    storeIntSetting(kMarginKeys[1], qRound(margins.right()));
    storeIntSetting(kMarginKeys[2], qRound(margins.top()));
    storeIntSetting(kMarginKeys[3], qRound(margins.bottom()));
    storeIntSetting(kOrientationKey, chosen.orientation() == QPageLayout::Landscape ? 1 : 0);
    const QPageSize::PageSizeId id = chosen.pageSize().id();
    // Ids from 30 up cannot be kept in this setting and are stored as 0.
    storeIntSetting(kPageSizeKey, id < 30 ? static_cast<int>(id) : 0);
}

void RezovoWindow::printPreview()
{
    PrintInterface* printable = nullptr;
    QWidget* target = printTarget(&printable);
    if (!target)
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    applyPageSettings(printer);
    QPrintPreviewDialog dialog(&printer, this);
    if (!printable) {
        dialog.setWindowTitle(QStringLiteral("Print Preview: ") + target->property("url").toUrl().fileName());
        // The web view is known only as a QWidget, so its print slot is called by name. Using the
        // view as context object ends the connection if it is destroyed.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, target,
                [target](QPrinter* device) { QMetaObject::invokeMethod(target, "print", Q_ARG(QPrinter*, device)); });
        if (dialog.exec() == QDialog::Accepted)
            QMetaObject::invokeMethod(target, "print", Q_ARG(QPrinter*, &printer));
        return;
    }
    // The preview can ask for painting more than once, for instance after a change of page format.
    // Each request runs the whole sequence from beginPrint to endPrint, so a view must be able to
    // repeat it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [printable](QPrinter* device) { printPages(printable, device, [](const QString&) {}); });
    dialog.exec();
}

void RezovoWindow::print()
{
    PrintInterface* printable = nullptr;
    QWidget* target = printTarget(&printable);
    if (!target)
        return;
    if (!printable) {
        QPrinter printer(QPrinter::ScreenResolution);
        applyPageSettings(printer);
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            QMetaObject::invokeMethod(target, "print", Q_ARG(QPrinter*, &printer));
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With the full page, the painter's origin is the corner of the paper and not of the printable
    // area. The margins then come from the context alone.
    printer->setFullPage(true);
    applyPageSettings(*printer);
    // An installed print setup replaces the dialog. If either returns false, the job is dropped
    // before a painter is opened.
    if (!(printSetup ? printSetup(printer.get(), this) : runPrintDialog(printer.get(), this)))
        return;
    printPages(printable, printer.get(), [this](const QString& text) { emit message(text); });
}

void RezovoWindow::setPrintSetup(PrintSetup setup)
{
    printSetup = setup;
}
