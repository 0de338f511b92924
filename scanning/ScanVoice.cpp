// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ScanVoice.h"

#include "platform/desktop/Announcer.h"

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
    if (!window)
        return;
    // The window's own announcer, or one made for it (a message box has none).
    auto *announcer = window->findChild<Announcer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcer)
        announcer = new Announcer(window);
    announcer->Announce(sentence);
}

} // namespace ScanVoice
