// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanVoice.h"

#include <QWidget>

namespace ScanVoice {
namespace {

Listener &TheListener()
{
    static Listener listener;
    return listener;
}

} // namespace

void SetListener(Listener listener)
{
    TheListener() = std::move(listener);
}

void Say(QWidget *window, const QString &sentence)
{
    if (TheListener())
        TheListener()(window, sentence);
    // TODO(announcer): hand the sentence to the window's announcer, which
    // a screen reader speaks without the focus moving.
    Q_UNUSED(window);
}

} // namespace ScanVoice
