// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/ArrowRoutes.h"
#include "page/PageDocument.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class PageModel;

// The colouring window's surface, lying under every control of the window:
// the view of the page a child colours. It shows the page, keeps the
// keyboard cursor and the highlights, finds the pixel a press lands on at
// any display scale, and hands presses, keys and accessible actions
// straight to the page. To assistive technology it is the canvas itself,
// whose actions fill and jump from area to area.
//
// A press of the mouse reports MouseDown for the window's handler to fill
// with. The keys need no precision: an arrow takes the cursor to the next
// area to colour that way, Page Down and Page Up to the next or previous
// one, and Space, Return and Enter fill where it is; with the focus, the
// whole area under the cursor is highlighted, so a child sees what a press
// will fill. Shift with an arrow moves the cursor a pixel, Ctrl ten, so
// that every pixel, outlines and specks too, can be reached. Each step is
// told to a screen reader in a sentence (Announce), with what the page
// says of its own changes.
class Canvas : public QWidget {
    Q_OBJECT

public:
    // The part of the canvas the window's bars leave in view, where the
    // keyboard cursor moves.
    static constexpr QRect VisibleRect{25, 25, 503, 431};
    // Pixels a Ctrl+arrow moves the cursor.
    static constexpr int FastStep = 10;

    // Covers `size` from the parent's top-left corner, behind its controls,
    // and shows `page`, which outlives it.
    Canvas(QWidget *parent, QSize size, PageDocument *page);

    PageDocument *Page() const { return page_; }
    // The page's model, with the arrows starting from the cursor.
    const PageModel &Model();

    // The keyboard cursor: a pixel of the visible canvas. Set, it becomes
    // where the arrows start from.
    QPoint CursorPosition() const { return cursor_; }
    void SetCursorPosition(QPoint position);
    // To the anchor of the area to colour `step` areas on (+1, -1), round
    // the ends.
    void JumpToArea(int step);
    // To the area to colour that way, if there is one.
    void Arrow(ArrowRoutes::Direction direction);
    // A press at the cursor: the page fills there as a click on its pixel does.
    void PressAtCursor();
    // Where the cursor is, in words, for assistive technology: "Area
    // bianca grande, tutt'intorno, 1 di 38".
    QString Description();

    // One-switch scanning's highlight over part of the canvas (empty:
    // none), shown whether or not the canvas has the focus.
    void SetScanHighlight(const QRegion &region);
    // What the window shows over the visible canvas, one pixel per canvas
    // pixel, without the marks: the picture saved and copied.
    QImage VisiblePicture();
    // The window's whole client area as the screen shows it, without the
    // marks: the printed page.
    QImage WindowPicture();

    // Where the cursor's mark shows around a pixel: its bounds, and the
    // pixels its rings and arms cover.
    static QRect MarkRect(QPoint position);
    static QRegion MarkRegion(QPoint position);
    // Where the focus mark round the view lies, while the canvas has the focus.
    static QRegion FocusFrame();

signals:
    // A press of any mouse button, at the canvas pixel it landed on
    // (Button and Shift as Qt gives them).
    void MouseDown(int button, int shift, float x, float y);
    // A sentence for a screen reader to say: what a key or a change did.
    void Announce(const QString &sentence);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The page opened on a new picture: the cursor starts afresh.
    void Opened();
    // A change of the page, to the screen and to assistive technology.
    void Changed(const QRect &changed);
    void DescriptionChanged();
    // The cursor to `position`, the mark and the highlight repainted; says
    // where it went (the pixel, when a step stays in the area).
    void MoveCursor(QPoint position, bool fromArrow);
    // What the marks would cover with the cursor at `position`: its rings
    // and its area.
    QRect MarksAt(QPoint position);
    // Repaints what changes as the cursor goes to `to`.
    void RepaintMarks(QPoint to);

    QPointer<PageDocument> page_;
    QPoint cursor_;
    QRegion scanHighlight_;
    // Where the marks were last painted: what a change must repaint to
    // take them away.
    QRect shownMarks_;
    bool marksShown_ = true;
};
