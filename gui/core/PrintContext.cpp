/*
 * Works out the printable area of a page in millimetres and in device pixels. setPaper takes the
 * sheet from the table and setDevice records the device; setAreas needs both and applies the
 * margins. Both rectangles have their axes swapped, so top and bottom margins bound x, and left
 * and right margins bound y.
 */
#include "PrintContext.h"

#include <QPaintDevice>

#include <algorithm>
#include <limits>

namespace {

const short paperTableMM[][2] = {
    {210, 297}, {176, 250}, {215, 279}, {215, 355}, {190, 254}, {841, 1189}, {594, 841},   {420, 594},
    {297, 420}, {148, 210}, {105, 148}, {74, 105},  {52, 74},   {37, 52},    {1000, 1414}, {707, 1000},
    {31, 44},   {500, 707}, {353, 500}, {250, 353}, {125, 176}, {88, 125},   {62, 88},     {44, 62},
    {163, 229}, {105, 241}, {110, 220}, {210, 330}, {432, 279}, {279, 432},
};

// dpi * millimetres / 25.4, truncated towards zero and kept in the int range.
int printPixels(long long dpi, long long millimetres)
{
    const double pixels = static_cast<double>(dpi * millimetres) / 25.4;
    // A quarter of the int range leaves room for sums such as top + height - 1 in setAreas.
    const double high = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp(pixels, -high, high));
}

} // namespace

QSize paperSizeMM(int pageSize)
{
    if (pageSize < 0 || pageSize >= static_cast<int>(sizeof paperTableMM / sizeof paperTableMM[0]))
        return QSize();
    return QSize(paperTableMM[pageSize][0], paperTableMM[pageSize][1]);
}

bool PrintContext::setPaper(int pageSize, int orientation)
{
    const QSize size = paperSizeMM(pageSize);
    if (!size.isValid())
        return false;
    // Page size 0 with orientation 1 gives 297 by 210.
    paperWidth = orientation == 1 ? size.height() : size.width();
    paperHeight = orientation == 1 ? size.width() : size.height();
    return true;
}

void PrintContext::setDevice(QPaintDevice* device)
{
    // The context owns the cell, not the device: replacing or destroying the cell leaves the
    // device alone.
    deviceCell = std::make_unique<QPaintDevice*>(device);
}

bool PrintContext::setAreas(int leftMargin, int topMargin, int rightMargin, int bottomMargin)
{
    // Margins come from settings: keep them where the arithmetic stays in range.
    for (int* margin : {&leftMargin, &topMargin, &rightMargin, &bottomMargin})
        *margin = std::clamp(*margin, 0, 1 << 20);
    QPaintDevice* paintDevice = device();
    if (!paintDevice || paperWidth <= 0 || paperHeight <= 0)
        return false;
    // QRect's corner points are inclusive, hence the - 1. Sheet 210 by 297 with margins of 10
    // gives x 10 to 286 and y 10 to 199.
    mmRect = QRect(QPoint(topMargin, leftMargin), QPoint(paperHeight - 1 - bottomMargin, paperWidth - 1 - rightMargin));
    const int dpiX = paintDevice->logicalDpiX();
    const int dpiY = paintDevice->logicalDpiY();
    const int left = printPixels(dpiX, leftMargin);
    const int top = printPixels(dpiY, topMargin);
    // Converts the remaining millimetres in one step: 210 - 20 = 190 mm at 300 dpi is 2244 pixels,
    // so with left at 118, y runs from 118 to 2361.
    const int width = printPixels(dpiX, static_cast<long long>(paperWidth) - leftMargin - rightMargin);
    const int height = printPixels(dpiY, static_cast<long long>(paperHeight) - topMargin - bottomMargin);
    deviceRect = QRect(QPoint(top, left), QPoint(top + height - 1, left + width - 1));
    return true;
}
