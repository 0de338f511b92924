// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drawings/SeasonDrawings.h"

#include "tools/drawings/PageParts.h"
#include "tools/imagewriters/BmpWriter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Drawings {
namespace {

// Season numbers index Targets and the file-name tables, and PageOf chooses the page by them.
constexpr int Spring = 0, Summer = 1, Autumn = 2, Winter = 3;

// ---------------------------------------------------------------- pixels

struct Bits {
    int w = 0, h = 0;
    // One byte for each pixel, row by row, as laid out by Index.
    std::vector<std::uint8_t> px; // 1 black, 0 white

    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // A pixel off the page reads as white, so neighbour tests at the edges see white there.
    bool Black(int x, int y) const { return In(x, y) && px[Index(x, y)] != 0; }
    // Writes off the page are ignored, so stamps may hang over any edge.
    void Set(int x, int y, bool black)
    {
        if (In(x, y))
            px[Index(x, y)] = black ? 1 : 0;
    }
    // Computed in size_t, so large pages cannot overflow int.
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }
};

struct Labels {
    // Indexed like Bits::px; a pixel of the value being labelled gets its area's number.
    std::vector<int> id; // -1 where the pixel has the other colour
    std::vector<int> size;
};

// Flood-fills the pixels of one value (0 white, 1 black) through their sides, or also through
// their corners when `corners` is set. Labels are numbered in scan order, and size[label] is that
// label's pixel count. A pixel is labelled when it is pushed, so each pixel is counted once.
Labels Label(const Bits &b, std::uint8_t value, bool corners)
{
    Labels l;
    l.id.assign(b.px.size(), -1);
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            if (b.px[b.Index(x, y)] != value || l.id[b.Index(x, y)] >= 0)
                continue;
            const int label = static_cast<int>(l.size.size());
            int count = 0;
            l.id[b.Index(x, y)] = label;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++count;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Skips the pixel itself and, unless corners count, the four diagonal
                        // neighbours.
                        if ((dx == 0 && dy == 0) || (!corners && dx != 0 && dy != 0))
                            continue;
                        const int nx = cx + dx, ny = cy + dy;
                        if (!b.In(nx, ny) || b.px[b.Index(nx, ny)] != value || l.id[b.Index(nx, ny)] >= 0)
                            continue;
                        l.id[b.Index(nx, ny)] = label;
                        stack.push_back({nx, ny});
                    }
                }
            }
            l.size.push_back(count);
        }
    }
    return l;
}

// Shares PageParts::LargeArea's value of 20, so a white area Measure counts as large has the size
// PageParts treats as a part to colour.
constexpr int LargeArea = 20;

// white4 and white8 count white areas joined by sides and by corners; large counts the side-joined
// areas of LargeArea pixels or more; black4 and black8 count black shapes the same two ways. The
// defaulted == compares all five.
struct Counts {
    int white4 = 0, white8 = 0, large = 0, black4 = 0, black8 = 0;
    bool operator==(const Counts &) const = default;
};

// Runs four full labellings of the page. Finisher calls it before and after each try, so every try
// costs a pass over every pixel.
Counts Measure(const Bits &b)
{
    Counts c;
    const Labels w4 = Label(b, 0, false);
    c.white4 = static_cast<int>(w4.size.size());
    c.large = static_cast<int>(std::count_if(w4.size.begin(), w4.size.end(), [](int s) { return s >= LargeArea; }));
    c.white8 = static_cast<int>(Label(b, 0, true).size.size());
    c.black4 = static_cast<int>(Label(b, 1, false).size.size());
    c.black8 = static_cast<int>(Label(b, 1, true).size.size());
    return c;
}

// Targets of the finished pages: white areas by side and by corner
// neighbours, those of 20 pixels or more, black shapes by side and corner.
constexpr std::array<Counts, 4> Targets = {{
    {114, 94, 86, 27, 21},
    {36, 30, 26, 8, 8},
    {32, 26, 23, 12, 12},
    {45, 14, 38, 479, 31},
}};

// ---------------------------------------------------------- pixel shapes

bool InEllipse(double cx, double cy, double a, double b, double angle, int x, int y)
{
    // A semi-axis of zero or less holds no pixel, so a Ring whose line is thicker than its axes
    // comes out solid black.
    if (a <= 0 || b <= 0)
        return false;
    const double dx = x - cx, dy = y - cy;
    const double c = std::cos(angle), s = std::sin(angle);
    // Rotates the offset by -angle into the ellipse's own axes: u runs along a, v along b.
    const double u = dx * c + dy * s, v = -dx * s + dy * c;
    return (u / a) * (u / a) + (v / b) * (v / b) <= 1.0;
}

// A stamp of black and white pixels laid over the page; untouched pixels
// keep what is under them.
struct Stamp {
    // Kept in the order added. Apply writes them in that order, so a later entry for the same
    // pixel wins.
    std::vector<std::pair<QPoint, bool>> pixels;

    void Add(int x, int y, bool black) { pixels.push_back({QPoint(x, y), black}); }
    void Apply(Bits &b) const
    {
        for (const auto &[p, black] : pixels)
            b.Set(p.x(), p.y(), black);
    }
};

// A closed oval outline `thick` pixels wide with its inside white.
void Ring(Stamp &s, double cx, double cy, double a, double b, double angle, double thick)
{
    // Scans a square of half-side r around the centre. Pixels inside the outer oval are black
    // unless they also lie inside the oval shrunk by thick on both axes: for 6.2 by 4.8 with thick
    // 2.6, the white inside is 3.6 by 2.2.
    const int r = static_cast<int>(std::ceil(std::max(a, b))) + 1;
    for (int y = static_cast<int>(cy) - r; y <= static_cast<int>(cy) + r; ++y)
        for (int x = static_cast<int>(cx) - r; x <= static_cast<int>(cx) + r; ++x) {
            if (!InEllipse(cx, cy, a, b, angle, x, y))
                continue;
            s.Add(x, y, !InEllipse(cx, cy, a - thick, b - thick, angle, x, y));
        }
}

void Disk(Stamp &s, double cx, double cy, double r)
{
    // A thickness of r + 1 makes both inner axes negative, so the inner test never holds and every
    // pixel of the disk is black.
    Ring(s, cx, cy, r, r, 0, r + 1);
}

// Marks black every pixel whose centre lies within width / 2 of the segment. The nearest point
// comes from projecting onto the segment, with t clamped to 0..1, so the ends are round. A
// zero-length segment gives a dot at p0. The box is padded by one pixel on each side.
void Line(Stamp &s, QPointF p0, QPointF p1, double width)
{
    const double half = width / 2;
    const int x0 = static_cast<int>(std::floor(std::min(p0.x(), p1.x()) - half)) - 1;
    const int x1 = static_cast<int>(std::ceil(std::max(p0.x(), p1.x()) + half)) + 1;
    const int y0 = static_cast<int>(std::floor(std::min(p0.y(), p1.y()) - half)) - 1;
    const int y1 = static_cast<int>(std::ceil(std::max(p0.y(), p1.y()) + half)) + 1;
    const QPointF d = p1 - p0;
    const double len2 = QPointF::dotProduct(d, d);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const QPointF p(x, y);
            double t = len2 > 0 ? QPointF::dotProduct(p - p0, d) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const QPointF q = p0 + t * d - p;
            if (QPointF::dotProduct(q, q) <= half * half)
                s.Add(x, y, true);
        }
}

// ------------------------------------------------------------- the scene

struct Page {
    // The season this page is drawn for.
    int season;
    int width, height;
    int left, top, right, bottom; // frame widths
    double shift;                 // the summer page sits further right
};

// Any season other than 0, 1 or 2 gets the winter page.
Page PageOf(int season)
{
    switch (season) {
    case Spring: return {Spring, 552, 472, 15, 17, 20, 18, 0};
    case Summer: return {Summer, 552, 472, 16, 18, 19, 18, 4};
    case Autumn: return {Autumn, 553, 474, 15, 18, 22, 18, 0};
    default: return {Winter, 553, 474, 14, 18, 23, 18, 0};
    }
}

const QColor Ink(0, 0, 0);
const QColor Paper(255, 255, 255);

// White fill under a 4-pixel round ink pen. A later outline paints white over every earlier line
// inside it, so the drawing order sets what hides what.
void Outline(QPainter &p, const QPainterPath &path)
{
    p.setBrush(Paper);
    p.setPen(QPen(Ink, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Each triple is centre x, centre y and radius. The union is simplified so that only the outer
// edge of the overlapping circles is stroked.
QPainterPath Circles(std::initializer_list<std::array<double, 3>> circles)
{
    QPainterPath united;
    for (const auto &c : circles) {
        QPainterPath one;
        one.addEllipse(QPointF(c[0], c[1]), c[2], c[2]);
        united = united.united(one);
    }
    return united.simplified();
}

// A limb of the tree: a polyline of tapering width with mitred elbows and
// a rounded tip.
QPainterPath Limb(const std::vector<QPointF> &pts, double w0, double w1)
{
    // Sets an offset direction at each point. At the two ends it is the segment's normal. At an
    // elbow it is the bisector of the two normals, lengthened by scale = 1 / (nrm · n1), so both
    // sides keep the full half width. A straight elbow gives scale 1, and a right-angle turn gives
    // 1 / cos 45° ≈ 1.41.
    const size_t n = pts.size();
    std::vector<QPointF> leftSide, rightSide;
    for (size_t i = 0; i < n; ++i) {
        auto normalOf = [&](size_t a, size_t b) {
            const QPointF d = pts[b] - pts[a];
            const double len = std::hypot(d.x(), d.y());
            // The segment direction turned a quarter turn and made unit length.
            return QPointF(-d.y() / len, d.x() / len);
        };
        QPointF nrm;
        double scale = 1;
        if (i == 0)
            nrm = normalOf(0, 1);
        else if (i == n - 1)
            nrm = normalOf(n - 2, n - 1);
        else {
            const QPointF n1 = normalOf(i - 1, i), n2 = normalOf(i, i + 1);
            QPointF sum = n1 + n2;
            const double len = std::hypot(sum.x(), sum.y());
            nrm = sum / len;
            scale = 1 / QPointF::dotProduct(nrm, n1);
        }
        // The width tapers linearly from w0 at the first point to w1 at the last.
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0;
        const double half = (w0 + (w1 - w0) * t) / 2 * scale;
        leftSide.push_back(pts[i] + nrm * half);
        rightSide.push_back(pts[i] - nrm * half);
    }
    QPolygonF poly;
    for (const QPointF &p : leftSide)
        poly << p;
    for (auto it = rightSide.rbegin(); it != rightSide.rend(); ++it)
        poly << *it;
    // Closes the outline: left side forward, right side backward, and back to the start.
    poly << leftSide.front();
    QPainterPath path;
    path.addPolygon(poly);
    QPainterPath tip;
    // A circle of diameter w1 at the last point rounds the tip.
    tip.addEllipse(pts.back(), w1 / 2, w1 / 2);
    return path.united(tip);
}

QPainterPath Tree(int season)
{
    // The trunk and limbs are united into one path, so their overlaps leave no inner lines when
    // the tree is outlined.
    QPainterPath tree = Limb({{439, 366}, {439, 300}, {439, 262}}, 26, 20);
    tree = tree.united(Limb({{436, 292}, {414, 222}, {400, 166}}, 18, 11));
    // Bare trees get a longer middle limb, a right limb reaching further, and a short side twig.
    if (season == Autumn || season == Winter) {
        // The bare tree's middle limb rises into the big cloud.
        tree = tree.united(Limb({{439, 290}, {447, 205}, {440, 148}, {434, 96}}, 19, 13));
        tree = tree.united(Limb({{442, 292}, {474, 228}, {505, 173}}, 18, 11));
        tree = tree.united(Limb({{472, 234}, {495, 240}}, 11, 8));
    } else {
        tree = tree.united(Limb({{439, 290}, {447, 205}, {440, 148}}, 19, 13));
        tree = tree.united(Limb({{442, 292}, {474, 228}, {496, 182}}, 18, 11));
    }
    return tree.simplified();
}

QPainterPath LeftCloud()
{
    return Circles({{{60, 122, 28}}, {{96, 124, 28}}, {{132, 114, 26}}, {{166, 98, 24}}, {{190, 86, 18}},
                    {{84, 92, 30}}, {{122, 70, 33}}, {{162, 68, 28}}, {{110, 100, 30}}, {{145, 92, 28}}});
}

QPainterPath RightCloud()
{
    return Circles({{{333, 88, 25}}, {{372, 78, 30}}, {{410, 70, 37}}, {{458, 68, 34}}, {{495, 85, 22}},
                    {{440, 92, 20}}});
}

QPainterPath Roof()
{
    QPainterPath r;
    r.moveTo(231, 90);
    r.lineTo(366, 186);
    r.cubicTo(384, 198, 390, 238, 366, 245);
    // Wavy eave at the right, then the arch under the ridge.
    r.cubicTo(352, 250, 344, 236, 330, 242);
    r.cubicTo(316, 250, 306, 236, 292, 242);
    r.cubicTo(288, 170, 264, 129, 231, 129);
    r.cubicTo(198, 129, 174, 170, 170, 242);
    r.cubicTo(156, 236, 146, 250, 132, 242);
    r.cubicTo(118, 236, 110, 250, 96, 245);
    r.cubicTo(72, 238, 78, 198, 96, 186);
    r.closeSubpath();
    return r;
}

QPainterPath FrontHill()
{
    QPainterPath h;
    // The left and bottom edges lie off the page, so only the top curve is drawn as a line on the
    // page.
    h.moveTo(-20, 452);
    h.cubicTo(60, 436, 150, 366, 232, 366);
    h.cubicTo(310, 366, 400, 420, 476, 470);
    h.lineTo(476, 490);
    h.lineTo(-20, 490);
    h.closeSubpath();
    return h;
}

QPainterPath BackHill()
{
    QPainterPath h;
    // Runs past the right edge of the page, so only its top curve and left edge show.
    h.moveTo(300, 440);
    h.cubicTo(360, 372, 420, 348, 470, 348);
    h.cubicTo(510, 348, 540, 358, 580, 380);
    h.lineTo(580, 440);
    h.closeSubpath();
    return h;
}

QPainterPath Ground()
{
    // Starts at the same x as the back hill and runs off the right and bottom of the page.
    QPainterPath g;
    g.moveTo(300, 420);
    g.lineTo(420, 420);
    g.cubicTo(470, 420, 520, 428, 580, 434);
    g.lineTo(580, 500);
    g.lineTo(300, 500);
    g.closeSubpath();
    return g;
}

// Used only for spring and summer. Spring's crown is three ovals joined through a small middle
// disk; summer's is a union of circles.
QPainterPath Crown(int season)
{
    if (season == Spring) {
        QPainterPath tall, round, right;
        tall.addEllipse(QPointF(426, 160), 36, 68);
        round.addEllipse(QPointF(458, 96), 52, 44);
        right.addEllipse(QPointF(502, 170), 46, 62);
        QPainterPath middle; // where the three meet, so that no sliver is left between them
        middle.addEllipse(QPointF(460, 136), 14, 14);
        return tall.united(round).united(right).united(middle).simplified();
    }
    return Circles({{{446, 96, 48}}, {{496, 118, 42}}, {{424, 168, 28}}, {{482, 186, 36}}, {{456, 146, 44}},
                    {{410, 128, 24}}, {{520, 168, 24}}});
}

// Each part is named with a point well inside its white, where no later
// line or detail falls.
QImage Scene(const Page &page, PageParts &parts)
{
    // Antialiasing is off, so the painted edges are hard pixels for the later thresholding and
    // counting.
    QImage img(page.width, page.height, QImage::Format_RGB32);
    img.fill(Paper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Open sky left of the house, clear of sun, clouds and snowflakes.
    parts.AddPart("sky", "sky", {60, 240});
    if (page.season == Summer) {
        // The rays are outlined one by one so that each keeps its own inside.
        QPainterPath disc;
        disc.addEllipse(QPointF(30, 28), 56, 56);
        for (int i = 0; i < 7; ++i) {
            // Seven rays at -13.5°, 5.5°, ... 100.5°, 19° apart. With y growing downward they fan
            // to the lower right of the sun, which sits mostly off the page's top-left corner.
            const double a = qDegreesToRadians(-13.5 + 19.0 * i);
            const double spread = qDegreesToRadians(8.5);
            QPainterPath ray;
            // The ray's base lies at radius 55, just inside the disc of 56 outlined after it, so
            // the disc's white covers the bases.
            ray.moveTo(30 + 55 * std::cos(a - spread), 28 + 55 * std::sin(a - spread));
            ray.lineTo(30 + 102 * std::cos(a), 28 + 102 * std::sin(a));
            ray.lineTo(30 + 55 * std::cos(a + spread), 28 + 55 * std::sin(a + spread));
            ray.closeSubpath();
            Outline(p, ray);
            // The seed lies at radius 70, between the disc's edge at 56 and the tip at 102.
            parts.AddPart("ray", "sky", {30 + 70 * std::cos(a), 28 + 70 * std::sin(a)});
        }
        Outline(p, disc);
        parts.AddPart("sun", "sky", {40, 40});
    } else {
        Outline(p, LeftCloud());
        parts.AddPart("cloud", "sky", {122, 100});
    }

    // From here the painter draws shifted by page.shift. PageParts records page coordinates, so
    // each seed adds `shift` itself.
    p.translate(page.shift, 0);
    const QPointF shift(page.shift, 0);
    // The crown hides the upper limbs, as in a child's lollipop tree.
    Outline(p, Tree(page.season));
    parts.AddPart("trunk", "tree", QPointF(439, 320) + shift);
    if (page.season == Spring || page.season == Summer) {
        Outline(p, Crown(page.season));
        parts.AddPart("crown", "tree", (page.season == Spring ? QPointF(495, 215) : QPointF(446, 130)) + shift);
        // Under the crown the limbs close off the sky between them, and the
        // crown, reaching into the frame, the sky right of the trunk.
        parts.AddPart("sky-piece", "tree", QPointF(431, 238) + shift);
        parts.AddPart("sky-piece", "tree", QPointF(456, 238) + shift);
        parts.AddPart("sky-piece", "sky", QPointF(500, 300) + shift);
    }
    if (page.season == Autumn || page.season == Winter) {
        Outline(p, RightCloud());
        parts.AddPart("cloud", "sky", {410, 70});
    }
    Outline(p, BackHill());
    parts.AddPart("back-hill", "hills", QPointF(515, 368) + shift);
    Outline(p, Ground());
    parts.AddPart("ground", "hills", QPointF(500, 445) + shift);

    // The house: wall, windows with their sills, door, then the roof over all.
    QPainterPath wall;
    wall.moveTo(104, 408);
    wall.lineTo(104, 200);
    wall.lineTo(231, 112);
    wall.lineTo(359, 200);
    wall.lineTo(359, 408);
    wall.closeSubpath();
    Outline(p, wall);
    parts.AddPart("wall", "house", QPointF(230, 260) + shift);
    for (int x : {124, 289}) {
        QPainterPath win;
        win.addRect(x, 270, 56, 60);
        Outline(p, win);
        // The sill is filled solid black with no outline of its own.
        p.fillRect(QRectF(x - 6, 330, 68, 6), Ink);
        parts.AddPart("window", "house", QPointF(x + 28, 300) + shift);
    }
    QPainterPath door;
    door.moveTo(192, 430);
    door.lineTo(192, 326);
    door.cubicTo(192, 296, 210, 284, 233.5, 284);
    door.cubicTo(257, 284, 275, 296, 275, 326);
    door.lineTo(275, 430);
    door.closeSubpath();
    Outline(p, door);
    parts.AddPart("door", "house", QPointF(233, 330) + shift);
    // The knob sits against the door's edge, part of the same line.
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    // The knob is solid ink with no pen, so its edge joins the door's outline without a white
    // ring.
    p.drawEllipse(QPointF(268.5, 346), 5.5, 5.5);
    // Outlined after the wall, windows and door, so the roof's white covers the top of the wall.
    // The wall shows only through the arch under the ridge, which lies outside the roof path.
    Outline(p, Roof());
    parts.AddPart("roof", "house", QPointF(150, 215) + shift);
    // The front hill comes last, so its white covers the bottom of the wall and door.
    Outline(p, FrontHill());
    parts.AddPart("front-hill", "hills", QPointF(232, 390) + shift);
    p.end();
    return img;
}

// Gray below 128 becomes black (1), the same split PageParts uses when it reads the finished
// image.
Bits ToBits(const QImage &img)
{
    Bits b;
    b.w = img.width();
    b.h = img.height();
    b.px.assign(static_cast<size_t>(b.w) * static_cast<size_t>(b.h), 0);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            b.px[b.Index(x, y)] = qGray(img.pixel(x, y)) < 128 ? 1 : 0;
    return b;
}

// Sets the four border bars black, each as wide as the page's frame width on that side. It runs
// after the details, so anything laid past the inner edge is hidden.
void Frame(Bits &b, const Page &page)
{
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (x < page.left || y < page.top || x >= b.w - page.right || y >= b.h - page.bottom)
                b.Set(x, y, true);
}

// ------------------------------------------------------------- details

// Sketch aid: reports a detail laid where it would touch a line.
void WarnIfCrowded(const Bits &b, const Stamp &s, const char *what, int which)
{
    // Does nothing unless DRAWINGS_SKETCH is set. Otherwise it reports the first stamp pixel that
    // has black within 2 pixels on either axis, once per stamp.
    if (!qEnvironmentVariableIsSet("DRAWINGS_SKETCH"))
        return;
    for (const auto &[p, black] : s.pixels)
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (b.Black(p.x() + dx, p.y() + dy)) {
                    std::fprintf(stderr, "crowded %s %d at %d,%d\n", what, which, p.x(), p.y());
                    return;
                }
}

struct Flower {
    double x, y;
    int petals;
    double turn;     // degrees
    // These come first among the petals: with loosePetals 1, petal 0 is pushed loose.
    int loosePetals; // petals that touch the heart only at a corner
};

// True when any stamp pixel has a black or off-page pixel within margin on either axis. It checks
// the page before the stamp is applied.
bool Crowded(const Bits &b, const Stamp &s, int margin)
{
    for (const auto &[p, black] : s.pixels)
        for (int dy = -margin; dy <= margin; ++dy)
            for (int dx = -margin; dx <= margin; ++dx)
                if (!b.In(p.x() + dx, p.y() + dy) || b.Black(p.x() + dx, p.y() + dy))
                    return true;
    return false;
}

// A blossom: a round black heart with rounded petals around it. A loose
// petal is pushed out until it holds to the heart by a corner only, as a
// quick hand leaves it.
Stamp BlossomAt(double x, double y, const Flower &f, std::vector<QPointF> *petalCentres = nullptr)
{
    Stamp heart;
    // A disk of radius 3.2. Its black pixels are what every petal is tested against.
    Disk(heart, x, y, 3.2);
    std::vector<QPoint> fixedBlack;
    for (const auto &[pt, black] : heart.pixels)
        if (black)
            fixedBlack.push_back(pt);
    // Touching by a side means an offset with dx + dy <= 1; touching by a corner also allows a
    // diagonal step. A loose petal must touch by a corner and never by a side.
    auto touches = [&](const Stamp &s, bool corners) {
        for (const auto &[pt, black] : s.pixels) {
            if (!black)
                continue;
            for (const QPoint &q : fixedBlack) {
                const int dx = std::abs(pt.x() - q.x()), dy = std::abs(pt.y() - q.y());
                if (corners ? (dx <= 1 && dy <= 1) : (dx + dy <= 1))
                    return true;
            }
        }
        return false;
    };
    Stamp all;
    for (int i = 0; i < f.petals; ++i) {
        const double a = qDegreesToRadians(f.turn + 360.0 * i / f.petals);
        const bool loose = i < f.loosePetals;
        Stamp petal;
        // Petals start 8 pixels out, spaced 360 / petals degrees apart from `turn`.
        QPointF centre(x + 8.0 * std::cos(a), y + 8.0 * std::sin(a));
        // Each petal is an oval ring, 6.2 by 4.8 with a 2.6 line, its long axis pointing away from
        // the heart.
        Ring(petal, centre.x(), centre.y(), 6.2, 4.8, a, 2.6);
        bool found = !loose;
        // For each angle offset in the order 0, ±4, ... ±16 degrees, tries distances 8 to 13.75 in
        // steps of 0.25, and keeps the first ring that meets the heart by a corner only. If none
        // does, the petal keeps its first place.
        for (double turn : {0.0, 4.0, -4.0, 8.0, -8.0, 12.0, -12.0, 16.0, -16.0}) {
            for (double d = 8.0; d < 14.0 && !found; d += 0.25) {
                const double aa = a + qDegreesToRadians(turn);
                Stamp tried;
                Ring(tried, x + d * std::cos(aa), y + d * std::sin(aa), 6.2, 4.8, aa, 2.6);
                if (!touches(tried, false) && touches(tried, true)) {
                    petal = tried;
                    centre = {x + d * std::cos(aa), y + d * std::sin(aa)};
                    found = true;
                }
            }
        }
        all.pixels.insert(all.pixels.end(), petal.pixels.begin(), petal.pixels.end());
        if (petalCentres)
            petalCentres->push_back(centre);
    }
    // The heart goes in last, so where it overlaps a petal its black wins.
    all.pixels.insert(all.pixels.end(), heart.pixels.begin(), heart.pixels.end());
    return all;
}

// Free blossoms are nudged to the nearest spot where they touch no line;
// the others are laid exactly where asked. Each petal is a part of its own,
// numbered with its blossom.
void Blossom(Bits &b, PageParts &parts, const char *scene, const Flower &f, bool free = true)
{
    // One Begin for each blossom, so all its petals share a number; each petal's centre is its
    // seed.
    auto lay = [&](const Stamp &s, const std::vector<QPointF> &petals) {
        s.Apply(b);
        parts.Begin("petal");
        for (const QPointF &c : petals)
            parts.Add("petal", scene, c);
    };
    std::vector<QPointF> petals;
    if (!free) {
        lay(BlossomAt(f.x, f.y, f, &petals), petals);
        return;
    }
    // Tries offsets in square rings of growing radius up to 24 and lays the blossom at the first
    // offset with no black within 3 pixels. If there is none, the blossom is left out and only
    // reported when sketching.
    for (int r = 0; r <= 24; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dy)) != r)
                    continue;
                petals.clear();
                const Stamp s = BlossomAt(f.x + dx, f.y + dy, f, &petals);
                if (!Crowded(b, s, 3)) {
                    lay(s, petals);
                    return;
                }
            }
    if (qEnvironmentVariableIsSet("DRAWINGS_SKETCH"))
        std::fprintf(stderr, "no room for blossom at %g,%g\n", f.x, f.y);
}

void Apple(Bits &b, PageParts &parts, double x, double y)
{
    // The seed is the centre. The ring is 10.5 by 9.5 with a 3-pixel line, leaving a white inside
    // of 7.5 by 6.5 around it.
    parts.AddPart("apple", "tree", {x, y});
    Stamp s;
    Ring(s, x, y, 10.5, 9.5, 0, 3.0);
    Line(s, {x + 1, y - 9}, {x + 3, y - 15}, 2.8);
    // A little solid leaf on the stalk.
    Stamp leaf;
    // A line of 5 is thicker than the 2.2 semi-axis, so the leaf is a solid black oval.
    Ring(leaf, x + 7.5, y - 14, 4.5, 2.2, qDegreesToRadians(-20.0), 5);
    // The leaf goes down first, so the stalk's pixels are written over it.
    leaf.Apply(b);
    s.Apply(b);
}

// An oval leaf with its midrib; `stalk` reaches back to the twig it hangs on.
// A rib from end to end parts the leaf in two halves, both of the one leaf.
void Leaf(Bits &b, PageParts &parts, const char *kind, double x, double y, double angle, double length,
          double breadth, bool stalk, bool fullRib = true)
{
    Stamp s;
    const double a = qDegreesToRadians(angle);
    Ring(s, x, y, length, breadth, a, 2.6);
    const QPointF along(std::cos(a), std::sin(a));
    const QPointF c(x, y);
    // Midway between the rib and the outline.
    const QPointF across = QPointF(-along.y(), along.x()) * ((1.2 + breadth - 2.6) / 2);
    // Leaves on the ground belong to the hills, all others to the tree.
    const char *scene = std::strcmp(kind, "leaf-ground") == 0 ? "hills" : "tree";
    parts.Begin(kind);
    parts.Add(kind, scene, c + across);
    // A narrow leaf's rib and outline leave white on one side only.
    if (fullRib && breadth >= 7)
        parts.Add(kind, scene, c - across);
    WarnIfCrowded(b, s, "leaf", static_cast<int>(x));
    // A full rib stops 1 pixel short of each end and splits the white in two. A short rib stops 6
    // short of the far end, so the white joins around its tip and stays one area.
    Line(s, c - along * (length - 1), c + along * (fullRib ? length - 1 : length - 6), 2.4);
    if (stalk)
        Line(s, c - along * (length - 1), c - along * (length + 6), 2.6);
    s.Apply(b);
}

// A snowflake: an oval traced with a one-pixel line that holds together
// only at the corners of its pixels.
Stamp SnowRing(double cx, double cy, double a, double bb)
{
    std::vector<QPoint> path;
    // Samples the oval at half-degree steps, rounds each point to a pixel and skips repeats of the
    // previous pixel.
    for (int i = 0; i < 720; ++i) {
        const double t = qDegreesToRadians(i * 0.5);
        const QPoint p(static_cast<int>(std::lround(cx + a * std::cos(t))),
                       static_cast<int>(std::lround(cy + bb * std::sin(t))));
        if (path.empty() || path.back() != p)
            path.push_back(p);
    }
    // Drops the closing pixels that repeat the first one, so the path is a loop without a seam.
    while (path.size() > 1 && path.back() == path.front())
        path.pop_back();
    // Cut every corner the line can do without: a pixel goes when its two
    // neighbours on the line already touch.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < path.size() && path.size() > 8; ++i) {
            const QPoint &prev = path[(i + path.size() - 1) % path.size()];
            const QPoint &next = path[(i + 1) % path.size()];
            if (std::abs(prev.x() - next.x()) <= 1 && std::abs(prev.y() - next.y()) <= 1) {
                path.erase(path.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    Stamp s;
    for (const QPoint &p : path)
        s.Add(p.x(), p.y(), true);
    return s;
}

// pieces is the flake's count of black shapes joined by sides only.
struct SnowShape {
    double a, b;
    int pieces;
};

// Tries a from 4.0 to 7.6 and b from 3.6 up to a, in steps of 0.3, on a 41-by-41 canvas. It keeps
// a ring only when it leaves exactly two white areas, outside and inside, with the smaller at
// least LargeArea + 4 = 24 pixels, and when its ink is one shape through corners.
std::vector<SnowShape> SnowShapes()
{
    std::vector<SnowShape> shapes;
    for (double a = 4.0; a <= 7.6; a += 0.3)
        for (double bb = 3.6; bb <= a; bb += 0.3) {
            const Stamp s = SnowRing(20.5, 20.5, a, bb);
            Bits local{41, 41, std::vector<std::uint8_t>(41 * 41, 0)};
            s.Apply(local);
            const Labels inside = Label(local, 0, false);
            if (inside.size.size() != 2 || *std::min_element(inside.size.begin(), inside.size.end()) < LargeArea + 4)
                continue;
            if (Label(local, 1, true).size.size() != 1)
                continue;
            shapes.push_back({a, bb, static_cast<int>(Label(local, 1, false).size.size())});
        }
    return shapes;
}

// Lays 26 flakes at fixed places, mixing two ring shapes so that the side-joined black pieces add
// up to totalPieces.
void Snow(Bits &b, PageParts &parts, int totalPieces)
{
    // Where the flakes fall: open sky, clear of every line.
    static const std::array<QPointF, 26> places = {{
        {40, 36},   {228, 36},  {262, 58},  {300, 34},  {232, 62},  {520, 40},  {40, 175},
        {70, 200},  {36, 254},  {58, 300},  {36, 340},  {80, 345},  {34, 216},  {275, 40},
        {502, 128}, {515, 200}, {512, 256}, {515, 300}, {330, 140}, {378, 140}, {375, 280},
        {480, 320}, {290, 110}, {38, 380}, {360, 150}, {520, 330},
    }};
    const std::vector<SnowShape> shapes = SnowShapes();
    // Two kinds of flake, as many of each as makes the count come right.
    const SnowShape *small = nullptr, *large = nullptr;
    int nLarge = 0;
    // Picks a small and a large shape so that 26 × small.pieces + n × (large.pieces -
    // small.pieces) = totalPieces with n at most 26, preferring n nearest 13. If small flakes had
    // 18 pieces and large 20, a total of 474 leaves 6, so n = 3.
    for (const SnowShape &s1 : shapes) {
        for (const SnowShape &s2 : shapes) {
            if (s2.pieces <= s1.pieces)
                continue;
            const int rest = totalPieces - 26 * s1.pieces;
            if (rest >= 0 && rest % (s2.pieces - s1.pieces) == 0 && rest / (s2.pieces - s1.pieces) <= 26) {
                const int n = rest / (s2.pieces - s1.pieces);
                if (!small || std::abs(n - 13) < std::abs(nLarge - 13)) {
                    small = &s1;
                    large = &s2;
                    nLarge = n;
                }
            }
        }
    }
    // With no fitting pair no snow is drawn; Run then finds the black shapes off the target and
    // the page fails.
    if (!small)
        return;
    for (int i = 0; i < 26; ++i) {
        // 7 and 26 share no factor, so i × 7 mod 26 takes each value 0..25 once, and exactly
        // nLarge flakes are large, spread over the places.
        const bool big = (i * 7 % 26) < nLarge;
        const SnowShape &s = big ? *large : *small;
        const QPointF c = places[static_cast<size_t>(i)];
        // Centred on the middle of a pixel, as at 20.5 in SnowShapes, so each flake comes out with
        // the shape measured there.
        const Stamp flake = SnowRing(std::floor(c.x()) + 0.5, std::floor(c.y()) + 0.5, s.a, s.b);
        WarnIfCrowded(b, flake, "flake", i);
        flake.Apply(b);
        parts.AddPart("snowflake", "sky", {std::floor(c.x()), std::floor(c.y())});
    }
}

// Stamps each season's small drawings onto the bits after the scene, adding their parts. Only the
// apples use the summer shift.
void Details(Bits &b, const Page &page, PageParts &parts)
{
    const double dx = page.shift;
    switch (page.season) {
    case Spring: {
        // Two reach under the frame: one in the right-hand oval, one on the back hill.
        Blossom(b, parts, "tree", {522, 200, 3, 0, 0}, false);
        Blossom(b, parts, "hills", {522, 398, 4, 0, 0}, false);
        const Flower flowers[] = {
            // in the crown
            {445, 74, 4, 45, 0}, {482, 96, 4, 10, 0}, {416, 122, 4, 20, 0}, {512, 136, 4, 0, 1},
            {470, 166, 4, 0, 0}, {449, 118, 3, 30, 0},
            // on the front hill
            {85, 436, 4, 10, 1}, {145, 426, 4, 30, 1}, {200, 404, 4, 45, 1}, {245, 432, 4, 0, 1},
            {290, 408, 4, 20, 1}, {330, 434, 3, 60, 0}, {372, 436, 4, 0, 0},
            // on the back hill
            {400, 392, 3, 90, 1}, {452, 380, 4, 15, 0}, {490, 370, 3, 30, 1}, {478, 402, 4, 45, 0},
        };
        // The first six are in the crown and belong to the tree; the rest belong to the hills.
        for (size_t i = 0; i < std::size(flowers); ++i)
            Blossom(b, parts, i < 6 ? "tree" : "hills", flowers[i]);
        break;
    }
    case Summer:
        for (const QPointF &a : {QPointF(440, 92), QPointF(494, 112), QPointF(418, 160), QPointF(468, 150),
                                 QPointF(509, 148)})
            Apple(b, parts, a.x() + dx, a.y());
        break;
    case Autumn:
        // On the twigs.
        Leaf(b, parts, "leaf-branch", 394, 146, -100, 14, 8, true, false);
        {
            // The leaf the frame cuts is inked in solid, too small to colour,
            // and so is no part to name.
            Stamp cut;
            // A line of 6 is thicker than the 5 semi-axis, so the cut leaf is solid black and has
            // no white to name.
            Ring(cut, 525, 156, 10, 5, qDegreesToRadians(-35.0), 6);
            const QPointF along(std::cos(qDegreesToRadians(-35.0)), std::sin(qDegreesToRadians(-35.0)));
            Line(cut, QPointF(525, 156) - along * 9, QPointF(525, 156) - along * 16, 2.6);
            cut.Apply(b);
        }
        Leaf(b, parts, "leaf-branch", 506, 239, 15, 9, 5, true, true);
        // Falling.
        Leaf(b, parts, "leaf-falling", 510, 282, 80, 15, 9, false);
        Leaf(b, parts, "leaf-falling", 479, 306, 100, 14, 8.5, false);
        Leaf(b, parts, "leaf-falling", 390, 292, 95, 15, 9, false);
        // On the ground.
        Leaf(b, parts, "leaf-ground", 396, 392, 10, 15, 7, false, false);
        Leaf(b, parts, "leaf-ground", 468, 376, -5, 15, 7, false, false);
        Leaf(b, parts, "leaf-ground", 506, 400, 15, 15, 7, false, false);
        Leaf(b, parts, "leaf-ground", 120, 432, -10, 16, 8, false, false);
        break;
    case Winter:
        // The winter target's side-joined black shapes, less 5, decide how many pieces the flakes
        // must make.
        Snow(b, parts, Targets[Winter].black4 - 5);
        break;
    }
    if (page.season == Autumn || page.season == Winter)
        b.Set(387, 239, true);
}

// ------------------------------------------------------- finishing specks

struct Region {
    // Inclusive pixel bounds.
    int x0, y0, x1, y1;
};

// Specks are tried first where a hand would leave them: in the forks of
// the tree, around the sun's rays, then anywhere in a thick line.
std::vector<Region> SpeckRegions(const Page &page)
{
    // AddSpeck tries these in order and takes the first pixel that fits: the tree's fork, the sun
    // on summer pages, the crown, then the whole page.
    const int dx = static_cast<int>(page.shift);
    std::vector<Region> r = {{415 + dx, 225, 475 + dx, 300}};
    if (page.season == Summer)
        r.push_back({0, 0, 130, 130});
    r.push_back({395 + dx, 90, 520 + dx, 300});
    r.push_back({0, 0, page.width - 1, page.height - 1});
    return r;
}

// Works on the page's bits in place. specks keeps every pixel it has punched, so new specks stay
// apart from them and FillSmall never fills them.
struct Finisher {
    Bits &b;
    const Page &page;
    std::vector<QPoint> specks;

    // A pixel closer than 9 on both axes to a placed speck is refused.
    bool FarFromSpecks(int x, int y) const
    {
        for (const QPoint &s : specks)
            if (std::abs(s.x() - x) < 9 && std::abs(s.y() - y) < 9)
                return false;
        return true;
    }

    // Punches a one-pixel speck; `corner` lets it meet a large area at one
    // corner, so that it joins that area when corners count.
    bool AddSpeck(bool corner, bool forkOnly = false)
    {
        // Looks for a black pixel with black on all four sides. A lone speck needs no white corner
        // and a solid 5-by-5 block around it; a corner speck needs exactly one white corner, in a
        // large area. Each try is measured: a lone speck must add one area both ways, a corner
        // speck one side-joined area only, with every other count unchanged, or it is undone.
        const Counts before = Measure(b);
        const Labels w4 = Label(b, 0, false);
        std::vector<Region> regions = SpeckRegions(page);
        if (forkOnly)
            regions.resize(1);
        for (const Region &r : regions) {
            // Never in the frame: a speck there would be lost under the bars.
            for (int y = std::max(r.y0, page.top + 1); y < std::min(r.y1 + 1, b.h - page.bottom - 1); ++y) {
                for (int x = std::max(r.x0, page.left + 1); x < std::min(r.x1 + 1, b.w - page.right - 1); ++x) {
                    if (!b.Black(x, y) || !FarFromSpecks(x, y))
                        continue;
                    if (!b.Black(x + 1, y) || !b.Black(x - 1, y) || !b.Black(x, y + 1) || !b.Black(x, y - 1))
                        continue;
                    int whiteCorners = 0;
                    int cornerLabel = -1;
                    for (int dy : {-1, 1})
                        for (int dx : {-1, 1})
                            if (!b.Black(x + dx, y + dy)) {
                                ++whiteCorners;
                                cornerLabel = w4.id[b.Index(x + dx, y + dy)];
                            }
                    if (corner ? (whiteCorners != 1 || w4.size[static_cast<size_t>(cornerLabel)] < LargeArea)
                               : whiteCorners != 0)
                        continue;
                    // A speck that sits alone wants a thick line round it.
                    if (!corner) {
                        bool thick = true;
                        for (int dy = -2; dy <= 2 && thick; ++dy)
                            for (int dx = -2; dx <= 2; ++dx)
                                if (!b.Black(x + dx, y + dy))
                                    thick = false;
                        if (!thick)
                            continue;
                    }
                    b.Set(x, y, false);
                    Counts want = before;
                    want.white4 += 1;
                    want.white8 += corner ? 0 : 1;
                    if (Measure(b) == want) {
                        specks.push_back({x, y});
                        return true;
                    }
                    b.Set(x, y, true);
                }
            }
        }
        return false;
    }

    // Fills in the smallest small area (one that joins another across a
    // corner when `joining`), keeping the black shapes as they are.
    bool FillSmall(bool joining)
    {
        // members counts how many side-joined areas make up each corner-joined area, so an area
        // joins another across a corner when its group has more than one. Tries small areas
        // smallest first, skipping the specks placed on purpose, and fills one with black. The
        // fill is kept only if white4 drops by one, white8 drops by one unless the area was
        // joining, and the black counts stay the same.
        const Counts before = Measure(b);
        const Labels w4 = Label(b, 0, false);
        const Labels w8 = Label(b, 0, true);
        std::vector<int> members(w8.size.size(), 0);
        std::vector<bool> counted(w4.size.size(), false);
        for (size_t i = 0; i < b.px.size(); ++i)
            if (w4.id[i] >= 0 && !counted[static_cast<size_t>(w4.id[i])]) {
                counted[static_cast<size_t>(w4.id[i])] = true;
                ++members[static_cast<size_t>(w8.id[i])];
            }
        std::vector<int> order;
        for (int l = 0; l < static_cast<int>(w4.size.size()); ++l)
            if (w4.size[static_cast<size_t>(l)] < LargeArea)
                order.push_back(l);
        std::stable_sort(order.begin(), order.end(),
                         [&](int l1, int l2) { return w4.size[static_cast<size_t>(l1)] < w4.size[static_cast<size_t>(l2)]; });
        std::vector<bool> kept(w4.size.size(), false);
        for (const QPoint &sp : specks)
            kept[static_cast<size_t>(w4.id[b.Index(sp.x(), sp.y())])] = true;
        for (int l : order) {
            if (kept[static_cast<size_t>(l)])
                continue; // the specks placed on purpose stay
            std::vector<size_t> where;
            int eight = -1;
            for (size_t i = 0; i < b.px.size(); ++i)
                if (w4.id[i] == l) {
                    where.push_back(i);
                    eight = w8.id[i];
                }
            const bool joins = members[static_cast<size_t>(eight)] > 1;
            if (joins != joining)
                continue;
            for (size_t i : where)
                b.px[i] = 1;
            Counts want = before;
            want.white4 -= 1;
            want.white8 -= joins ? 0 : 1;
            if (Measure(b) == want)
                return true;
            for (size_t i : where)
                b.px[i] = 0;
        }
        return false;
    }

    // Punches two lone specks in the fork first, then makes one change per step toward the target,
    // for at most 300 steps. It fails when the large areas or black shapes are off, since no step
    // changes those on purpose, or when no change fits.
    bool Run(const Counts &target)
    {
        // Every tree keeps a couple of specks in its fork.
        for (int i = 0; i < 2; ++i)
            if (!AddSpeck(false, true))
                return false;
        for (int step = 0; step < 300; ++step) {
            const Counts c = Measure(b);
            if (c == target)
                return true;
            if (c.large != target.large || c.black4 != target.black4 || c.black8 != target.black8)
                return false;
            // small counts the areas under LargeArea; joins counts how many side-joined areas
            // merge when corners count as well.
            const int small = c.white4 - c.large, joins = c.white4 - c.white8;
            const int wantSmall = target.white4 - target.large, wantJoins = target.white4 - target.white8;
            bool done = false;
            // Too many joins: fill a joining area. Too many small areas: fill a lone one. Too few
            // joins: add a corner speck. Otherwise too few small areas: add a lone speck.
            if (joins > wantJoins)
                done = FillSmall(true);
            else if (small > wantSmall && joins == wantJoins)
                done = FillSmall(false);
            else if (joins < wantJoins)
                done = AddSpeck(true);
            else
                done = AddSpeck(false);
            if (!done)
                return false;
        }
        return false;
    }
};

QImage ToImage(const Bits &b)
{
    QImage img(b.w, b.h, QImage::Format_RGB32);
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            img.setPixel(x, y, b.Black(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return img;
}

// Sketch aid: every area or shape with its size and extent.
void ListParts(const Bits &b, std::uint8_t value, bool corners, const char *what)
{
    const Labels parts = Label(b, value, corners);
    std::vector<std::array<int, 4>> box(parts.size.size(), {b.w, b.h, -1, -1});
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const int l = parts.id[b.Index(x, y)];
            if (l < 0)
                continue;
            auto &bx = box[static_cast<size_t>(l)];
            bx = {std::min(bx[0], x), std::min(bx[1], y), std::max(bx[2], x), std::max(bx[3], y)};
        }
    for (size_t l = 0; l < box.size(); ++l)
        std::fprintf(stderr, "  %s %zu: %d px, x %d-%d y %d-%d\n", what, l, parts.size[l], box[l][0], box[l][2],
                     box[l][1], box[l][3]);
}

} // namespace

QString FileName(int season)
{
    static const char *const names[] = {"spring.bmp", "summer.bmp", "autumn.bmp", "winter.bmp"};
    // The clamp gives spring's name below 0 and winter's above 3.
    return QString::fromLatin1(names[std::clamp(season, 0, 3)]);
}

QString PartsFileName(int season)
{
    static const char *const names[] = {"spring.parts", "summer.parts", "autumn.parts", "winter.parts"};
    return QString::fromLatin1(names[std::clamp(season, 0, 3)]);
}

// Paints the scene, turns it into bits, stamps the details and puts on the frame. The finisher
// then adjusts specks until the counts match the season's target, and PageParts checks the parts
// against the finished image. A season outside 0..3, a parts mismatch or a missed target gives a
// null image, except that when sketching a missed target returns the unfinished page after listing
// its areas and shapes.
QImage DrawSeason(int season, PageParts *named)
{
    if (season < 0 || season > 3)
        return {};
    const Page page = PageOf(season);
    PageParts parts;
    Bits b = ToBits(Scene(page, parts));
    Details(b, page, parts);
    Frame(b, page);
    Finisher finisher{b, page, {}};
    const Counts target = Targets[static_cast<size_t>(season)];
    const bool finished = finisher.Run(target);
    const bool sketching = qEnvironmentVariableIsSet("DRAWINGS_SKETCH");
    if (sketching)
        for (const QPoint &sp : finisher.specks)
            std::fprintf(stderr, "%s speck %d,%d\n", qPrintable(FileName(season)), sp.x(), sp.y());
    if (finished) {
        QImage img = ToImage(b);
        QString why;
        if (!parts.Finish(img, &why)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(FileName(season)), qPrintable(why));
            return {};
        }
        // named is filled only when the counts and the parts both check.
        if (named)
            *named = std::move(parts);
        return img;
    }
    const Counts c = Measure(b);
    std::fprintf(stderr, "%s: areas %d (%d), large %d, shapes %d (%d); wanted %d (%d), %d, %d (%d)\n",
                 qPrintable(FileName(season)), c.white4, c.white8, c.large, c.black4, c.black8, target.white4,
                 target.white8, target.large, target.black4, target.black8);
    if (!sketching)
        return {};
    ListParts(b, 0, false, "area");
    ListParts(b, 1, true, "shape");
    return ToImage(b);
}

// A one-bit BMP with black at index 0 and white at 1, and the parts text named after the BMP file.
// A failed page gives an empty SeasonFiles.
SeasonFiles EncodeSeason(int season)
{
    PageParts parts;
    const QImage img = DrawSeason(season, &parts);
    if (img.isNull())
        return {};
    return {ImageWriters::EncodeIndexedBmp(img, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}),
            parts.Encode(FileName(season))};
}

} // namespace Drawings
