// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Printing an image of a window: one page on the system's default printer,
// no dialog.
namespace Platform {

// Prints the image as one page, scaled to fit the printable area with its
// proportions kept and centred on it. Returns whether a page went out; with
// no default printer, or one that refuses the job, nothing is printed.
bool PrintImage(const QImage &image);

// Sends the pages that PrintImage makes into a PDF file instead of the
// default printer (tests); an empty path restores the default printer.
void SetPrintToPdf(const QString &pdfPath);

} // namespace Platform
