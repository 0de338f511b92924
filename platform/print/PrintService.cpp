// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/PrintService.h"

#include "platform/print/PrintLog.h"
#include "platform/print/PrintQueue.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <dlfcn.h>
#include <memory>

namespace Platform {
namespace {

constexpr auto HandOverLimit = std::chrono::seconds(30);

QString &PdfPath()
{
    static QString path;
    return path;
}

PrintQueue &Queue()
{
    // Never destroyed: the end of the program must not wait for a worker
    // stuck in the print system.
    static PrintQueue *const queue = new PrintQueue(
        [](const PrintQueue::Job &job) { PrintImage(job.image, job.pdfPath, job.deadline); }, HandOverLimit);
    return *queue;
}

bool Late(PrintDeadline deadline)
{
    if (std::chrono::steady_clock::now() <= deadline)
        return false;
    qCWarning(PrintLog, "page dropped: the print system did not take it before its deadline");
    return true;
}

// The print system's refusal of the last request this thread made of it;
// empty when it took the request. Qt hands the page to CUPS without looking
// at the answer. The library is the one Qt's CUPS support has loaded; it is
// only looked up here, never loaded.
QString PrintSystemRefusal()
{
    void *cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (cups == nullptr)
        return {};
    const auto lastError = reinterpret_cast<int (*)()>(dlsym(cups, "cupsLastError"));
    const auto lastErrorText = reinterpret_cast<const char *(*)()>(dlsym(cups, "cupsLastErrorString"));
    QString refusal;
    // IPP status codes from 0x0400 on are errors, of the client's request
    // or of the server.
    if (lastError != nullptr && lastErrorText != nullptr && lastError() >= 0x0400)
        refusal = QString::fromUtf8(lastErrorText());
    dlclose(cups);
    return refusal;
}

// The print server Qt's last request on this thread could not reach;
// empty when it was reached (or the print system is not CUPS). Asked right
// after the request, as PrintSystemRefusal is.
QString UnreachablePrintServer()
{
    void *cups = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (cups == nullptr)
        return {};
    const auto lastError = reinterpret_cast<int (*)()>(dlsym(cups, "cupsLastError"));
    const auto server = reinterpret_cast<const char *(*)()>(dlsym(cups, "cupsServer"));
    QString unreachable;
    // IPP's server-error-service-unavailable: no connection could be made.
    constexpr int ServiceUnavailable = 0x0502;
    if (lastError != nullptr && server != nullptr && lastError() == ServiceUnavailable)
        unreachable = QString::fromUtf8(server());
    dlclose(cups);
    return unreachable;
}

} // namespace

void SetPrintToPdf(const QString &pdfPath)
{
    PdfPath() = pdfPath;
}

void QueuePrint(const QImage &image)
{
    if (!image.isNull())
        Queue().Submit(image, PdfPath());
}

bool WaitForQueuedPrints(std::chrono::milliseconds timeout)
{
    return Queue().WaitIdle(timeout);
}

bool PrintImage(const QImage &image, const QString &pdfPath, PrintDeadline deadline)
{
    if (image.isNull())
        return false;

    std::unique_ptr<QPrinter> printer;
    if (!pdfPath.isEmpty()) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
    } else {
        // Without a printer Qt still hands out a valid QPrinter that writes
        // nowhere, so ask for the default printer itself.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            const qsizetype known = QPrinterInfo::availablePrinterNames().size();
            if (const QString server = UnreachablePrintServer(); !server.isEmpty()) {
                qCWarning(PrintLog, "print system unreachable at \"%s\": the page is dropped", qUtf8Printable(server));
                return false;
            }
            qCWarning(PrintLog, "no default printer (%lld printers known to the print system): the page is dropped",
                      static_cast<long long>(known));
            return false;
        }
        if (Late(deadline))
            return false;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (printer->outputFormat() != QPrinter::NativeFormat) {
            qCWarning(PrintLog, "the default printer \"%s\" cannot be printed to",
                      qUtf8Printable(info.printerName()));
            return false;
        }
        // Not a failure: the page is taken, and printed once the printer
        // is started again.
        if (info.state() == QPrinter::Error)
            qCWarning(PrintLog, "the default printer \"%s\" is stopped: the page waits in its queue",
                      qUtf8Printable(info.printerName()));
    }
    // Each step above may have waited long on the print server.
    if (Late(deadline))
        return false;
    printer->setDocName(QStringLiteral("Brindolia"));
    printer->setCopyCount(1);

    const QString where = pdfPath.isEmpty() ? QStringLiteral("the printer \"%1\"").arg(printer->printerName())
                                            : QStringLiteral("the file \"%1\"").arg(pdfPath);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        qCWarning(PrintLog, "%s refused the page", qUtf8Printable(where));
        return false;
    }
    const QRect area = painter.viewport();
    QSize size = image.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2,
                       area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
    // Keep the drawing's pixels sharp on paper.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    if (!painter.end()) {
        qCWarning(PrintLog, "the page did not reach %s", qUtf8Printable(where));
        return false;
    }
    if (pdfPath.isEmpty()) {
        if (const QString refusal = PrintSystemRefusal(); !refusal.isEmpty()) {
            qCWarning(PrintLog, "%s did not take the page: %s", qUtf8Printable(where), qUtf8Printable(refusal));
            return false;
        }
    }
    return true;
}

} // namespace Platform
