// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Why the single-copy guard could not be used where it was looked for, and
// whether the program then runs unguarded. Silent unless turned on, for
// instance with QT_LOGGING_RULES="brindolia.*=true".
Q_DECLARE_LOGGING_CATEGORY(LockLog)
