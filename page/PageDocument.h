// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "page/PageHistory.h"
#include "page/PageModel.h"
#include "page/PagePart.h"
#include "platform/imaging/Picture.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <optional>
#include <vector>

class PageStore;

// The page a child colours: the persistent image, the line drawing it
// starts from and its season, the current colour and the fill style, the
// history of its changes and its areas. It fills, restarts, takes back and
// brings back; each change reports the rectangle it touched (Changed) and
// what to tell the child (Announce). It knows no window: the canvas shows
// it and hands it the presses, keys and actions that change it.
class PageDocument : public QObject {
    Q_OBJECT

public:
    // The page of a picture that is no season's.
    static constexpr int NoSeason = PageHistory::NoKey;

    // A page of `size`, its areas counted within `visible`, the part the
    // window shows. The pages left go to `pages`, which outlives the page.
    PageDocument(QSize size, const QRect &visible, PageStore &pages, QObject *parent = nullptr);

    // Assigning a picture, even the one the page has, clears all fills and
    // starts a new page of `season`: the page left is kept for its season,
    // and the last page left of the new page's season comes back as its
    // one change to take back. `parts` name what the picture is drawn
    // with; a list that does not fit the picture (a point on its ink or off
    // it) names nothing.
    void SetPicture(Picture picture, int season = NoSeason, std::vector<PagePart> parts = {});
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
    // A press on a pixel, as a click on it fills: the fill style solid for
    // the fill, the area of the pixel's colour filled, transparent again.
    void Press(QPoint pixel);

    void Undo();
    void Redo();

    const QImage &Image() const { return image_; }
    QRect Visible() const { return visible_; }

    // The page as the keys and scanning see it: its areas, those to colour,
    // their anchors and routes; built afresh after any change, with the
    // arrows starting from `arrowOrigin` (where the cursor is).
    const PageModel &Model(QPoint arrowOrigin);
    // The model as it was last built, or built now from where the page opened.
    const PageModel &Model();
    // The arrows start afresh from `origin`, where the cursor came to rest
    // by other means than an arrow.
    void SetArrowOrigin(QPoint origin);
    // Where a cursor starts on the page as it opened: on the area to colour
    // nearest the middle.
    QPoint StartPosition();

signals:
    // Pixels of the image changed within the rectangle.
    void Changed(const QRect &changed);
    // A new picture was assigned: the whole page changed and the cursor
    // starts afresh.
    void Opened();
    // A sentence for a screen reader: what a change did.
    void Announce(const QString &sentence);

private:
    void PaintPicture();
    // The model of the image as it is, its areas named after the parts.
    const PageModel &Built(std::optional<QPoint> arrowOrigin);
    void Touched(const QRect &changed);

    QImage image_;
    QRect visible_;
    Picture picture_;
    int season_ = NoSeason;
    quint32 fillColor_ = 0x000000;
    int fillStyle_ = 1;
    PageHistory history_;
    // False while the image is known to be the clean page: just after the
    // picture was painted, before any fill, undo or redo.
    bool mayDiffer_ = false;
    std::vector<PagePart> parts_;
    std::vector<int> partSizes_; // the visible size of each part's area on the clean page
    std::optional<PageModel> model_;
    qint64 modelKey_ = 0; // the image's cache key when the model was built
};
