// SPDX-License-Identifier: GPL-3.0-or-later
// Scan steps with one switch, page by page: to fill a part of the drawing
// (every colourable area: not black, of the stop size or more in view, each
// petal a part of its own), to fill a single petal, and to choose a pencil,
// counted as the scan shows them: the highlights on the way to the item,
// the first of each level one, the next two, and so on, from the colouring
// window's top. The items are the window's own, taken from it as the
// program scans them; an area the scan does not reach is counted apart.
//
//   scan_steps
//   SCAN_DUMP=1 scan_steps    also each item: its steps and the names on the way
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

    std::printf("Scan steps with one switch, from the colouring window's top: to fill a part (a colourable\n"
                "area: not black, %d pixels or more in view), to fill a petal, to choose a pencil; targets:\n"
                "part mean <= 8 and max <= 11, petal max <= 14, pencil mean <= 6.6 and max <= 8\n",
                PageModel::SpeckSize);
    std::printf("%-10s %6s %10s %9s %7s %11s %10s %10s %12s %11s\n", "page", "parts", "part mean", "part max",
                "petals", "petal mean", "petal max", "unreached", "pencil mean", "pencil max");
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
        if (qEnvironmentVariableIsSet("SCAN_DUMP"))
            for (const ScanEngine::Reach &q : reach) {
                QStringList p;
                for (const QString &w : q.path)
                    p << w;
                std::printf("%d  %s\n", q.steps, qPrintable(p.join(QStringLiteral(" / "))));
            }

        const PageModel &model = window->TheCanvas()->Model();
        std::vector<int> parts, petals;
        int unreached = 0;
        for (const int area : model.Colourable()) {
            const auto it = toArea.find(area);
            if (it == toArea.end()) {
                ++unreached;
                continue;
            }
            parts.push_back(it->second);
            if (const PagePart *part = model.PartOf(area); part && part->kind == QLatin1String("petal"))
                petals.push_back(it->second);
        }

        const Figure part = Of(parts), petal = Of(petals), pencil = Of(pencils);
        met = met && part.mean <= 8 && part.max <= 11 && petal.max <= 14 && unreached == 0 && pencil.mean <= 6.6 &&
              pencil.max <= 8;
        std::printf("%-10s %6d %10.2f %9d %7d %11.2f %10d %10d %12.2f %11d\n", seasons[season],
                    part.count + unreached, part.mean, part.max, petal.count, petal.mean, petal.max, unreached,
                    pencil.mean, pencil.max);
    }
    std::printf("targets %s\n", met ? "met" : "not met");
    Disegna::Unload();
    return 0;
}
