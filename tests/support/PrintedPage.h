// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A printed PDF page looked at as a picture, through poppler's pdftoppm.
namespace PrintedPage {

inline bool CanRender()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The first page of `pdf` at `dpi`, rendered beside it; null when it
// cannot be rendered.
inline QImage Render(const QString &pdf, int dpi)
{
    const QString renderer = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString stem = pdf + QStringLiteral("-render");
    if (renderer.isEmpty()
        || QProcess::execute(renderer, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), pdf, stem})
               != 0)
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

// The box round everything on the page that is not paper white: where the
// window was printed.
inline QRect Inked(const QImage &page)
{
    QRect drawn;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 250)
                drawn |= QRect(x, y, 1, 1);
    return drawn;
}

} // namespace PrintedPage
