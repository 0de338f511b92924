// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrintService.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>

namespace Platform {
namespace {

QString &PdfPath()
{
    static QString path;
    return path;
}

} // namespace

void SetPrintToPdf(const QString &pdfPath)
{
    PdfPath() = pdfPath;
}

bool PrintImage(const QImage &image)
{
    if (image.isNull())
        return false;

    std::unique_ptr<QPrinter> printer;
    if (!PdfPath().isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(PdfPath());
    } else {
        // Without a printer Qt still hands out a valid QPrinter that writes
        // nowhere, so ask for the default printer itself.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (printer->outputFormat() != QPrinter::NativeFormat)
            return false;
    }
    printer->setDocName(QStringLiteral("Brindolia"));
    printer->setCopyCount(1);

    QPainter painter;
    if (!painter.begin(printer.get()))
        return false;
    const QRect area = painter.viewport();
    QSize size = image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    // Keep the drawing's pixels sharp on paper.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    return painter.end();
}

} // namespace Platform
