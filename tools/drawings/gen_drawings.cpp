// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/drawings/SeasonDrawings.h"
#include "tools/imagewriters/BmpWriter.h"

#include <QDir>
#include <QCoreApplication>
#include <QImage>
#include <cstdio>

// Writes the four season pages, each with the list of its parts, into the
// folder given.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The only accepted forms are one folder argument, or a folder followed by exactly "--png";
    // anything else prints the usage line and exits with 2.
    const bool previews = argc == 3 && qstrcmp(argv[2], "--png") == 0;
    if (argc != 2 && !previews) {
        std::fprintf(stderr, "usage: gen_drawings OUTDIR [--png]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates any missing parent folders; a folder that already exists is used as it
    // is.
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    int failures = 0;
    for (int season = 0; season < 4; ++season) {
        // Preview mode writes only enlarged PNGs: no bitmap or parts file is made, and a page that
        // fails to draw is skipped without counting as a failure.
        if (previews) {
            // Enlarged copies for looking at the pages closely.
            const QImage page = Drawings::DrawSeason(season);
            if (!page.isNull())
                page.scaled(page.size() * 2).save(out.filePath(Drawings::FileName(season) + QStringLiteral(".png")));
            continue;
        }
        const Drawings::SeasonFiles files = Drawings::EncodeSeason(season);
        const QString picture = out.filePath(Drawings::FileName(season));
        const QString parts = out.filePath(Drawings::PartsFileName(season));
        // An empty bitmap means the page could not be drawn, so nothing is written for it; the
        // picture is written before its parts, and a failure moves on to the next season.
        if (files.bitmap.isEmpty() || !ImageWriters::WriteBytes(picture, files.bitmap) ||
            !ImageWriters::WriteBytes(parts, files.parts)) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(picture));
            ++failures;
        }
    }
    // Any failed season makes the exit status 1.
    return failures == 0 ? 0 : 1;
}
