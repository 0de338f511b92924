// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/PageHistory.h"
#include "page/PageModel.h"
#include "platform/imaging/Picture.h"

#include <QImage>
#include <QWidget>
#include <optional>

// The colouring window's surface, lying under every control of the window:
// the persistent image a page is drawn and filled in, with everything that
// acts on it: the fill, the history of the page, its areas, the keyboard
// cursor, the pixel a press lands on at any display scale, and the picture
// handed to print, save and copy. To assistive technology it is the canvas
// itself, whose actions fill and jump from area to area.
//
// A press reports MouseDown for the window's handler to fill with. The keys
// need no precision: an arrow takes the cursor to the next area to colour
// that way, Page Down and Page Up to the next or previous one, and Space,
// Return and Enter press where it is; with the focus, the whole area under
// the cursor is highlighted, so a child sees what a press will fill. Shift
// with an arrow moves the cursor a pixel, Ctrl ten, so that every pixel,
// outlines and specks too, can be reached. Each step is told to a screen
// reader in a sentence (Announce).
class Canvas : public QWidget {
    Q_OBJECT

public:
    // The part of the canvas the window's bars leave in view, where the
    // keyboard cursor moves.
    static constexpr QRect VisibleRect{25, 25, 503, 431};
    // The page of a picture that is no season's.
    static constexpr int NoSeason = PageHistory::NoKey;
    // Pixels a Ctrl+arrow moves the cursor.
    static constexpr int FastStep = 10;

    // Covers `size` from the parent's top-left corner, behind its controls.
    // The history outlives the canvas: the pages kept come back to the next.
    Canvas(QWidget *parent, QSize size, PageHistory &history);

    // Assigning a picture, even the one the canvas has, clears all fills
    // and starts a new page of `season`: the page left is kept for its
    // season, and the last page left of the new page's season comes back as
    // its one change to take back.
    void SetPicture(Picture picture, int season = NoSeason);
    const Picture &GetPicture() const { return picture_; }
    int Season() const { return season_; }

    // The picture assigned straight back, as one change that can be taken back.
    void Restart();
    // Keeps the page for its season, as the window leaves it.
    void LeavePage();

    // A Colour as &H00BBGGRR.
    quint32 FillColor() const { return fillColor_; }
    void SetFillColor(quint32 colour) { fillColor_ = colour; }
    // 0 solid, 1 transparent: a transparent brush paints nothing.
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int style) { fillStyle_ = style; }
    // The colour of a pixel of the persistent image as &H00BBGGRR; -1 outside it.
    qint64 Point(float x, float y) const;
    // The surface fill: the connected area of the colour `surface` that holds
    // (x, y), painted with the brush, and recorded to be taken back.
    void ExtFloodFill(int x, int y, quint32 surface);
    const QImage &PersistentImage() const { return image_; }

    void Undo();
    void Redo();

    // The page as the keys and scanning see it: its areas, those to colour,
    // their anchors and routes; built afresh when the canvas has changed.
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
    // A press at the cursor, as a click on its pixel.
    void PressAtCursor();
    // Where the cursor is, in words, for assistive technology: "Area
    // bianca grande, tutt'intorno".
    QString Description();
    // An area to colour in words, as the cursor on it is told.
    QString AreaWords(int area);

    // One-switch scanning's highlight over part of the canvas (empty:
    // none), shown whether or not the canvas has the focus.
    void SetScanHighlight(const QRegion &region);

    // What the window shows over the visible canvas, one pixel per canvas
    // pixel, without the keyboard's marks: the picture saved and copied.
    QImage VisiblePicture();
    // The window's whole client area as the screen shows it, without the
    // keyboard's marks: the printed page.
    QImage WindowPicture();

    // Where the cursor's mark shows around a pixel.
    static QRect MarkRect(QPoint position);
    // Where the focus mark round the view lies, while the canvas has the focus.
    static QRegion FocusFrame();

signals:
    // A press of any mouse button, at the canvas pixel it landed on
    // (Button and Shift as Qt gives them).
    void MouseDown(int button, int shift, float x, float y);
    // A sentence for a screen reader to say: what a key or a fill did.
    void Announce(const QString &sentence);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    class MarksHidden;

    void PaintPicture();
    // A change of the canvas, to the screen and to assistive technology.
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
    // The cursor's area in words; the pixel's coordinates when the area is
    // the one it was on.
    QString Where(bool sameArea);

    QImage image_;
    Picture picture_;
    int season_ = NoSeason;
    quint32 fillColor_ = 0x000000;
    int fillStyle_ = 1;
    PageHistory &history_;
    // False while the canvas is known to be the clean page: just after the
    // picture was painted, before any fill, undo or redo.
    bool mayDiffer_ = false;
    QPoint cursor_;
    QRegion scanHighlight_;
    // Where the marks were last painted: what a change must repaint to
    // take them away.
    QRect shownMarks_;
    bool marksHidden_ = false;
    std::optional<PageModel> model_;
    qint64 modelKey_ = 0; // the image's cache key when the model was built
};
