// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/HistoryLog.h"

// Only fatal messages pass by default, and no diagnostic is one: nothing is
// written until a logging rule turns the category on.
Q_LOGGING_CATEGORY(HistoryLog, "brindolia.history", QtFatalMsg)
