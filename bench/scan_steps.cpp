// SPDX-License-Identifier: GPL-3.0-or-later
// Scan steps with one switch, page by page: to choose a pencil, and to fill
// a colourable area (one not black, of 30 pixels or more in view) with the
// current pencil, counted as the scan shows them: the highlights on the way
// to the item, the first of each level one, the next two, and so on, from
// the colouring window's top. The items are the window's own, taken from it
// as the program scans them; an area the scan does not reach is counted
// apart.
//
//   scan_steps
//
// Any Qt platform runs it; offscreen when none is chosen.
#include "art/Artwork.h"
#include "canvas/Canvas.h"
#include "page/PageStore.h"
#include "forms/Disegna.h"
#include "page/PageModel.h"
#include "scanning/ScanEngine.h"
#include "scanning/Scanner.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

struct Figure {
    int count = 0;
    double mean = 0;
    int max = 0;
};

Figure Of(const std::vector<int> &steps)
{
    Figure f;
    f.count = static_cast<int>(steps.size());
    for (const int s : steps) {
        f.mean += s;
        f.max = std::max(f.max, s);
    }
    if (f.count > 0)
        f.mean /= f.count;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PageStore pages;
    Disegna *window = Disegna::Get(pages);
    const char *const seasons[4] = {"Primavera", "Estate", "Autunno", "Inverno"};

    std::printf("Scan steps with one switch, from the colouring window's top: to fill a colourable area\n"
                "(not black, %d pixels or more in view) and to choose a pencil; targets: fill mean <= 10\n"
                "on every page, pencil mean <= 7\n",
                PageModel::SpeckSize);
    std::printf("%-10s %6s %10s %9s %10s %12s %11s\n", "page", "areas", "fill mean", "fill max", "unreached",
                "pencil mean", "pencil max");
    bool met = true;
    for (int season = 0; season < 4; ++season) {
        window->SetPicture(Artwork::LoadSeasonDrawing(season), season);
        const std::vector<ScanEngine::Reach> reach = ScanEngine::StepsToItems(Scanner::Get().TopOf(window));

        std::vector<int> pencils;
        std::map<int, int> toArea;
        for (const ScanEngine::Reach &r : reach) {
            if (r.path.front() == QLatin1String("Matite"))
                pencils.push_back(r.steps);
            else if (r.path.front() == QLatin1String("Disegno") && r.key >= 0)
                toArea[r.key] = r.steps;
        }

        std::vector<int> fills;
        int unreached = 0;
        for (const int area : window->TheCanvas()->Model().Colourable()) {
            if (const auto it = toArea.find(area); it != toArea.end())
                fills.push_back(it->second);
            else
                ++unreached;
        }

        const Figure fill = Of(fills), pencil = Of(pencils);
        met = met && fill.mean <= 10 && unreached == 0 && pencil.mean <= 7;
        std::printf("%-10s %6d %10.2f %9d %10d %12.2f %11d\n", seasons[season], fill.count + unreached, fill.mean,
                    fill.max, unreached, pencil.mean, pencil.max);
    }
    std::printf("targets %s\n", met ? "met" : "not met");
    Disegna::Unload();
    return 0;
}
