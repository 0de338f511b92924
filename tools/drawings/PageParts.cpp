// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drawings/PageParts.h"

#include <cmath>
#include <cstring>

namespace {

// Gray values of 128 or more count as white, the same threshold the season drawings use when they
// turn the painted page into bits.
bool White(const QImage &page, int x, int y)
{
    return qGray(page.pixel(x, y)) >= 128;
}

// The page's white areas, joined through the sides of pixels as the fill
// spreads.
struct WhiteAreas {
    // label holds one entry for each pixel, row by row at this width. inView counts each area's
    // pixels inside View(), and firstInView is the area's topmost, then leftmost, pixel there, or
    // (-1, -1) if it has none.
    int width = 0;
    std::vector<int> label; // -1 on ink
    std::vector<int> inView;
    std::vector<QPoint> firstInView;

    int At(QPoint p) const { return label[static_cast<size_t>(p.y() * width + p.x())]; }
};

// Flood-fills the white pixels through their four sides, using an explicit stack. Areas are
// numbered in the order their first pixel is met, scanning rows from the top. A pixel is labelled
// when it is pushed, so no pixel is pushed twice.
WhiteAreas Label(const QImage &page)
{
    WhiteAreas a;
    const int w = page.width(), h = page.height();
    const QRect view = PageParts::View();
    a.width = w;
    a.label.assign(static_cast<size_t>(w * h), -1);
    std::vector<QPoint> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!White(page, x, y) || a.At({x, y}) >= 0)
                continue;
            const int id = static_cast<int>(a.inView.size());
            a.inView.push_back(0);
            a.firstInView.push_back({-1, -1});
            a.label[static_cast<size_t>(y * w + x)] = id;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                if (view.contains(p)) {
                    ++a.inView[static_cast<size_t>(id)];
                    QPoint &first = a.firstInView[static_cast<size_t>(id)];
                    // A negative x means no pixel in view has been seen yet; after that, a pixel
                    // replaces the one kept only if it lies higher, or on the same row further
                    // left.
                    if (first.x() < 0 || p.y() < first.y() || (p.y() == first.y() && p.x() < first.x()))
                        first = p;
                }
                for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint n = p + step;
                    if (!page.rect().contains(n) || !White(page, n.x(), n.y()) || a.At(n) >= 0)
                        continue;
                    a.label[static_cast<size_t>(n.y() * w + n.x())] = id;
                    stack.push_back(n);
                }
            }
        }
    return a;
}

QString Describe(const PageParts::Part &part)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(part.kind)).arg(part.number);
}

} // namespace

// Counters are kept for each kind in order of first use. The first Begin of a kind returns 1, and
// each later Begin returns the next number.
int PageParts::Begin(const char *kind)
{
    for (auto &[name, count] : counters_)
        if (name == kind)
            return ++count;
    counters_.push_back({QByteArray(kind), 1});
    return 1;
}

void PageParts::Add(const char *kind, const char *scene, QPointF inside)
{
    // Uses the kind's current number without advancing it, so every Add after one Begin shares
    // that number. A kind never begun gets 0. seeds_ stays parallel to parts_, one seed for each
    // part.
    int number = 0;
    for (const auto &[name, count] : counters_)
        if (name == kind)
            number = count;
    parts_.push_back({QByteArray(kind), QByteArray(scene), number, {}});
    seeds_.push_back(inside);
}

void PageParts::AddPart(const char *kind, const char *scene, QPointF inside)
{
    Begin(kind);
    Add(kind, scene, inside);
}

// Walks the parts in the order they were added and takes the white area under each seed, refusing
// ink under a seed inside the view and any second part in an area. It then turns each unowned area
// in view into a speck, or refuses it if it is large.
bool PageParts::Finish(const QImage &page, QString *why)
{
    const WhiteAreas areas = Label(page);
    const QRect view = View();
    std::vector<int> owner(areas.inView.size(), -1);
    std::vector<Part> named;
    for (size_t i = 0; i < parts_.size(); ++i) {
        Part part = parts_[i];
        // The seed is rounded to the nearest pixel before it is looked up.
        const QPoint seed(static_cast<int>(std::lround(seeds_[i].x())), static_cast<int>(std::lround(seeds_[i].y())));
        const bool onInk = !page.rect().contains(seed) || !White(page, seed.x(), seed.y());
        if (onInk && !view.contains(seed))
            continue; // hidden under the frame; whatever of it shows is left to the checks below
        if (onInk) {
            *why = QStringLiteral("%1 lies on ink at %2,%3").arg(Describe(part)).arg(seed.x()).arg(seed.y());
            return false;
        }
        const int area = areas.At(seed);
        // An area with no pixel in view is dropped, along with its part.
        if (areas.inView[static_cast<size_t>(area)] == 0)
            continue; // wholly under the bars: nothing to name
        if (owner[static_cast<size_t>(area)] >= 0) {
            *why = QStringLiteral("%1 and %2 share the area at %3,%4")
                       .arg(Describe(named[static_cast<size_t>(owner[static_cast<size_t>(area)])]), Describe(part))
                       .arg(seed.x())
                       .arg(seed.y());
            return false;
        }
        owner[static_cast<size_t>(area)] = static_cast<int>(named.size());
        // A seed outside the view is replaced by the area's first pixel in view, so every point
        // written lies in the window.
        part.point = view.contains(seed) ? seed : areas.firstInView[static_cast<size_t>(area)];
        named.push_back(part);
    }
    // Parts named from seeds take the indices below drawn. Specks are appended after them, and the
    // neighbour search below skips them.
    const size_t drawn = named.size();
    int specks = 0;
    for (size_t area = 0; area < owner.size(); ++area) {
        const int inView = areas.inView[area];
        if (inView == 0 || owner[area] >= 0)
            continue;
        const QPoint first = areas.firstInView[area];
        if (inView >= LargeArea) {
            *why = QStringLiteral("the area of %1 pixels at %2,%3 is no part").arg(inView).arg(first.x()).arg(first.y());
            return false;
        }
        // A speck is caught in a line, and belongs with the nearest part
        // drawn with one: a blossom, the tree, the sun. The open sky has no
        // line of its own.
        QByteArray scene = "sky";
        // Searches square rings of Chebyshev radius 1 to 39 around the speck's first pixel. The
        // first pixel found whose area belongs to a seeded part other than sky gives the scene. If
        // none is found, the scene stays "sky".
        for (int r = 1; r < 40; ++r) {
            bool found = false;
            for (int dy = -r; dy <= r && !found; ++dy)
                for (int dx = -r; dx <= r && !found; ++dx) {
                    const QPoint p = first + QPoint(dx, dy);
                    // Only the ring's border is tested here; the inner squares were covered by the
                    // smaller radii.
                    if (std::max(std::abs(dx), std::abs(dy)) != r || !page.rect().contains(p))
                        continue;
                    const int near = areas.At(p);
                    if (near < 0 || owner[static_cast<size_t>(near)] < 0 ||
                        static_cast<size_t>(owner[static_cast<size_t>(near)]) >= drawn ||
                        named[static_cast<size_t>(owner[static_cast<size_t>(near)])].kind == "sky")
                        continue;
                    scene = named[static_cast<size_t>(owner[static_cast<size_t>(near)])].scene;
                    found = true;
                }
            if (found)
                break;
        }
        owner[area] = static_cast<int>(named.size());
        // Specks are numbered 1, 2, ... in area order, and their point is the area's first pixel
        // in view.
        named.push_back({"speck", scene, ++specks, first});
    }
    // After this, parts_ holds only the named parts and specks, and seeds_ is empty; counters_
    // keeps its counts.
    parts_ = std::move(named);
    seeds_.clear();
    return true;
}

// The picture name is converted to Latin-1. Each part follows as "kind scene number x y", with x
// and y the pixel chosen by Finish.
QByteArray PageParts::Encode(const QString &pictureName) const
{
    QByteArray text = "# SPDX-License-Identifier: GPL-3.0-or-later\n"
                      "# The parts of " +
                      pictureName.toLatin1() +
                      ", written by tools/drawings: each white area the colouring\n"
                      "# window shows, one a line: kind, scene, number, and a pixel of it.\n";
    for (const Part &p : parts_)
        text += p.kind + ' ' + p.scene + ' ' + QByteArray::number(p.number) + ' ' + QByteArray::number(p.point.x()) +
                ' ' + QByteArray::number(p.point.y()) + '\n';
    return text;
}
