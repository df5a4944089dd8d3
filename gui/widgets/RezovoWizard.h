#pragma once

// RezovoWizard: the multi-page dialog. A stack of pages in the main frame, a
// back arrow and the page title in the header, and Back, Next, Finish and
// Cancel below; Next and Back skip pages that are not appropriate, and each
// page's flags decide which buttons show and are enabled.

#include "RezovoDialog.h"

#include <QStringList>

class QBoxLayout;
class QLabel;
class QToolButton;
class Q3Accel;
class Q3WidgetStack;

class RezovoWizardPrivate {
public:
    struct Page {
        QWidget* widget = nullptr;
        // The widget as an object, for telling its removal while it is
        // being destroyed.
        const QObject* object = nullptr;
        QString title;
        bool backEnabled = false;
        bool nextEnabled = false;
        bool finishEnabled = false;
        bool appropriate = true;
    };

    ~RezovoWizardPrivate() { qDeleteAll(pages); }

    Page* current = nullptr;
    Q3WidgetStack* stack = nullptr;
    QList<Page*> pages;
    QLabel* titleLabel = nullptr;
    QToolButton* headerBack = nullptr;
    QPushButton* backButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* finishButton = nullptr;
    QPushButton* cancelButton = nullptr;
    Q3Accel* accel = nullptr;
    int backAccelId = -1;
    int nextAccelId = -1;
    QBoxLayout* headerRow = nullptr;
};

class RezovoWizard : public RezovoDialog {
    Q_OBJECT
public:
    explicit RezovoWizard(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                          const char* geometryName = nullptr, QSize defaultSize = QSize(), unsigned flags = 0);
    ~RezovoWizard() override;

    virtual void addPage(QWidget* widget, const QString& title);
    virtual void insertPage(QWidget* widget, const QString& title, int index);
    virtual void removePage(QWidget* widget);
    virtual void showPage(QWidget* widget);
    virtual bool appropriate(QWidget* widget) const;
    virtual void setAppropriate(QWidget* widget, bool appropriate);

    // The page widget at index; null outside the list.
    QWidget* page(int index) const;
    int pageCount() const { return int(d->pages.size()); }
    RezovoWizardPrivate::Page* currentPage() const { return d->current; }
    QWidget* visibleWidget() const;
    QStringList pageTitles() const;
    // Renames the page; the title label follows at once when it is shown.
    void setPageTitle(QWidget* widget, const QString& title);
    // Appends a widget to the header row with stretch 0.
    void addHeaderWidget(QWidget* widget);

    QPushButton* backButton() const { return d->backButton; }
    QPushButton* nextButton() const { return d->nextButton; }
    QPushButton* finishButton() const { return d->finishButton; }
    QPushButton* cancelButton() const { return d->cancelButton; }
    QToolButton* headerBackButton() const { return d->headerBack; }
    QLabel* titleLabel() const { return d->titleLabel; }
    Q3Accel* arrowAccel() const { return d->accel; }
    int backAccelId() const { return d->backAccelId; }
    int nextAccelId() const { return d->nextAccelId; }

public slots:
    virtual void setBackEnabled(QWidget* widget, bool enabled);
    virtual void setNextEnabled(QWidget* widget, bool enabled);
    virtual void setFinishEnabled(QWidget* widget, bool enabled);
    virtual void setFinish(QWidget* widget, bool finish);
    virtual void back();
    virtual void next();

public:
    virtual void updateButtons();
    virtual void updateState();

signals:
    void selected(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateTitle();

private:
    RezovoWizardPrivate::Page* findPage(QWidget* widget) const;
    int indexOf(QWidget* widget) const;
    bool earlierAppropriate(int index) const;
    void setBackState(bool enabled);

    RezovoWizardPrivate* d;
};
