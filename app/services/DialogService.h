#pragma once

// DialogService: the project dialogs and wizards: new file and new project,
// the solution's file chooser, go to symbol, the simple properties dialog,
// the project system's own property editors and the edition window's
// property pages. Until they register, no dialog opens.

#include <QString>

class ProjectElement;
class PropertyClass;
class PropertyEditor;
class PropertyValueList;
class QWidget;

class DialogService {
public:
    virtual ~DialogService();

    // Runs the new-file dialog for the target's project; true when a file
    // was made.
    virtual bool newFile(QWidget* parent, ProjectElement* target)
    {
        (void)parent;
        (void)target;
        return false;
    }
    // Runs the new-project wizard (mode 0: no target, 1 and 2); true when a
    // project was made.
    virtual bool newProject(QWidget* parent, ProjectElement* target, int mode)
    {
        (void)parent;
        (void)target;
        (void)mode;
        return false;
    }
    // The modal chooser over a location of the quick-open store.
    virtual void openFromLocation(QWidget* parent, int location)
    {
        (void)parent;
        (void)location;
    }
    virtual void goToSymbol(QWidget* parent, const QString& text)
    {
        (void)parent;
        (void)text;
    }
    // A page dialog over the values, one page per group; the dialog's result.
    virtual int editProperties(QWidget* parent, const QString& title, PropertyValueList* values)
    {
        (void)parent;
        (void)title;
        (void)values;
        return 0;
    }
    // The editor of one of the project system's own options (dependencies,
    // folder filter, dynamic folder), or null.
    virtual PropertyEditor* createPropertyEditor(PropertyClass* option, QWidget* parent)
    {
        (void)option;
        (void)parent;
        return nullptr;
    }
    // Shows an element's property pages (the edition window's).
    virtual void showPropertyPages(ProjectElement* element, const QString& page)
    {
        (void)element;
        (void)page;
    }
    // A modal properties dialog over the values under the title; true when
    // it was accepted. Nothing is shown until a dialog provider registers.
    virtual bool runPropertiesDialog(const QString& title, PropertyValueList* values)
    {
        (void)title;
        (void)values;
        return false;
    }
    // As runPropertiesDialog, with the dialog's window caption given.
    virtual bool runCaptionedPropertiesDialog(const QString& title, const QString& caption, PropertyValueList* values)
    {
        (void)caption;
        return runPropertiesDialog(title, values);
    }
};
