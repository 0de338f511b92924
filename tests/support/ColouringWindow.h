// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "canvas/Canvas.h"
#include "controls/ImageControl.h"
#include "forms/Disegna.h"
#include "page/PageStore.h"
#include "support/Controls.h"
#include "support/Drawings.h"

#include <QApplication>
#include <QTest>
#include <memory>

// The colouring window as the window tests open it, and what they reach
// in it. Each test case starts from a window loaded afresh and no page kept
// from another case, and ends with the window unloaded and gone.
namespace ColouringWindow {

// Lets the window's own deferred work run: its deletion after Unload, and
// the events already posted.
inline void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The pages the window leaves during one case, as the program keeps them
// for its run; a case's Close() forgets them, so no case sees another's.
inline std::unique_ptr<PageStore> &CasePages()
{
    static std::unique_ptr<PageStore> pages;
    return pages;
}

inline PageStore &Pages()
{
    if (!CasePages())
        CasePages() = std::make_unique<PageStore>();
    return *CasePages();
}

// The window loaded, shown (active, for cases that type) and given
// `picture` as a page of `season`; null when it did not show.
inline Disegna *Shown(const Picture &picture = Drawings::Synthetic(), bool active = false,
                      int season = PageDocument::NoSeason)
{
    Disegna *window = Disegna::Get(Pages());
    window->show();
    if (active) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
    } else if (!QTest::qWaitForWindowExposed(window)) {
        return nullptr;
    }
    window->SetPicture(picture, season);
    return window;
}

// Unloads the window and lets it go.
inline void Close()
{
    Disegna::Unload();
    Settle();
    CasePages().reset();
}

inline Canvas *CanvasOf(const Disegna *window)
{
    return window->TheCanvas();
}

inline ImageControl *Pencil(const Disegna *window, int number)
{
    return Controls::Named<ImageControl>(window, QStringLiteral("Image%1").arg(number));
}

inline ImageControl *Indicator(const Disegna *window)
{
    return Controls::Named<ImageControl>(window, QStringLiteral("Image17"));
}

inline QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace ColouringWindow
