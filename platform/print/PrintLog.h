// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// Why nothing was printed: no default printer, one that refused the page,
// a job dropped because the print system did not take it in time. Silent
// unless turned on, for instance with QT_LOGGING_RULES="brindolia.*=true".
Q_DECLARE_LOGGING_CATEGORY(PrintLog)
