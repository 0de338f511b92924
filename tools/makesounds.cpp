// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the season tunes and the sound effects into a data folder:
//   makesounds <data folder>
#include "tools/soundwriters/SoundFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesounds <data folder>\n");
        return 2;
    }
    const QDir root(QFile::decodeName(argv[1]));
    for (const SoundFile &file : AllSoundFiles()) {
        const QString path = root.filePath(file.path);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
