// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// What the scan says to a screen reader: each item as it is highlighted,
// the start and the stop, the pace. Everything the scan says goes through
// Say.
namespace ScanVoice {

// Has a screen reader say `sentence` once, for `window`, leaving the focus
// where it is.
void Say(QWidget *window, const QString &sentence);

// Every sentence said, as it is said (tests; empty: none).
using Listener = std::function<void(QWidget *window, const QString &sentence)>;
void SetListener(Listener listener);

} // namespace ScanVoice
