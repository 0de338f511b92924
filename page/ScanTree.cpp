// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/ScanTree.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <utility>

// Lays out the areas of a scene for the fewest steps to them all. A
// group's children are its areas side by side, the larger first; or the
// areas on one side of a straight line between anchors as a group of its
// own, and after it those on the other side, laid out the same way.
// Peeling a half, then a half of the rest, and so on, takes fewer steps
// than cutting into even parts: the first group is one step away, the
// second two. Among layouts as quick, the one that parts the fewest
// bunches (a blossom's petals), then the one cutting at the widest gap,
// that the sides read as places.
//
// Lines run along either side of the picture, so each set of areas to lay
// out is those whose anchors lie in a rectangle: it is kept by the ranks
// of its anchors from the left and from the top.
class ScanTree::Arranger {
public:
    Arranger(const std::vector<Item> &items, std::vector<int> scene) : items_(items), scene_(std::move(scene))
    {
        const int n = static_cast<int>(scene_.size());
        byX_.resize(scene_.size());
        byY_.resize(scene_.size());
        for (int u = 0; u < n; ++u)
            byX_[static_cast<size_t>(u)] = byY_[static_cast<size_t>(u)] = u;
        std::sort(byX_.begin(), byX_.end(), [this](int a, int b) { return Reads(a, b, true); });
        std::sort(byY_.begin(), byY_.end(), [this](int a, int b) { return Reads(a, b, false); });
        rankX_.resize(scene_.size());
        rankY_.resize(scene_.size());
        for (int r = 0; r < n; ++r) {
            rankX_[static_cast<size_t>(byX_[static_cast<size_t>(r)])] = r;
            rankY_[static_cast<size_t>(byY_[static_cast<size_t>(r)])] = r;
        }
        std::map<int, int> bunches;
        bunch_.assign(scene_.size(), -1);
        for (int u = 0; u < n; ++u)
            if (const int b = At(u).bunch; b >= 0)
                bunch_[static_cast<size_t>(u)] = bunches.try_emplace(b, static_cast<int>(bunches.size())).first->second;
        bunchSize_.assign(bunches.size(), 0);
        for (int b : bunch_)
            if (b >= 0)
                ++bunchSize_[static_cast<size_t>(b)];
    }

    // The scene's children, in the order highlighted.
    std::vector<Plan> Children() { return Children(Tight(Members({0, Last(), 0, Last()}))); }

private:
    struct Box {
        int x0, x1, y0, y1; // ranks, inclusive
        quint64 Key() const
        {
            return quint64(quint16(x0)) | quint64(quint16(x1)) << 16 | quint64(quint16(y0)) << 32 |
                   quint64(quint16(y1)) << 48;
        }
    };
    struct Choice {
        long long cost = 0; // the steps inside, the children from the first place on
        bool cut = false;
        Box first{}, rest{};
        int parted = 0, gap = -1;
    };

    const Item &At(int u) const { return items_[static_cast<size_t>(scene_[static_cast<size_t>(u)])]; }
    int Last() const { return static_cast<int>(scene_.size()) - 1; }
    bool Reads(int a, int b, bool across) const
    {
        const QPoint pa = At(a).anchor, pb = At(b).anchor;
        return across ? std::make_pair(pa.x(), pa.y()) < std::make_pair(pb.x(), pb.y())
                      : std::make_pair(pa.y(), pa.x()) < std::make_pair(pb.y(), pb.x());
    }

    std::vector<int> Members(const Box &box) const
    {
        std::vector<int> members;
        for (int r = box.x0; r <= box.x1; ++r) {
            const int u = byX_[static_cast<size_t>(r)];
            const int y = rankY_[static_cast<size_t>(u)];
            if (y >= box.y0 && y <= box.y1)
                members.push_back(u);
        }
        return members;
    }

    Box Tight(const std::vector<int> &members) const
    {
        Box box{Last(), 0, Last(), 0};
        for (int u : members) {
            box.x0 = std::min(box.x0, rankX_[static_cast<size_t>(u)]);
            box.x1 = std::max(box.x1, rankX_[static_cast<size_t>(u)]);
            box.y0 = std::min(box.y0, rankY_[static_cast<size_t>(u)]);
            box.y1 = std::max(box.y1, rankY_[static_cast<size_t>(u)]);
        }
        return box;
    }

    // The larger areas first: the ones a child most often comes for.
    std::vector<int> SideBySide(std::vector<int> members) const
    {
        std::stable_sort(members.begin(), members.end(), [this](int a, int b) { return At(a).size > At(b).size; });
        return members;
    }

    const Choice &Best(const Box &box)
    {
        if (const auto it = memo_.find(box.Key()); it != memo_.end())
            return it->second;
        const std::vector<int> members = Members(box);
        const long long n = static_cast<long long>(members.size());
        Choice best;
        best.cost = n * (n + 1) / 2;
        for (const bool across : {true, false}) {
            std::vector<int> line = members;
            std::sort(line.begin(), line.end(), [this, across](int a, int b) {
                return across ? rankX_[static_cast<size_t>(a)] < rankX_[static_cast<size_t>(b)]
                              : rankY_[static_cast<size_t>(a)] < rankY_[static_cast<size_t>(b)];
            });
            // The other way's ranks on each side of each cut.
            const size_t m = line.size();
            struct Span {
                int lowBefore, highBefore, lowAfter, highAfter;
            };
            std::vector<Span> spans(m);
            auto other = [&](int u) { return across ? rankY_[static_cast<size_t>(u)] : rankX_[static_cast<size_t>(u)]; };
            auto own = [&](int u) { return across ? rankX_[static_cast<size_t>(u)] : rankY_[static_cast<size_t>(u)]; };
            for (size_t i = 0; i < m; ++i) {
                const int o = other(line[i]);
                spans[i].lowBefore = i ? std::min(spans[i - 1].lowBefore, o) : o;
                spans[i].highBefore = i ? std::max(spans[i - 1].highBefore, o) : o;
            }
            for (size_t i = m; i-- > 0;) {
                const int o = other(line[i]);
                spans[i].lowAfter = i + 1 < m ? std::min(spans[i + 1].lowAfter, o) : o;
                spans[i].highAfter = i + 1 < m ? std::max(spans[i + 1].highAfter, o) : o;
            }
            std::vector<int> inHead(bunchSize_.size(), 0), inBox(bunchSize_.size(), 0);
            for (int u : members)
                if (bunch_[static_cast<size_t>(u)] >= 0)
                    ++inBox[static_cast<size_t>(bunch_[static_cast<size_t>(u)])];
            int parted = 0;
            for (size_t c = 1; c < m; ++c) {
                if (const int b = bunch_[static_cast<size_t>(line[c - 1])]; b >= 0) {
                    const int had = inHead[static_cast<size_t>(b)]++;
                    const int all = inBox[static_cast<size_t>(b)];
                    parted += (had + 1 < all ? 1 : 0) - (had > 0 && had < all ? 1 : 0);
                }
                const QPoint a = At(line[c - 1]).anchor, b = At(line[c]).anchor;
                const int gap = across ? b.x() - a.x() : b.y() - a.y();
                if (gap == 0)
                    continue; // a line between anchors, never through two
                const Span &before = spans[c - 1], &after = spans[c];
                const Box head = across ? Box{own(line[0]), own(line[c - 1]), before.lowBefore, before.highBefore}
                                        : Box{before.lowBefore, before.highBefore, own(line[0]), own(line[c - 1])};
                const Box tail = across ? Box{own(line[c]), own(line[m - 1]), after.lowAfter, after.highAfter}
                                        : Box{after.lowAfter, after.highAfter, own(line[c]), own(line[m - 1])};
                const long long headCount = static_cast<long long>(c), tailCount = n - headCount;
                for (int side = 0; side < 2; ++side) {
                    const Box &first = side == 0 ? head : tail, &rest = side == 0 ? tail : head;
                    const long long firstCount = side == 0 ? headCount : tailCount;
                    const long long restCount = n - firstCount;
                    const long long cost = firstCount + (firstCount > 1 ? Best(first).cost : 0) +
                                           (restCount > 1 ? Best(rest).cost : 1) + restCount;
                    if (cost < best.cost ||
                        (cost == best.cost && best.cut &&
                         (parted < best.parted || (parted == best.parted && gap > best.gap)))) {
                        best = {cost, true, first, rest, parted, gap};
                    }
                }
            }
        }
        return memo_.emplace(box.Key(), best).first->second;
    }

    std::vector<Plan> Children(const Box &box)
    {
        std::vector<Plan> children;
        const std::vector<int> members = Members(box);
        const Choice choice = members.size() > 1 ? Best(box) : Choice{};
        if (!choice.cut) {
            for (int u : SideBySide(members))
                children.push_back(Leaf(u));
            return children;
        }
        const std::vector<int> first = Members(choice.first);
        if (first.size() == 1)
            children.push_back(Leaf(first.front()));
        else
            children.push_back(Group(WholeBunch(first) ? Kind::Bunch : Kind::Side, Children(choice.first)));
        for (Plan &p : Children(choice.rest))
            children.push_back(std::move(p));
        return children;
    }

    bool WholeBunch(const std::vector<int> &members) const
    {
        const int b = bunch_[static_cast<size_t>(members.front())];
        return b >= 0 && static_cast<int>(members.size()) == bunchSize_[static_cast<size_t>(b)] &&
               std::all_of(members.begin(), members.end(), [&](int u) { return bunch_[static_cast<size_t>(u)] == b; });
    }

    Plan Leaf(int u) const
    {
        Plan plan;
        plan.item = scene_[static_cast<size_t>(u)];
        plan.size = At(u).size;
        return plan;
    }

    const std::vector<Item> &items_;
    std::vector<int> scene_; // the scene's items
    std::vector<int> byX_, byY_, rankX_, rankY_;
    std::vector<int> bunch_, bunchSize_; // per area its bunch in the scene; per bunch its areas
    std::unordered_map<quint64, Choice> memo_;
};

ScanTree::ScanTree(std::vector<Item> items, const QRect &view)
    : items_(std::move(items))
{
    steps_.assign(items_.size(), 0);
    nodes_.push_back({});
    nodes_[0].kind = Kind::Place;
    std::vector<int> wide, rest, named;
    for (int i = 0; i < ItemCount(); ++i) {
        const Item &item = items_[static_cast<size_t>(i)];
        const QRect &b = item.bounds;
        nodes_[0].bounds |= b;
        if (!item.scene.isEmpty())
            named.push_back(i);
        // Spanning two thirds of the view both ways: no part holds it.
        else
            (3 * b.width() >= 2 * view.width() && 3 * b.height() >= 2 * view.height() ? wide : rest).push_back(i);
    }
    std::stable_sort(wide.begin(), wide.end(), [this](int a, int b) {
        return items_[static_cast<size_t>(a)].size > items_[static_cast<size_t>(b)].size;
    });
    for (int i : wide) {
        nodes_.push_back({i, {}, items_[static_cast<size_t>(i)].bounds, Kind::Area, {}});
        nodes_[0].children.push_back(NodeCount() - 1);
    }
    if (named.empty()) {
        Fill(0, std::move(rest));
    } else {
        FillScenes(std::move(named));
        // Areas of no scene among scenes: after them, by place.
        if (!rest.empty()) {
            const int group = Add(rest);
            nodes_[0].children.push_back(group);
            if (rest.size() > 1)
                Fill(group, std::move(rest));
        }
    }
    Count(0, 1);
}

// The scenes under the drawing, those with the most areas first (where the
// steps are fewest), each laid out by Arrange; a scene of one area is that
// area.
void ScanTree::FillScenes(std::vector<int> items)
{
    std::map<QString, std::vector<int>> scenes;
    for (int i : items)
        scenes[items_[static_cast<size_t>(i)].scene].push_back(i);
    std::vector<std::pair<QString, Plan>> plans;
    for (auto &[scene, members] : scenes) {
        std::vector<Plan> children = Arranger(items_, members).Children();
        plans.emplace_back(scene, children.size() == 1 ? std::move(children.front()) : Group(Kind::Scene, std::move(children)));
    }
    std::stable_sort(plans.begin(), plans.end(), [](const auto &a, const auto &b) {
        return a.second.leaves != b.second.leaves ? a.second.leaves > b.second.leaves : a.second.size > b.second.size;
    });
    for (const auto &[scene, plan] : plans) {
        const int child = Emit(plan, scene); // before nodes_[0]: it adds nodes
        nodes_[0].children.push_back(child);
    }
}

// A group of the plans, in the order given.
ScanTree::Plan ScanTree::Group(Kind kind, std::vector<Plan> children)
{
    Plan plan;
    plan.kind = kind;
    plan.leaves = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Plan &c = children[i];
        plan.leaves += c.leaves;
        plan.size += c.size;
        plan.cost += static_cast<long long>(i + 1) * c.leaves + c.cost;
    }
    plan.children = std::move(children);
    return plan;
}

// The plan's nodes; the node made for it.
int ScanTree::Emit(const Plan &plan, const QString &scene)
{
    if (plan.item >= 0)
        return Add({plan.item});
    Node node;
    node.kind = plan.kind;
    node.scene = scene;
    nodes_.push_back(std::move(node));
    const int index = NodeCount() - 1;
    for (const Plan &child : plan.children) {
        const int c = Emit(child, scene);
        nodes_[static_cast<size_t>(index)].children.push_back(c);
        nodes_[static_cast<size_t>(index)].bounds |= nodes_[static_cast<size_t>(c)].bounds;
    }
    return index;
}

// The node's children after those it has: the items themselves when few,
// else the parts they are cut into (no more than they need), each a group
// filled the same way.
void ScanTree::Fill(int node, std::vector<int> items)
{
    const int n = static_cast<int>(items.size());
    if (n <= LeafItems) {
        // Within a small group the larger areas first: the ones a child
        // most often comes for.
        std::stable_sort(items.begin(), items.end(), [this](int a, int b) {
            return items_[static_cast<size_t>(a)].size > items_[static_cast<size_t>(b)].size;
        });
        for (int i : items) {
            const int child = Add({i});
            nodes_[static_cast<size_t>(node)].children.push_back(child);
        }
        return;
    }
    for (std::vector<int> &part : Cut(std::move(items), std::min(Branches, (n + LeafItems - 1) / LeafItems))) {
        const int child = Add(part);
        nodes_[static_cast<size_t>(node)].children.push_back(child);
        if (part.size() > 1)
            Fill(child, std::move(part));
    }
}

int ScanTree::Add(const std::vector<int> &items)
{
    Node node;
    if (items.size() == 1)
        node.item = items.front();
    else
        node.kind = Kind::Place;
    for (int i : items)
        node.bounds |= items_[static_cast<size_t>(i)].bounds;
    nodes_.push_back(std::move(node));
    return NodeCount() - 1;
}

// Cuts the items in `parts` by straight lines between their anchors, each
// across the longer side of what it cuts; the parts in reading order of
// the cuts (the left or upper side first).
std::vector<std::vector<int>> ScanTree::Cut(std::vector<int> items, int parts) const
{
    const int n = static_cast<int>(items.size());
    if (parts <= 1 || n <= 1)
        return {std::move(items)};
    int minX = items_[static_cast<size_t>(items[0])].anchor.x(), maxX = minX;
    int minY = items_[static_cast<size_t>(items[0])].anchor.y(), maxY = minY;
    for (int i : items) {
        const QPoint a = items_[static_cast<size_t>(i)].anchor;
        minX = std::min(minX, a.x());
        maxX = std::max(maxX, a.x());
        minY = std::min(minY, a.y());
        maxY = std::max(maxY, a.y());
    }
    const bool across = maxX - minX >= maxY - minY;
    auto along = [&](int i) {
        const QPoint a = items_[static_cast<size_t>(i)].anchor;
        return across ? std::make_pair(a.x(), a.y()) : std::make_pair(a.y(), a.x());
    };
    std::sort(items.begin(), items.end(), [&](int a, int b) { return along(a) < along(b); });

    const int first = parts / 2;
    // The widest gap, narrowed by the square of how near the cut falls to
    // the even share (in units of 1 / parts items): evenness keeps the
    // steps to any area few, and a gap wide enough is still worth an uneven
    // cut, as four areas together and one apart.
    const int share = n * first;
    int cut = -1;
    long long bestScore = -1;
    for (int c = 1; c < n; ++c) {
        const int gap = along(items[static_cast<size_t>(c)]).first - along(items[static_cast<size_t>(c) - 1]).first;
        if (gap == 0)
            continue; // a line between anchors, never through two
        const long long evenness = n * parts - 2 * std::abs(c * parts - share);
        const long long score = gap * evenness * evenness;
        if (score > bestScore) {
            bestScore = score;
            cut = c;
        }
    }
    if (cut < 0)
        cut = std::max(1, std::min(n - 1, share / parts));
    std::vector<int> head(items.begin(), items.begin() + cut), tail(items.begin() + cut, items.end());
    std::vector<std::vector<int>> out = Cut(std::move(head), first);
    for (std::vector<int> &p : Cut(std::move(tail), parts - first))
        out.push_back(std::move(p));
    return out;
}

void ScanTree::Count(int node, int steps)
{
    const Node &n = nodes_[static_cast<size_t>(node)];
    if (n.item >= 0)
        steps_[static_cast<size_t>(n.item)] = steps;
    for (size_t i = 0; i < n.children.size(); ++i)
        Count(n.children[i], steps + static_cast<int>(i) + 1);
}
