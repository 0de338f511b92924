// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageDocument.h"

#include "page/PageWords.h"
#include "page/Palette.h"

#include <QPainter>
#include <algorithm>

namespace {

const QColor BackColor(64, 64, 64); // &H00404040&

// The background, then the picture unscaled at the top-left.
void PaintCleanPage(QImage &image, const Picture &picture)
{
    image.fill(BackColor);
    if (picture && !picture->isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QPoint(0, 0), *picture);
    }
}

} // namespace

PageDocument::PageDocument(QSize size, const QRect &visible, PageStore &pages, QObject *parent)
    : QObject(parent), image_(size, QImage::Format_RGB32), visible_(visible), history_(pages)
{
    image_.fill(BackColor);
    history_.OpenPage(NoSeason, image_);
}

void PageDocument::SetPicture(Picture picture, int season, std::vector<PagePart> parts)
{
    LeavePage();
    picture_ = std::move(picture);
    season_ = season;
    PaintPicture();
    history_.OpenPage(season_, image_);
    // The parts' sizes on the clean page, by which two areas joined later
    // are told.
    parts_.clear();
    partSizes_.clear();
    model_.reset();
    const PageModel &clean = Built(std::nullopt);
    const bool fits = std::all_of(parts.begin(), parts.end(), [&](const PagePart &part) {
        const int area = clean.AreaAt(part.point);
        return area >= 0 && (clean.Colour(area) & RGB_MASK) != 0;
    });
    if (fits) {
        parts_ = std::move(parts);
        for (const PagePart &part : parts_)
            partSizes_.push_back(clean.VisibleSize(clean.AreaAt(part.point)));
        model_->NameAreas(parts_, partSizes_);
    }
    emit Opened();
}

void PageDocument::PaintPicture()
{
    PaintCleanPage(image_, picture_);
    mayDiffer_ = false;
    emit Changed(image_.rect());
}

void PageDocument::Restart()
{
    // A page untouched since its picture was painted is the clean page
    // already (the window may be only loading): nothing to record. Anything
    // else is compared, even with nothing left to take back, since the
    // history may have forgotten the changes that made it.
    if (!mayDiffer_) {
        PaintPicture();
        return;
    }
    const QImage before = image_;
    PaintPicture();
    history_.RecordChange(before, image_);
}

void PageDocument::LeavePage()
{
    if (!mayDiffer_) {
        history_.LeaveCleanPage();
        return;
    }
    QImage clean(image_.size(), image_.format());
    PaintCleanPage(clean, picture_);
    history_.LeavePage(image_, clean);
}

qint64 PageDocument::Point(float x, float y) const
{
    // A pixel covers [x, x + 1): at any display scale the press lands on
    // the pixel drawn under the pointer.
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(image_.width()) && y < static_cast<float>(image_.height())))
        return -1;
    return Palette::FromRgb(image_.pixel(static_cast<int>(x), static_cast<int>(y)));
}

void PageDocument::ExtFloodFill(int x, int y, quint32 surface)
{
    if (fillStyle_ != 0)
        return;
    const QRgb brush = Palette::ToRgb(fillColor_);
    const QRect changed = history_.Fill(image_, x, y, Palette::ToRgb(surface), brush);
    Touched(changed);
    if (!changed.isEmpty()) {
        // Told by the part it fills, as the page is now: the arrows go on
        // from the pixel pressed, where the cursor is.
        const PageModel &model = Model(QPoint(x, y));
        emit Announce(PageWords::Filled(model, model.AreaAt(QPoint(x, y)), brush));
    } else if (surface == fillColor_) {
        emit Announce(PageWords::AlreadyThatColour(brush));
    }
}

void PageDocument::Press(QPoint pixel)
{
    SetFillStyle(0);
    const qint64 surface = Point(static_cast<float>(pixel.x()) + 0.5f, static_cast<float>(pixel.y()) + 0.5f);
    if (surface >= 0)
        ExtFloodFill(pixel.x(), pixel.y(), static_cast<quint32>(surface));
    SetFillStyle(1);
}

void PageDocument::Undo()
{
    const QRect changed = history_.Undo(image_);
    Touched(changed);
    emit Announce(PageWords::Undone(!changed.isEmpty()));
}

void PageDocument::Redo()
{
    const QRect changed = history_.Redo(image_);
    Touched(changed);
    emit Announce(PageWords::Redone(!changed.isEmpty()));
}

void PageDocument::Touched(const QRect &changed)
{
    if (changed.isEmpty())
        return;
    mayDiffer_ = true;
    emit Changed(changed);
}

const PageModel &PageDocument::Built(std::optional<QPoint> arrowOrigin)
{
    // Every change of the image detaches it and gives it a new key.
    if (!model_ || modelKey_ != image_.cacheKey()) {
        if (arrowOrigin)
            model_.emplace(image_, visible_, *arrowOrigin);
        else
            model_.emplace(image_, visible_);
        modelKey_ = image_.cacheKey();
        if (!parts_.empty())
            model_->NameAreas(parts_, partSizes_);
    }
    return *model_;
}

const PageModel &PageDocument::Model(QPoint arrowOrigin)
{
    return Built(arrowOrigin);
}

const PageModel &PageDocument::Model()
{
    return Built(std::nullopt);
}

void PageDocument::SetArrowOrigin(QPoint origin)
{
    if (model_)
        model_->SetArrowOrigin(origin);
}

QPoint PageDocument::StartPosition()
{
    return Model().StartPosition();
}
