#pragma once

// ProjectItemDrag: what a row dragged inside the explorer carries: one
// private format and an empty payload. The drop side moves the tree's
// current row, so nothing here names the row.

#include <QMimeData>

class Q3ListViewItem;
class QWidget;

class ProjectItemDrag : public QMimeData {
    Q_OBJECT
public:
    static const char* const Format;

    ProjectItemDrag(Q3ListViewItem* item, QWidget* source, const char* name = nullptr);

    // The format for index 0, none for any other.
    const char* format(int index) const;
    bool provides(const char* format) const;
    QByteArray encodedData(const char* format) const;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& format, QVariant::Type type) const override;

private:
    QString m_payload;
};
