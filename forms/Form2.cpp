// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Form2.h"

#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "art/Artwork.h"
#include "platform/desktop/Twips.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// QPointer nulls itself once the store is deleted at quit, so a Get after that builds a new store
// rather than returning a dangling pointer.
QPointer<Form2> store;

// Thumbnail rectangles in twips; the pictures keep their full size.
struct Thumb {
    int left, top;
};
// Lefts step by 600 twips while each thumbnail is 495 wide, leaving 105 twips between neighbours:
// 120 + 495 = 615, before the next at 720.
constexpr Thumb Thumbs[4] = {{120, 120}, {720, 120}, {1320, 120}, {1920, 120}};
constexpr int ThumbSize = 495;

} // namespace

Form2 *Form2::Get()
{
    if (!store) {
        store = new Form2;
        // The store lives to the end; it goes with the application so that
        // no widget outlives it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete store.data(); });
    }
    return store.data();
}

Form2::Form2()
{
    setObjectName(QStringLiteral("Form2"));

    // Pointers to the members let one loop fill them in season order: pass i loads drawing i into
    // Image(i + 1), so Image3 holds drawing 2.
    ImageControl **images[4] = {&Image1, &Image2, &Image3, &Image4};
    for (int i = 0; i < 4; ++i) {
        auto *image = new ImageControl(this);
        image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        image->SetStretch(true);
        image->SetPicture(Artwork::LoadSeasonDrawing(i));
        image->setGeometry(Platform::TwipsRect(Thumbs[i].left, Thumbs[i].top, ThumbSize, ThumbSize));
        *images[i] = image;
    }

    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    AniPushButton3 = new AniPushButton(this);
    AniPushButton3->setObjectName(QStringLiteral("AniPushButton3"));
    AniPushButton3->SetCaption(QStringLiteral("Aiuto"));
    AniPushButton3->SetCaptionFont(font);
    AniPushButton3->SetCaptionColor(QColor(255, 255, 255));
    AniPushButton3->SetFaceColor(QColor(255, 0, 0));
    AniPushButton3->SetFrames(Artwork::CrossTileFrames());
    AniPushButton3->SetMouseIcon(Artwork::PointingHand());
    // Placed in twips like the thumbnails, though the next line hides it straight away.
    AniPushButton3->setGeometry(Platform::TwipsRect(5280, 480, 855, 735));
    AniPushButton3->setVisible(false);
}
