#pragma once

// RezovoSplitter: the splitter of the environment's windows. It keeps its
// pane sizes in an environment setting and hides itself when none of its
// panes is visible. A plain splitter restores its sizes when shown and saves
// them when destroyed; a perspective splitter is given default proportions
// and the main window saves and restores it once per perspective.

#include <QList>
#include <QMap>
#include <QSplitter>

class EnvironmentPropertyValue;
class PropertyClass;

class RezovoSplitter : public QSplitter {
    Q_OBJECT
public:
    // The plain kind.
    RezovoSplitter(Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);
    // The perspective kind, with one proportion per pane.
    RezovoSplitter(const QList<float>& proportions, Qt::Orientation orientation, QWidget* parent = nullptr,
                   const char* name = nullptr);
    ~RezovoSplitter() override;

    void setPerspectiveSpecific(bool specific) { perspectiveSpecific = specific; }
    bool isPerspectiveSpecific() const { return perspectiveSpecific; }
    const QList<float>& defaultProportions() const { return proportions; }

    // The sizes setting of the sub-key, made on first use under
    // "Environment/<owner>/Splitters/<name>[/<sub-key>]".
    EnvironmentPropertyValue* sizesSetting(const QString& subKey);
    // The settings key an entry of the sub-key is made under now.
    QString settingsKey(const QString& subKey) const;
    void saveSizes(const QString& subKey);
    // The stored sizes, else the default proportions of the current length.
    void restoreSizes(const QString& subKey);

signals:
    void allWidgetsHidden();

protected:
    bool event(QEvent* event) override;

private:
    struct SizesEntry {
        PropertyClass* propertyClass;
        EnvironmentPropertyValue* value;
    };

    bool perspectiveSpecific;
    QList<float> proportions;
    QMap<QString, SizesEntry> settings;
};
