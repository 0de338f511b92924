// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <memory>

// A picture is shared by reference between controls and windows, never
// copied or changed; comparing two pictures compares the objects.
using Picture = std::shared_ptr<const QImage>;
