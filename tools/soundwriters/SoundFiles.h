// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Every committed tune and sound, by its path under data/.
struct SoundFile {
    QString path;
    QByteArray bytes;
};

std::vector<SoundFile> AllSoundFiles();
