// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/WindowServices.h"

#include "platform/desktop/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

// "The screen" of the centring rule is the primary one, for its size and for
// the origin that positions count from alike: on a desktop with screens of
// different sizes both must come from the same screen, or a window lands
// off-centre.
const QScreen *TheScreen()
{
    return QGuiApplication::primaryScreen();
}

QRect ScreenGeometry()
{
    const QScreen *screen = TheScreen();
    return screen == nullptr ? QRect() : screen->geometry();
}

// Frame margins are only known once the window manager has framed a window.
// Until then a window is measured with the margins last seen on a window of
// the same kind, so that it can be centred before it is first shown.
QHash<int, QMargins> &KnownMargins()
{
    static QHash<int, QMargins> margins;
    return margins;
}

int KindOf(const QWidget *window)
{
    return static_cast<int>(window->windowFlags() & Qt::WindowType_Mask);
}

QMargins FrameMargins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (handle != nullptr && window->isVisible()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull()) {
            KnownMargins().insert(KindOf(window), margins);
            return margins;
        }
    }
    return KnownMargins().value(KindOf(window));
}

QSize OuterSize(const QWidget *window)
{
    const QMargins m = FrameMargins(window);
    const QSize inner = window->size();
    return {inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom()};
}

// A window centred before its frame was known is centred again, once, as soon
// as the window manager reports the frame, so the rule holds on the true size.
class RecentreOnFrame : public QObject {
public:
    explicit RecentreOnFrame(QWidget *window) : QObject(window), window_(window)
    {
        window->setProperty(Pending, true);
        window->installEventFilter(this);
    }

    static constexpr const char *Pending = "brindolia_recentre_pending";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == window_ && (type == QEvent::Move || type == QEvent::Paint
                                   || type == QEvent::WindowActivate || type == QEvent::Resize)) {
            const QWindow *handle = window_->windowHandle();
            if (handle != nullptr && !handle->frameMargins().isNull()) {
                QWidget *window = window_;
                window->removeEventFilter(this);
                window->setProperty(Pending, QVariant());
                deleteLater();
                CentreWindow(window);
            }
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

EndProgramHandler &EndHandler()
{
    static EndProgramHandler handler;
    return handler;
}

std::vector<std::function<void()>> &Cleanups()
{
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

std::optional<bool> &CanPlaceOverride()
{
    static std::optional<bool> canPlace;
    return canPlace;
}

} // namespace

float ScreenWidth()
{
    return static_cast<float>(PixelsToTwips(ScreenGeometry().width()));
}

float ScreenHeight()
{
    return static_cast<float>(PixelsToTwips(ScreenGeometry().height()));
}

float WindowWidth(const QWidget *window)
{
    return static_cast<float>(PixelsToTwips(OuterSize(window).width()));
}

float WindowHeight(const QWidget *window)
{
    return static_cast<float>(PixelsToTwips(OuterSize(window).height()));
}

void MoveWindow(QWidget *window, float left, float top)
{
    const QRect screen = ScreenGeometry();
    const int x = static_cast<int>(std::lround(left / static_cast<float>(TwipsPerPixel)));
    const int y = static_cast<int>(std::lround(top / static_cast<float>(TwipsPerPixel)));
    // QWidget::move places the outer frame of a top-level window.
    window->move(screen.x() + x, screen.y() + y);
}

WindowPosition CentredPosition(float screenWidth, float windowWidth, float screenHeight,
                               float windowHeight)
{
    return {(screenWidth - windowWidth) / 2.0f, (screenHeight - windowHeight) / 2.0f};
}

void CentreWindow(QWidget *window)
{
    if (!CanPlaceWindows())
        return;
    const float screenWidth = ScreenWidth();
    const float windowWidth = WindowWidth(window);
    const float screenHeight = ScreenHeight();
    const float windowHeight = WindowHeight(window);
    const WindowPosition pos = CentredPosition(screenWidth, windowWidth, screenHeight, windowHeight);
    MoveWindow(window, pos.left, pos.top);

    const QWindow *handle = window->windowHandle();
    const bool frameKnown = handle != nullptr && window->isVisible() && !handle->frameMargins().isNull();
    if (!frameKnown && !window->property(RecentreOnFrame::Pending).isValid())
        new RecentreOnFrame(window);
}

bool CanPlaceWindows()
{
    if (CanPlaceOverride().has_value())
        return *CanPlaceOverride();
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void SetCanPlaceWindowsForTest(std::optional<bool> canPlace)
{
    CanPlaceOverride() = canPlace;
}

void KeepOver(QWidget *window, QWidget *owner)
{
    // Where the program centres the window itself it needs no help from the
    // window manager, and the window stays as it always was there.
    if (CanPlaceWindows() || owner == nullptr)
        return;
    window->winId(); // the native windows must exist to be related
    owner->winId();
    window->windowHandle()->setTransientParent(owner->windowHandle());
}

void ShowWindow(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void SetEndProgramHandler(EndProgramHandler handler)
{
    EndHandler() = std::move(handler);
}

void AtEndProgram(std::function<void()> cleanup)
{
    Cleanups().push_back(std::move(cleanup));
}

void EndProgram()
{
    if (EndHandler()) {
        EndHandler()();
        return;
    }
    for (const auto &cleanup : Cleanups())
        cleanup();
    std::fflush(nullptr);
    // Immediate: no event, destructor or handler of the program runs after
    // this. That is why the workers are never joined: the print worker,
    // perhaps stuck in a print server that does not answer, and the sound
    // threads simply end with the process, and nothing is freed under them.
    std::_Exit(0);
}

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace Platform
