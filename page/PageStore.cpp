// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageStore.h"

#include <algorithm>

void PageStore::Keep(int key, PageChange page)
{
    // The loop removes every earlier entry for the key, not only the first, and takes each one's
    // bytes off the total.
    for (auto p = kept_.begin(); p != kept_.end();) {
        if (p->key == key) {
            bytes_ -= p->page.Bytes();
            p = kept_.erase(p);
        } else {
            ++p;
        }
    }
    // Bytes are counted before the page is moved into the deque.
    bytes_ += page.Bytes();
    // The page goes before the first entry with a later stamp, so kept_ stays ascending by stamp.
    // An equal stamp goes after the entries already there.
    const auto at = std::find_if(kept_.begin(), kept_.end(),
                                 [&page](const Kept &k) { return k.page.stamp > page.stamp; });
    kept_.insert(at, Kept{key, std::move(page)});
}

std::optional<PageChange> PageStore::Take(int key, const QImage &clean)
{
    const auto kept = std::find_if(kept_.begin(), kept_.end(), [key](const Kept &k) { return k.key == key; });
    if (kept == kept_.end())
        return std::nullopt;
    // The entry leaves the store, and its bytes leave the total, before the fit check. A page from
    // another drawing is therefore dropped for good.
    PageChange page = std::move(kept->page);
    bytes_ -= page.Bytes();
    kept_.erase(kept);
    if (!page.Fits(clean))
        return std::nullopt;
    return page;
}

const PageChange *PageStore::Oldest() const
{
    // The front is the oldest because Keep keeps the entries sorted by stamp.
    return kept_.empty() ? nullptr : &kept_.front().page;
}

void PageStore::ForgetOldest()
{
    // Forgetting on an empty store does nothing.
    if (kept_.empty())
        return;
    bytes_ -= kept_.front().page.Bytes();
    kept_.pop_front();
}
