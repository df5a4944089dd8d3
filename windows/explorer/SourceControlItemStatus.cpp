/*
 * Builds repository paths from a root, an optional sub-path and a relative path, and joins two
 * status images into one. The pointer form of the join covers a missing left image and otherwise
 * hands over to the reference form, which sizes the canvas and copies both images through one
 * pixel helper.
 */
#include "SourceControlItemStatus.h"

#include <QImage>

QString repositoryPathOf(const QString& repositoryRoot, const QString& subPath, const SourceControlItemStatus& status)
{
    QString path = repositoryRoot;
    if (!subPath.isEmpty())
        path += QLatin1Char('/') + subPath;
    return path + QLatin1Char('/') + status.relativePath;
}

QString branchRelativePathOf(const QString& subPath, const QString& relative)
{
    return subPath.isEmpty() ? relative : subPath + QLatin1Char('/') + relative;
}

namespace {

void copyOpaque(QImage& target, const QImage& source, int x0, int y0)
{
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            const int tx = x0 + x;
            const int ty = y0 + y;
            // Pixels with any transparency are skipped, not blended, and those outside the target
            // are dropped.
            if (qAlpha(pixel) == 255 && tx >= 0 && ty >= 0 && tx < target.width() && ty < target.height())
                target.setPixel(tx, ty, pixel);
        }
}

} // namespace

QPixmap joinStatusImage(const QPixmap& left, const QPixmap& right, int leftMargin, int gap, int rightMargin)
{
    const QImage l = left.toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage r = right.toImage().convertToFormat(QImage::Format_ARGB32);
    const int height = qMax(l.height(), r.height());
    QImage joined(rightMargin + leftMargin + gap + l.width() + r.width(), qMax(height, 1), QImage::Format_ARGB32);
    joined.fill(Qt::transparent);
    // Left rests on the bottom edge, right on the top: with heights 10 and 16, left starts at y =
    // 6.
    copyOpaque(joined, l, leftMargin, height - l.height());
    copyOpaque(joined, r, leftMargin + gap + l.width(), 0);
    return QPixmap::fromImage(joined);
}

QPixmap joinStatusImage(const QPixmap* left, const QPixmap& right, int leftMargin, int gap, int rightMargin)
{
    if (!left)
        return right;
    return joinStatusImage(*left, right, leftMargin, gap, rightMargin);
}
