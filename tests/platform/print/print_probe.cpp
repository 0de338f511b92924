// SPDX-License-Identifier: GPL-3.0-or-later
// Queues a page for the default printer and says "queued"; on a line on
// its standard input it leaves through Qt's own shutdown (the event loop
// returns, the application object goes, main returns), whether or not the
// page has reached the print system.
#include "platform/print/PrintService.h"

#include <QApplication>
#include <QImage>
#include <QSocketNotifier>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QImage page(64, 48, QImage::Format_RGB32);
    page.fill(Qt::red);
    Platform::QueuePrint(page);
    std::printf("queued\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
