// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

#include "forms/Form1.h"
#include "page/PageStore.h"
#include "art/Artwork.h"
#include "canvas/AccessibleCanvas.h"
#include "controls/ImageControl.h"
#include "platform/desktop/AccessibleScreenPixels.h"
#include "platform/desktop/AccessibleWindows.h"
#include "platform/desktop/Announcer.h"
#include "scanning/HighlightOverlay.h"
#include "platform/midi/FluidMidiLayer.h"
#include "platform/sound/WaveOutput.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

namespace Application {

namespace {
constexpr int WarmUpDelayMs = 100;
} // namespace

void ChoosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    // Wayland stays the fallback for an X server that does not answer.
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

void Initialise(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("brindolia"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("brindolia"));
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));

    // Standard buttons read "Sì", "No" and "OK" whatever the desktop's language.
    static QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    app.setWindowIcon(Artwork::FilmStrip());
}

std::span<const QAccessible::InterfaceFactory> AccessibleFactories()
{
    // The program's own descriptions first, then the one that places them
    // all in the screen's pixels: the last installed is the first asked,
    // and it wraps what the others make.
    static const QAccessible::InterfaceFactory factories[] = {
        &Platform::AccessibleWindowsFactory, &Announcer::AccessibleFactory, &ImageControl::AccessibleFactory,
        &HighlightOverlay::AccessibleFactory, &AccessibleCanvas::Factory,  &AccessibleScreenPixels::Factory,
    };
    return factories;
}

void InstallAccessibility()
{
    static const bool installed = [] {
        for (QAccessible::InterfaceFactory factory : AccessibleFactories())
            QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void WarmUp()
{
    Platform::CurrentWaveOutput();
    Platform::FluidMidiLayer::Desktop().WarmUp();
}

int Run(int argc, char **argv)
{
    ChoosePlatform();
    QApplication app(argc, argv);
    Initialise(app);
    InstallAccessibility();
    // The pages left, one a season, for the whole run.
    PageStore pages;
    Form1 form(pages);
    if (!form.Load())
        return 0;
    // Sounds and the synthesizer load while the child looks at the window,
    // so that the first season press answers at once; the window itself
    // comes first.
    QTimer::singleShot(WarmUpDelayMs, &WarmUp);
    return QApplication::exec();
}

} // namespace Application
