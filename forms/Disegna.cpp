// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Disegna.h"

#include "art/Artwork.h"
#include "audio/SoundsModule.h"
#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "controls/PushButton.h"
#include "controls/ReturnKeyFilter.h"
#include "controls/RovingFocus.h"
#include "controls/ShapeControl.h"
#include "forms/DrawingScan.h"
#include "forms/Form1.h"
#include "page/PageExport.h"
#include "page/PageWords.h"
#include "page/Palette.h"
#include "platform/desktop/AccessibleWindows.h"
#include "platform/desktop/Announcer.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/WindowServices.h"
#include "platform/print/PrintService.h"
#include "platform/sound/WaveSound.h"
#include "scanning/HighlightOverlay.h"
#include "scanning/Scanner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <span>

namespace {

Disegna *instance = nullptr;

const QColor ShapeColor(192, 192, 192); // &H00C0C0C0&
const QColor FrameColor(Qt::black);     // the bottom bar's ground
constexpr int ShapeBorderWidth = 5;

// The palette's place in Frame1, in twips, by pencil from the top down;
// their colours and names are the palette's.
struct PencilPlace {
    int controlNumber;
    int top;
};
constexpr PencilPlace PencilPlaces[14] = {
    {1, 240},   {2, 720},   {3, 1200},  {4, 1680},  {5, 2160},  {6, 2640},  {7, 3120},
    {8, 3600},  {9, 4080},  {10, 4560}, {11, 5040}, {12, 5520}, {13, 6000}, {15, 6600},
};

// The pencils' groups for scanning, from the top: small enough that a
// pencil is a few steps away, the longer groups first where the steps to
// them are fewer.
constexpr int PencilGroups[] = {4, 4, 3, 3};

// A borderless picture box used as a plain coloured bar.
QWidget *MakeBar(QWidget *parent, const QString &name, const QRect &geometry, const QColor &colour)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, colour);
    bar->setPalette(pal);
    bar->setGeometry(geometry);
    return bar;
}

// The parts a season's drawing is drawn with, as the page names its areas.
std::vector<PagePart> SeasonParts(int season)
{
    std::vector<PagePart> parts;
    if (season < 0)
        return parts;
    for (const Artwork::SeasonPart &part : Artwork::LoadSeasonParts(season))
        parts.push_back({part.kind, part.scene, part.number, part.point});
    return parts;
}

} // namespace

Disegna *Disegna::Get(PageStore &pages)
{
    if (!instance) {
        instance = new Disegna(pages);
        Platform::KeepOver(instance, Form1::Instance());
        instance->Form_Load();
    }
    return instance;
}

Disegna *Disegna::Loaded()
{
    return instance;
}

bool Disegna::IsLoaded()
{
    return instance != nullptr;
}

void Disegna::Unload()
{
    Disegna *window = instance;
    if (!window)
        return;
    // The caller may be one of the window's own handlers: the window goes
    // away once the handler has returned, but counts as unloaded at once.
    instance = nullptr;
    window->page_->LeavePage();
    window->hide();
    window->deleteLater();
}

Disegna::Disegna(PageStore &pages)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Disegna"));
    setWindowTitle(QStringLiteral("E ora prova a colorare  con il mouse"));
    setWindowIcon(Artwork::FilmStrip());
    setFixedSize(ClientWidth, ClientHeight);
    BuildControls(pages);
    // The window's own copy of the autumn drawing, apart from the store's,
    // with the autumn drawing's parts; the Load paints it.
    page_->SetPicture(Artwork::LoadSeasonDrawing(2), PageDocument::NoSeason, SeasonParts(2));
}

Disegna::~Disegna()
{
    if (instance == this)
        instance = nullptr;
}

void Disegna::BuildControls(PageStore &pages)
{
    // Created from the back of the stacking order to the front: the
    // canvas, then the image controls on its surface, then the picture
    // boxes and frames in front of them.
    page_ = new PageDocument(QSize(ClientWidth, ClientHeight), Canvas::VisibleRect, pages, this);
    canvas_ = new Canvas(this, QSize(ClientWidth, ClientHeight), page_);
    announcer_ = new Announcer(this);

    image14_ = new ImageControl(this);
    image14_->setObjectName(QStringLiteral("Image14"));
    image14_->SetPicture(Artwork::LoadDot());
    image14_->setGeometry(Platform::TwipsRect(4080, 480, 15, 15));

    frame2_ = new QFrame(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setAccessibleName(PageWords::CommandsItem());
    frame2_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Its black ground is painted rather than set in its palette: the push
    // buttons on it would inherit a palette new to each load of the window,
    // and the style's pixmap cache, keyed on the palette, would gain their
    // faces afresh on every visit.
    frame2_->setAttribute(Qt::WA_OpaquePaintEvent);
    frame2_->setGeometry(Platform::TwipsRect(-120, 6840, 11535, 975));
    frame2_->installEventFilter(this);

    picture2_[0] = MakeBar(this, QStringLiteral("Picture2_0"), Platform::TwipsRect(0, 0, 10935, 375), Qt::black);

    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setAccessibleName(PageWords::PencilsItem());
    frame1_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame1_->setAutoFillBackground(true);
    frame1_->setGeometry(Platform::TwipsRect(8280, -120, 2655, 7215));

    picture2_[1] = MakeBar(this, QStringLiteral("Picture2_1"), Platform::TwipsRect(7920, 0, 375, 7215), Qt::black);
    picture2_[2] = MakeBar(this, QStringLiteral("Picture2_2"), Platform::TwipsRect(0, -240, 375, 7335), Qt::black);

    // The palette, each pencil in front of the one below where they overlap.
    const QCursor hand = Artwork::PointingHand();
    for (int i = 13; i >= 0; --i) {
        const PencilPlace &place = PencilPlaces[i];
        auto *pencil = new ImageControl(frame1_);
        pencil->setObjectName(QStringLiteral("Image%1").arg(place.controlNumber));
        pencil->setAccessibleName(PageWords::Pencil(*Palette::ForPencil(place.controlNumber)));
        pencil->SetStretch(true);
        pencil->SetPicture(Artwork::LoadPencil(place.controlNumber));
        pencil->SetMouseIcon(hand);
        pencil->setGeometry(Platform::TwipsRect(0, place.top, 2685, 495));
        pencils_[static_cast<size_t>(place.controlNumber - 1)] = pencil;
    }

    // The bottom bar, back to front.
    shape1_1_ = new ShapeControl(frame2_);
    shape1_1_->setObjectName(QStringLiteral("Shape1_1"));
    shape1_1_->SetBorderColor(ShapeColor);
    shape1_1_->SetBorderWidth(ShapeBorderWidth);
    shape1_1_->SetShapeRect(Platform::TwipsRect(5760, 240, 2175, 495));

    image17_ = new ImageControl(frame2_);
    image17_->setObjectName(QStringLiteral("Image17"));
    image17_->setAccessibleName(PageWords::CurrentColour(page_->FillColor()));
    image17_->SetStretch(true);
    image17_->SetPicture(Artwork::LoadBlackPencil());
    image17_->setGeometry(Platform::TwipsRect(5760, 240, 2175, 495));

    aniPushButton1_ = new AniPushButton(frame2_);
    aniPushButton1_->setObjectName(QStringLiteral("AniPushButton1_0"));
    aniPushButton1_->SetIndex(0);
    aniPushButton1_->setAccessibleName(PageWords::BackItem());
    {
        QFont font(QStringLiteral("Comic Sans MS"));
        font.setPointSizeF(9.75);
        font.setBold(true);
        aniPushButton1_->SetCaptionFont(font);
    }
    aniPushButton1_->SetFaceColor(QApplication::palette().color(QPalette::Button));
    aniPushButton1_->SetCaptionColor(QApplication::palette().color(QPalette::ButtonText));
    aniPushButton1_->SetFrames(Artwork::ArrowFrames());
    aniPushButton1_->SetMouseIcon(std::nullopt);
    aniPushButton1_->setGeometry(Platform::TwipsRect(10440, 360, 480, 480));

    command2_ = new PushButton(PageWords::RestartItem(), frame2_);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(Platform::TwipsRect(4200, 360, 975, 375));

    command1_ = new PushButton(frame2_);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setAccessibleName(PageWords::PrintItem());
    command1_->setGeometry(Platform::TwipsRect(480, 240, 735, 615));

    picture1_ = new ImageControl(frame2_);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setAccessibleName(PageWords::PrintItem());
    picture1_->setAutoFillBackground(true);
    {
        QPalette pal = picture1_->palette();
        pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        picture1_->setPalette(pal);
    }
    picture1_->SetPicture(Artwork::LoadPrinter());
    picture1_->setGeometry(Platform::TwipsRect(600, 240, 495, 495));
    picture1_->SetLyingOn(command1_);

    // No press on a control may reach the window underneath.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_NoMousePropagation);

    // The tab order: the back button, "Ricomincia", the print button, the
    // palette as one stop, then the canvas. Qt orders only controls that
    // take the focus; the palette then leaves it to one pencil at a time.
    setTabOrder(aniPushButton1_, command2_);
    setTabOrder(command2_, command1_);
    QWidget *previous = command1_;
    std::vector<QWidget *> column;
    for (const PencilPlace &place : PencilPlaces) {
        ImageControl *pencil = Pencil(place.controlNumber);
        pencil->setFocusPolicy(Qt::TabFocus);
        setTabOrder(previous, pencil);
        previous = pencil;
        column.push_back(pencil);
    }
    setTabOrder(previous, canvas_);
    palette_ = new RovingFocus(column, this);
    // The first place of the tab order has the focus when the window shows.
    aniPushButton1_->setFocus();
    ReturnKeyFilter::Install(command1_);
    ReturnKeyFilter::Install(command2_);

    Wire();
}

void Disegna::Wire()
{
    connect(canvas_, &Canvas::MouseDown, this, &Disegna::Form_MouseDown);
    connect(canvas_, &Canvas::Announce, announcer_, &Announcer::Announce);
    for (const PencilPlace &place : PencilPlaces) {
        const int number = place.controlNumber;
        ImageControl *pencil = Pencil(number);
        connect(pencil, &ImageControl::Click, this, [this, number] { Image_Click(number); });
        // A pencil pressed is where Tab enters the palette.
        connect(pencil, &ImageControl::Click, palette_, [this, pencil] { palette_->SetCurrent(pencil); });
    }
    connect(command1_, &QPushButton::clicked, this, &Disegna::Command1_Click);
    connect(picture1_, &ImageControl::Click, this, &Disegna::Picture1_Click);
    // Told to a screen reader when the child restarts, not when the window
    // opens on a clean page.
    connect(command2_, &QPushButton::clicked, this, [this] {
        Command2_Click();
        announcer_->Announce(PageWords::Restarted());
    });
    connect(aniPushButton1_, &AniPushButton::Press, this, &Disegna::AniPushButton1_Press);

    // Keys only, no control of their own and no sound: taking back and
    // bringing back changes of the drawing, and a copy of the picture for
    // the grown-ups, saved or on the clipboard, leaving the drawing as it is.
    const auto key = [this](QKeySequence keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { page_->Undo(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { page_->Redo(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { page_->Redo(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        QImage picture;
        {
            const HighlightOverlay::Hidden hidden(this);
            picture = canvas_->VisiblePicture();
        }
        PageExport::Save(this, picture, page_->Season());
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_C), [this] {
        const HighlightOverlay::Hidden hidden(this);
        PageExport::Copy(canvas_->VisiblePicture());
    });

    drawingScan_ = std::make_unique<DrawingScan>(canvas_);
    Scanner::Get().SetTop(this, [this] { return ScanTop(); });
}

ScanItems Disegna::ScanTop()
{
    ScanItems pencilGroups;
    size_t next = 0;
    for (const int size : PencilGroups) {
        ScanItems pencils;
        QStringList words;
        QRect place;
        for (const PencilPlace &pp : std::span(PencilPlaces).subspan(next, static_cast<size_t>(size))) {
            const Palette::Entry *entry = Palette::ForPencil(pp.controlNumber);
            const QPointer<ImageControl> pencil = Pencil(pp.controlNumber);
            pencils.push_back(ScanItem::Action(PageWords::Pencil(*entry), ScanTarget{pencil.data(), {}, {}, frame1_, {}},
                                               [pencil] {
                                                   if (pencil)
                                                       pencil->Press();
                                               }));
            words << PageWords::Colour(Palette::ToRgb(entry->colour));
            place |= pencil->geometry();
        }
        next += static_cast<size_t>(size);
        pencilGroups.push_back(ScanItem::Group(PageWords::PencilGroup(words),
                                               ScanTarget{frame1_, place, {}, frame1_, {}}, std::move(pencils)));
    }

    ScanItems commands;
    commands.push_back(ScanItem::Click(PageWords::PrintItem(), command1_, frame2_));
    commands.push_back(ScanItem::Click(PageWords::RestartItem(), command2_, frame2_));
    commands.push_back(ScanItem::Click(PageWords::BackItem(), aniPushButton1_, frame2_));

    ScanItems top;
    top.push_back(ScanItem::Group(PageWords::DrawingItem(), ScanTarget{canvas_, Canvas::VisibleRect, {}, {}, {}},
                                  [this] { return drawingScan_->ScanAreas(); }));
    top.push_back(ScanItem::Group(PageWords::PencilsItem(), ScanTarget{frame1_, {}, {}, {}, {}}, std::move(pencilGroups)));
    top.push_back(ScanItem::Group(PageWords::CommandsItem(), ScanTarget{frame2_, {}, {}, {}, {}}, std::move(commands)));
    return top;
}

ImageControl *Disegna::Pencil(int controlNumber) const
{
    if (controlNumber < 1 || controlNumber > 15 || controlNumber == 14)
        return nullptr;
    return pencils_[static_cast<size_t>(controlNumber - 1)];
}

void Disegna::SetPicture(Picture picture, int season)
{
    page_->SetPicture(std::move(picture), season, SeasonParts(season));
}

Picture Disegna::GetPicture() const
{
    return page_->GetPicture();
}

void Disegna::Form_Load()
{
    Command2_Click();
}

void Disegna::Form_MouseDown(int, int, float x, float y)
{
    page_->SetFillStyle(0); // a solid brush of the fill colour
    const qint64 surface = page_->Point(x, y);
    if (surface >= 0)
        page_->ExtFloodFill(static_cast<int>(x), static_cast<int>(y), static_cast<quint32>(surface));
    page_->SetFillStyle(1);
}

void Disegna::Image_Click(int controlNumber)
{
    const Palette::Entry *pencil = Palette::ForPencil(controlNumber);
    if (!pencil)
        return;
    SoundsModule::PlayFlopSound();
    page_->SetFillColor(pencil->colour);
    image17_->SetPicture(Pencil(controlNumber)->GetPicture());
    image17_->setAccessibleName(PageWords::CurrentColour(pencil->colour));
    announcer_->Announce(image17_->accessibleName());
}

void Disegna::Command1_Click()
{
    PrintForm();
}

void Disegna::Picture1_Click()
{
    PrintForm();
}

void Disegna::PrintForm()
{
    // The client area as the screen shows it, controls included, taken
    // now; the print system, however slow, is the worker's to wait for.
    const HighlightOverlay::Hidden hidden(this);
    Platform::QueuePrint(canvas_->WindowPicture());
    announcer_->Announce(PageWords::Printing());
}

void Disegna::Command2_Click()
{
    // The restart sounds like a pencil but is its own effect: it calls the
    // wave service itself, as the season press does, rather than the
    // module routine the pencils share.
    sndPlaySound("suoni\\FLOP.wav", SND_ASYNC);
    page_->Restart();
}

void Disegna::AniPushButton1_Press(qint16)
{
    if (Form1 *form = Form1::Instance()) {
        Platform::CentreWindow(form);
        Platform::ShowWindow(form);
    }
    Unload();
}

void Disegna::showEvent(QShowEvent *event)
{
    // The focus mark shows from the start, not only after a first Tab:
    // Qt forgets the keyboard's focus changes whenever a window shows.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget::showEvent(event);
}

void Disegna::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (instance == this)
        Unload();
}

bool Disegna::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame2_ && event->type() == QEvent::Paint) {
        QPainter painter(frame2_);
        painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), FrameColor);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
