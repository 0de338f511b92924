// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/FillAreas.h"

FillAreas::FillAreas(const QImage &image, const QRect &visible)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return;
    visible_ = visible & image.rect();
    if (visible_.isEmpty())
        return;
    const int w = image.width(), h = image.height();
    width_ = w;
    label_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
    auto word = [&image](int x, int y) { return reinterpret_cast<const quint32 *>(image.constScanLine(y))[x]; };

    // Scanning the window in reading order meets each area first at its
    // first visible pixel; the area is then labelled whole, hidden parts too.
    std::vector<int> stack;
    for (int y = visible_.top(); y <= visible_.bottom(); ++y) {
        for (int x = visible_.left(); x <= visible_.right(); ++x) {
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (label_[at] >= 0) {
                ++visibleSize_[static_cast<size_t>(label_[at])];
                continue;
            }
            const int area = Count();
            const quint32 colour = word(x, y);
            first_.push_back(QPoint(x, y));
            colour_.push_back(image.pixel(x, y));
            visibleSize_.push_back(1);
            label_[at] = area;
            stack.assign(1, static_cast<int>(at));
            while (!stack.empty()) {
                const int p = stack.back();
                stack.pop_back();
                const int px = p % w, py = p / w;
                auto visit = [&](int nx, int ny) {
                    const size_t n = static_cast<size_t>(ny) * static_cast<size_t>(w) + static_cast<size_t>(nx);
                    if (label_[n] < 0 && word(nx, ny) == colour) {
                        label_[n] = area;
                        stack.push_back(static_cast<int>(n));
                    }
                };
                if (px > 0)
                    visit(px - 1, py);
                if (px + 1 < w)
                    visit(px + 1, py);
                if (py > 0)
                    visit(px, py - 1);
                if (py + 1 < h)
                    visit(px, py + 1);
            }
        }
    }
}

QPoint FillAreas::First(int area) const
{
    return area >= 0 && area < Count() ? first_[static_cast<size_t>(area)] : QPoint(-1, -1);
}

QRgb FillAreas::Colour(int area) const
{
    return area >= 0 && area < Count() ? colour_[static_cast<size_t>(area)] : 0;
}

int FillAreas::VisibleSize(int area) const
{
    return area >= 0 && area < Count() ? visibleSize_[static_cast<size_t>(area)] : 0;
}

int FillAreas::At(QPoint p) const
{
    if (!visible_.contains(p))
        return -1;
    return label_[static_cast<size_t>(p.y()) * static_cast<size_t>(width_) + static_cast<size_t>(p.x())];
}

int FillAreas::Next(QPoint p) const
{
    if (Count() == 0)
        return -1;
    const int area = At(p);
    return area < 0 ? 0 : (area + 1) % Count();
}

int FillAreas::Previous(QPoint p) const
{
    if (Count() == 0)
        return -1;
    const int area = At(p);
    return area < 0 ? Count() - 1 : (area + Count() - 1) % Count();
}

