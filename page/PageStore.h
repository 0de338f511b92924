// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/PageChange.h"

#include <QImage>
#include <cstddef>
#include <deque>
#include <optional>

// The pages left earlier, the last one of each key (the window's seasons),
// to come back when a page of that key opens again. A page is kept as the
// change from it to its clean page, the change a restart makes, so it
// costs only what the child coloured. The application makes one for the
// whole run and hands it to the colouring window, whose pages outlive it.
class PageStore {
public:
    // The next mark of age for a change or a page kept: the store and the
    // changes of every page opened on it count in one order, so that the
    // oldest of either can go first.
    quint64 NextStamp() { return ++stamps_; }

    // Keeps `page` for `key`, in place of the page kept for it before.
    void Keep(int key, PageChange page);

    // The page kept for `key`, taken out, if `clean` is its clean page;
    // one kept from another drawing cannot come back and is dropped.
    std::optional<PageChange> Take(int key, const QImage &clean);

    // The page kept longest, or null; and forgetting it.
    const PageChange *Oldest() const;
    void ForgetOldest();
    std::size_t Count() const { return kept_.size(); }

    std::size_t Bytes() const { return bytes_; }

private:
    struct Kept {
        int key;
        PageChange page;
    };
    std::deque<Kept> kept_; // oldest first, by stamp
    std::size_t bytes_ = 0;
    quint64 stamps_ = 0;
};
