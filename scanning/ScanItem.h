// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// Where an item's highlight shows: a frame round a widget's shown part, or
// round a rectangle in the widget's coordinates, kept wholly inside what
// shows the item; and, for what draws a highlight of its own (the
// drawing's areas, the File menu), a function that shows it (true) and
// takes it away (false).
struct ScanTarget {
    QPointer<QWidget> widget; // null: no frame
    QRect rect;               // empty: the whole widget
    std::function<void(bool shown)> drawn;
    QPointer<QWidget> within; // what the frame stays inside; null: the window
    QRect withinRect;         // the part of `within` it stays inside; empty: all
};

// One stop of the scan: a group, whose items are asked for each time it is
// entered (what they are may have changed since), or an item that does
// what its click does.
struct ScanItem {
    QString name; // what is said as it is highlighted
    ScanTarget target;
    std::function<void()> select;                    // an item
    std::function<std::vector<ScanItem>()> children; // a group
    // What the item stands for among its kind (an area's number), so that
    // the scan steps to it can be counted; -1 when it stands for nothing.
    int key = -1;

    bool IsGroup() const { return static_cast<bool>(children); }

    static ScanItem Action(QString name, ScanTarget target, std::function<void()> select, int key = -1)
    {
        ScanItem item;
        item.name = std::move(name);
        item.target = std::move(target);
        item.select = std::move(select);
        item.key = key;
        return item;
    }

    // An item that clicks `button`, framed round it inside `within` (null:
    // the window), while the button is there.
    static ScanItem Click(QString name, QAbstractButton *button, QWidget *within = nullptr)
    {
        const QPointer<QAbstractButton> guarded(button);
        return Action(std::move(name), ScanTarget{button, {}, {}, within, {}}, [guarded] {
            if (guarded)
                guarded->click();
        });
    }

    static ScanItem Group(QString name, ScanTarget target, std::function<std::vector<ScanItem>()> children)
    {
        ScanItem item;
        item.name = std::move(name);
        item.target = std::move(target);
        item.children = std::move(children);
        return item;
    }

    static ScanItem Group(QString name, ScanTarget target, std::vector<ScanItem> items)
    {
        return Group(std::move(name), std::move(target), [items = std::move(items)] { return items; });
    }
};

using ScanItems = std::vector<ScanItem>;
