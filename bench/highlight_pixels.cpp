// SPDX-License-Identifier: GPL-3.0-or-later
// What a child sees of the highlight of the area under the drawing's
// cursor, page by page: the fewest pixels that show, round the cursor's
// mark, over every area to colour. Prints figures, asserts nothing.
#include "canvas/Canvas.h"
#include "page/PageDocument.h"
#include "page/PageStore.h"
#include "support/Drawings.h"
#include "support/HighlightShown.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const char *const seasons[4] = {"spring", "summer", "autumn", "winter"};
    std::printf("The highlight of the area under the cursor, the cursor on its anchor: the fewest of its\n"
                "pixels that show, not under the cursor's mark (goal: 20 or more on every area)\n");
    std::printf("%-8s %6s %8s %s\n", "page", "areas", "fewest", "where");
    for (int season = 0; season < 4; ++season) {
        QWidget window;
        window.resize(730, 517);
        PageStore pages;
        PageDocument page(window.size(), Canvas::VisibleRect, pages);
        auto *canvas = new Canvas(&window, window.size(), &page);
        page.SetPicture(Drawings::Season(season), season);
        window.show();
        window.activateWindow();
        canvas->setFocus();
        QCoreApplication::processEvents();
        const HighlightShown::Least least = HighlightShown::OverThePage(*canvas);
        const QPoint at = least.area >= 0 ? canvas->Model().Anchor(least.area) : QPoint();
        std::printf("%-8s %6zu %8d %d,%d%s\n", seasons[season], canvas->Model().Colourable().size(), least.pixels,
                    at.x(), at.y(), canvas->hasFocus() ? "" : " (no focus: nothing shown)");
    }
    return 0;
}
