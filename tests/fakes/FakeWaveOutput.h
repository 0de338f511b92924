// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/WaveOutput.h"

#include <QByteArrayList>
#include <QList>

// Records every sound asked for, in order, instead of playing it. Installed
// for its lifetime.
class FakeWaveOutput : public Platform::WaveOutput {
public:
    FakeWaveOutput() { Platform::SetWaveOutput(this); }
    ~FakeWaveOutput() override { Platform::SetWaveOutput(nullptr); }
    FakeWaveOutput(const FakeWaveOutput &) = delete;
    FakeWaveOutput &operator=(const FakeWaveOutput &) = delete;

    bool PlaySound(const QByteArray &soundName, unsigned flags) override
    {
        names.append(soundName);
        flagsSeen.append(flags);
        return true;
    }

    QByteArrayList names;
    QList<unsigned> flagsSeen;
};
