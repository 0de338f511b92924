// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/ScreenPixelMap.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <optional>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

// Half a pixel goes the same way on both sides of the origin, as the
// painter places a control's edge.
int RoundHalfUp(qreal v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

// Where the X server shows the window's top-left corner. The toolkit keeps
// a window's place in whole units, so at a scale of 1.5 or 2 a window the
// window manager put on an odd pixel is a pixel off once scaled back.
std::optional<QPoint> X11Origin(const QWindow *window)
{
#if QT_CONFIG(xcb)
    // Other platforms may answer as X11 too (offscreen does), without a
    // connection of their own to the server.
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb") || !window->handle())
        return std::nullopt;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    if (!setup)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    const auto cookie = xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window->winId()), root, 0, 0);
    xcb_translate_coordinates_reply_t *reply = xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QPoint> origin;
    if (reply->same_screen)
        origin = QPoint(reply->dst_x, reply->dst_y);
    std::free(reply);
    return origin;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

} // namespace

ScreenPixelMap::ScreenPixelMap(QPoint logicalOrigin, QPoint screenOrigin, qreal ratio)
    : logicalOrigin_(logicalOrigin), screenOrigin_(screenOrigin), ratio_(ratio)
{
}

ScreenPixelMap ScreenPixelMap::OfWindow(const QWindow *window)
{
    if (!window)
        return {};
    const qreal ratio = window->devicePixelRatio();
    const QPoint logical = window->mapToGlobal(QPoint(0, 0));
    if (const std::optional<QPoint> origin = X11Origin(window))
        return ScreenPixelMap(logical, *origin, ratio);
    // Elsewhere as the toolkit places it: scaled about its screen's
    // top-left corner, which lies at the same place in units and pixels.
    const QScreen *screen = window->screen();
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    return ScreenPixelMap(logical, ScreenPixelMap(corner, corner, ratio).ToScreen(logical), ratio);
}

int ScreenPixelMap::X(int x) const
{
    return screenOrigin_.x() + RoundHalfUp((x - logicalOrigin_.x()) * ratio_);
}

int ScreenPixelMap::Y(int y) const
{
    return screenOrigin_.y() + RoundHalfUp((y - logicalOrigin_.y()) * ratio_);
}

QPoint ScreenPixelMap::ToScreen(QPoint point) const
{
    return QPoint(X(point.x()), Y(point.y()));
}

QRect ScreenPixelMap::ToScreen(const QRect &rect) const
{
    if (rect.isNull())
        return rect;
    // Both edges scaled, so that neighbours stay neighbours.
    const int left = X(rect.x());
    const int top = Y(rect.y());
    return QRect(left, top, X(rect.x() + rect.width()) - left, Y(rect.y() + rect.height()) - top);
}

QPoint ScreenPixelMap::ToLogical(QPoint pixel) const
{
    // The unit whose pixels, as ToScreen gives them, hold this one: found
    // from the edges themselves, so that the two never disagree.
    const auto unit = [this](int p, int screen, int logical, int (ScreenPixelMap::*edge)(int) const) {
        int u = logical + static_cast<int>(std::ceil((p + 0.5 - screen) / ratio_)) - 1;
        while ((this->*edge)(u + 1) <= p)
            ++u;
        while ((this->*edge)(u) > p)
            --u;
        return u;
    };
    return QPoint(unit(pixel.x(), screenOrigin_.x(), logicalOrigin_.x(), &ScreenPixelMap::X),
                  unit(pixel.y(), screenOrigin_.y(), logicalOrigin_.y(), &ScreenPixelMap::Y));
}
