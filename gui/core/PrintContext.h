#pragma once

// The record that the main window and the print preview fill and hand to the
// PrintInterface of the view being printed.

#include <QRect>
#include <QSize>

#include <memory>

class PrintInterface;
class QPaintDevice;
class QPainter;

// Width and height in millimetres of a QPrinter::PageSize value of the first
// thirty (A4 ... Tabloid); an invalid size for any other value.
QSize paperSizeMM(int pageSize);

struct PrintContext {
    int version = 1;
    // Paper size in millimetres in the chosen orientation.
    int paperWidth = 0;
    int paperHeight = 0;
    QPainter* painter = nullptr;
    // The cell that holds the paint device; null until setDevice.
    std::unique_ptr<QPaintDevice*> deviceCell;
    PrintInterface* printInterface = nullptr;
    // The printable area, x running down the page and y across it: in
    // millimetres, and in device pixels. Null until setAreas.
    QRect mmRect;
    QRect deviceRect;

    // Paper width and height from the table, swapped for landscape
    // (orientation 1). False, changing nothing, for an unknown page size.
    bool setPaper(int pageSize, int orientation);
    void setDevice(QPaintDevice* device);
    QPaintDevice* device() const { return deviceCell ? *deviceCell : nullptr; }
    // Both rectangles from the margins in millimetres and the device's logical
    // resolution; needs setPaper and setDevice first (false otherwise).
    // Margins are taken between 0 and 2^20.
    bool setAreas(int leftMargin, int topMargin, int rightMargin, int bottomMargin);
};
