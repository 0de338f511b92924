// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/Catalogue.h"
#include "tools/catalogue/ThemeIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

// gen_catalogue OUTDIR: draws the catalogue pictures into OUTDIR (art/) and
// the program's theme icons into its hicolor/ folder.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gen_catalogue OUTDIR\n");
        return 2;
    }
    QString failed;
    if (!Catalogue::WriteAll(args.at(1), &failed)
        || !ThemeIcons::WriteAll(QDir(args.at(1)).filePath(QStringLiteral("hicolor")), &failed)) {
        std::fprintf(stderr, "gen_catalogue: could not make %s\n", qPrintable(failed));
        return 1;
    }
    return 0;
}
