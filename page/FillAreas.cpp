// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/FillAreas.h"

#include <algorithm>

namespace {

// Pixels x0 to x1 - 1 of one row, all of one colour.
struct ColourRun {
    int x0, x1;
    quint32 colour;
};

int Root(std::vector<int> &parent, int i)
{
    while (parent[static_cast<size_t>(i)] != i) {
        int &up = parent[static_cast<size_t>(i)];
        up = parent[static_cast<size_t>(up)];
        i = up;
    }
    return i;
}

} // namespace

FillAreas::FillAreas(const QImage &image, const QRect &visible)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return;
    visible_ = visible & image.rect();
    if (visible_.isEmpty())
        return;
    const int w = image.width(), h = image.height();

    // A line drawing has few runs of one colour a row, so the areas are
    // joined run to run rather than pixel to pixel.
    std::vector<ColourRun> runs;
    std::vector<int> rowStart(static_cast<size_t>(h) + 1);
    runs.reserve(static_cast<size_t>(h) * 16);
    for (int y = 0; y < h; ++y) {
        rowStart[static_cast<size_t>(y)] = static_cast<int>(runs.size());
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < w;) {
            const quint32 colour = row[x];
            int end = x + 1;
            while (end < w && row[end] == colour)
                ++end;
            runs.push_back({x, end, colour});
            x = end;
        }
    }
    rowStart[static_cast<size_t>(h)] = static_cast<int>(runs.size());

    std::vector<int> parent(runs.size());
    for (size_t i = 0; i < parent.size(); ++i)
        parent[i] = static_cast<int>(i);
    for (int y = 1; y < h; ++y) {
        int a = rowStart[static_cast<size_t>(y) - 1];
        const int aEnd = rowStart[static_cast<size_t>(y)];
        int b = aEnd;
        const int bEnd = rowStart[static_cast<size_t>(y) + 1];
        while (a < aEnd && b < bEnd) {
            const ColourRun &above = runs[static_cast<size_t>(a)];
            const ColourRun &below = runs[static_cast<size_t>(b)];
            if (above.colour == below.colour) {
                const int ra = Root(parent, a), rb = Root(parent, b);
                // The smaller index stays the root: the run met first.
                if (ra != rb)
                    parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
            }
            // Runs of a row tile it, so the one that ends first is done.
            if (above.x1 <= below.x1)
                ++a;
            if (below.x1 <= above.x1)
                ++b;
        }
    }

    // Scanning the window in reading order meets each area first at its
    // first visible pixel. Only pixels in view are ever asked for.
    std::vector<int> number(runs.size(), -1); // by root run
    const int left = visible_.left(), right = visible_.right() + 1, vw = visible_.width();
    label_.resize(static_cast<size_t>(vw) * static_cast<size_t>(visible_.height()));
    runs_.reserve(static_cast<size_t>(rowStart[static_cast<size_t>(visible_.bottom()) + 1] -
                                      rowStart[static_cast<size_t>(visible_.top())]));
    for (int y = visible_.top(); y <= visible_.bottom(); ++y) {
        int *row = label_.data() + static_cast<size_t>(y - visible_.top()) * static_cast<size_t>(vw);
        for (int r = rowStart[static_cast<size_t>(y)]; r < rowStart[static_cast<size_t>(y) + 1]; ++r) {
            const ColourRun &run = runs[static_cast<size_t>(r)];
            const int x0 = std::max(run.x0, left), x1 = std::min(run.x1, right);
            if (x0 >= x1)
                continue;
            int &area = number[static_cast<size_t>(Root(parent, r))];
            if (area < 0) {
                area = Count();
                first_.push_back(QPoint(x0, y));
                colour_.push_back(image.pixel(x0, y));
                visibleSize_.push_back(0);
            }
            visibleSize_[static_cast<size_t>(area)] += x1 - x0;
            std::fill(row + (x0 - left), row + (x1 - left), area);
            // Neighbouring runs of a row differ in colour, so in area too.
            runs_.push_back({y, x0, x1 - x0, area});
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
    return LabelRow(p.y())[p.x() - visible_.left()];
}

const int *FillAreas::LabelRow(int y) const
{
    if (label_.empty() || y < visible_.top() || y > visible_.bottom())
        return nullptr;
    return label_.data() + static_cast<size_t>(y - visible_.top()) * static_cast<size_t>(visible_.width());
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
