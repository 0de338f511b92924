// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Why the colouring window's history was emptied: a change it could not
// store. Silent unless turned on, for instance with
// QT_LOGGING_RULES="brindolia.*=true".
Q_DECLARE_LOGGING_CATEGORY(HistoryLog)
