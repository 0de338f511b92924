// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <chrono>

// Printing an image of a window: one page on the system's default printer,
// no dialog.
namespace Platform {

using PrintDeadline = std::chrono::steady_clock::time_point;

// Prints the image as one page, scaled to fit the printable area with its
// proportions kept and centred on it, on the default printer or, with a
// path, into a PDF file. Returns whether a page went out; with no default
// printer, one that refuses the job, or the deadline passed before the
// page is handed over, nothing is printed. Blocks for as long as the print
// system takes, minutes when its server hangs: never call it on the
// window's thread.
bool PrintImage(const QImage &image, const QString &pdfPath = QString(),
                PrintDeadline deadline = PrintDeadline::max());

// Hands the image to the print worker and returns at once; failures are
// silent. A job that has not reached the print system within half a minute
// is dropped.
void QueuePrint(const QImage &image);

// Sends the pages that QueuePrint makes into a PDF file instead of the
// default printer (tests); an empty path restores the default printer.
void SetPrintToPdf(const QString &pdfPath);

// Tests: true once every queued page has been dealt with, false if that
// takes longer than the timeout.
bool WaitForQueuedPrints(std::chrono::milliseconds timeout);

} // namespace Platform
