#pragma once

// PropertyEditorDelegate: edits its own copy of an option value from a
// context-menu entry; the copy stores an accepted edit through the project
// system. Lives as long as its parent, the explorer window.

#include <QObject>

class PropertyValue;

class PropertyEditorDelegate : public QObject {
    Q_OBJECT
public:
    PropertyEditorDelegate(QObject* parent, const PropertyValue* value);
    ~PropertyEditorDelegate() override;

    PropertyValue* value() const { return m_value; }

public slots:
    void editProperty();

private:
    PropertyValue* m_value;
};
