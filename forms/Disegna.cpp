// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Disegna.h"

#include "audio/WaveSound.h"
#include "controls/AniPushButton.h"
#include "controls/CanvasCursor.h"
#include "controls/ImageControl.h"
#include "controls/ReturnKeyFilter.h"
#include "controls/RovingFocus.h"
#include "forms/CanvasExport.h"
#include "forms/Form1.h"
#include "modules/Artwork.h"
#include "modules/SoundsModule.h"
#include "platform/imaging/FloodFill.h"
#include "platform/print/PrintService.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/WindowServices.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <cmath>

namespace {

Disegna *instance = nullptr;

const QColor BackColor(64, 64, 64); // &H00404040&
const QColor ShapeColor(192, 192, 192); // &H00C0C0C0&
const QColor FrameColor(Qt::black); // the bottom bar's ground
constexpr int ShapeBorderWidth = 5;

struct PencilSetting {
    int controlNumber;
    int top; // twips, in Frame1
    quint32 colour; // &H00BBGGRR
    const char *name;
};
constexpr PencilSetting Pencils[14] = {
    {1, 240, 0x004080, "Matita marrone"},
    {2, 720, 0x0080FF, "Matita arancione"},
    {3, 1200, 0xC00000, "Matita blu"},
    {4, 1680, 0x8080FF, "Matita rosa salmone"},
    {5, 2160, 0x00FFFF, "Matita gialla"},
    {6, 2640, 0xE0E0E0, "Matita grigio chiaro"},
    {7, 3120, 0x808080, "Matita grigia"},
    {8, 3600, 0x008080, "Matita verde oliva"},
    {9, 4080, 0xC0C0FF, "Matita rosa chiaro"},
    {10, 4560, 0x0000FF, "Matita rossa"},
    {11, 5040, 0x008000, "Matita verde scuro"},
    {12, 5520, 0x00C000, "Matita verde"},
    {13, 6000, 0xFFFFFF, "Matita bianca"},
    {15, 6600, 0xFFFFC0, "Matita azzurro chiaro"},
};

// The colours the canvas can show, named as a colour ("il colore rosso")
// and as an area ("un'area rossa").
struct ColourName {
    quint32 colour; // &H00BBGGRR
    const char *colourWord;
    const char *areaWord;
};
constexpr ColourName ColourNames[] = {
    {0x000000, "nero", "nera"},
    {0x404040, "grigio scuro", "grigio scuro"},
    {0x004080, "marrone", "marrone"},
    {0x0080FF, "arancione", "arancione"},
    {0xC00000, "blu", "blu"},
    {0x8080FF, "rosa salmone", "rosa salmone"},
    {0x00FFFF, "giallo", "gialla"},
    {0xE0E0E0, "grigio chiaro", "grigio chiaro"},
    {0x808080, "grigio", "grigia"},
    {0x008080, "verde oliva", "verde oliva"},
    {0xC0C0FF, "rosa chiaro", "rosa chiaro"},
    {0x0000FF, "rosso", "rossa"},
    {0x008000, "verde scuro", "verde scuro"},
    {0x00C000, "verde", "verde"},
    {0xFFFFFF, "bianco", "bianca"},
    {0xFFFFC0, "azzurro chiaro", "azzurro chiaro"},
};

const ColourName *FindColourName(quint32 colour)
{
    for (const ColourName &name : ColourNames)
        if (name.colour == colour)
            return &name;
    return nullptr;
}

QRgb ColourToRgb(quint32 colour)
{
    return qRgb(static_cast<int>(colour & 0xff), static_cast<int>((colour >> 8) & 0xff),
                static_cast<int>((colour >> 16) & 0xff));
}

quint32 RgbToColour(QRgb rgb)
{
    return static_cast<quint32>(qRed(rgb)) | static_cast<quint32>(qGreen(rgb)) << 8
           | static_cast<quint32>(qBlue(rgb)) << 16;
}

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

// Qt hands a widget its press position rounded to whole units; at a
// display scale above 1 that is the neighbour for a press on the right or
// lower part of a pixel. From the exact position: the device pixel under the
// pointer, and the canvas pixel the painter shows there, the one its centre
// falls in; a centre on the line between two goes to the upper or left one,
// as Qt's painter draws it. Returns the centre of that canvas pixel.
QPointF UnderPointer(QPointF exact, qreal ratio)
{
    if (!(ratio > 0))
        return exact;
    const auto pixel = [ratio](qreal v) {
        // Device pixel n reports n / ratio, which may come back a hair
        // below n when multiplied again.
        const qreal device = std::floor(v * ratio + 1e-6);
        return std::ceil((device + 0.5) / ratio) - 0.5;
    };
    return QPointF(pixel(exact.x()), pixel(exact.y()));
}

QString IndicatorName(quint32 colour)
{
    return QStringLiteral("Colore attuale: %1").arg(Disegna::ColourWord(ColourToRgb(colour)));
}

// The colouring window is a window to assistive technology, titled as
// shown; its two frames are panels, not windows of their own.
QAccessibleInterface *AccessibleFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("Disegna"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("QFrame") && qobject_cast<Disegna *>(object->parent()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

Disegna *Disegna::Get()
{
    if (!instance) {
        instance = new Disegna();
        Platform::KeepOver(instance, Form1::Instance());
        instance->Form_Load();
    }
    return instance;
}

CanvasHistory &Disegna::History()
{
    static CanvasHistory history;
    return history;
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
    window->LeavePage();
    window->hide();
    window->deleteLater();
}

Disegna::Disegna()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint)
{
    static const bool factoryInstalled = (QAccessible::installFactory(&AccessibleFactory), true);
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("Disegna"));
    setWindowTitle(QStringLiteral("E ora prova a colorare  con il mouse"));
    setWindowIcon(Artwork::FilmStrip());
    setFixedSize(ClientWidth, ClientHeight);
    // The persistent image paints every pixel of the client area, so the
    // palette keeps the system's colours for the controls to inherit.
    setAttribute(Qt::WA_OpaquePaintEvent);

    image_ = QImage(ClientWidth, ClientHeight, QImage::Format_RGB32);
    image_.fill(BackColor);
    // The window's own copy of the autumn drawing, apart from the store's.
    picture_ = Artwork::LoadSeasonDrawing(2);

    BuildControls();
}

Disegna::~Disegna()
{
    if (instance == this)
        instance = nullptr;
}

void Disegna::BuildControls()
{
    // Created from the back of the stacking order to the front: image
    // controls lie on the surface, behind every picture box and frame.
    image14_ = new ImageControl(this);
    image14_->setObjectName(QStringLiteral("Image14"));
    image14_->SetPicture(Artwork::LoadDot());
    image14_->setGeometry(Platform::TwipsRect(4080, 480, 15, 15));

    frame2_ = new QFrame(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setAccessibleName(QStringLiteral("Comandi"));
    frame2_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Its black ground is painted rather than set in its palette: the push
    // buttons on it would inherit a palette new to each load of the window,
    // and the style's pixmap cache, keyed on the palette, would gain their
    // faces afresh on every visit.
    frame2_->setAttribute(Qt::WA_OpaquePaintEvent);
    frame2_->setGeometry(Platform::TwipsRect(-120, 6840, 11535, 975));
    frame2_->installEventFilter(this); // paints its ground and Shape1(1)

    picture2_[0] = MakeBar(this, QStringLiteral("Picture2_0"), Platform::TwipsRect(0, 0, 10935, 375), Qt::black);

    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setAccessibleName(QStringLiteral("Matite"));
    frame1_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame1_->setAutoFillBackground(true);
    frame1_->setGeometry(Platform::TwipsRect(8280, -120, 2655, 7215));

    picture2_[1] = MakeBar(this, QStringLiteral("Picture2_1"), Platform::TwipsRect(7920, 0, 375, 7215), Qt::black);
    picture2_[2] = MakeBar(this, QStringLiteral("Picture2_2"), Platform::TwipsRect(0, -240, 375, 7335), Qt::black);

    // The palette, each pencil in front of the one below where they overlap.
    const QCursor hand = Artwork::PointingHand();
    for (int i = 13; i >= 0; --i) {
        const PencilSetting &p = Pencils[i];
        auto *pencil = new ImageControl(frame1_);
        pencil->setObjectName(QStringLiteral("Image%1").arg(p.controlNumber));
        pencil->setAccessibleName(QString::fromUtf8(p.name));
        pencil->SetStretch(true);
        pencil->SetPicture(Artwork::LoadPencil(p.controlNumber));
        pencil->SetMouseIcon(hand);
        pencil->setGeometry(Platform::TwipsRect(0, p.top, 2685, 495));
        pencils_[static_cast<size_t>(p.controlNumber - 1)] = pencil;
    }

    // The bottom bar, back to front.
    image17_ = new ImageControl(frame2_);
    image17_->setObjectName(QStringLiteral("Image17"));
    image17_->setAccessibleName(IndicatorName(fillColor_));
    image17_->SetStretch(true);
    image17_->SetPicture(Artwork::LoadBlackPencil());
    image17_->setGeometry(Platform::TwipsRect(5760, 240, 2175, 495));

    aniPushButton1_ = new AniPushButton(frame2_);
    aniPushButton1_->setObjectName(QStringLiteral("AniPushButton1_0"));
    aniPushButton1_->SetIndex(0);
    aniPushButton1_->setAccessibleName(QStringLiteral("Indietro"));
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

    command2_ = new QPushButton(QStringLiteral("Ricomincia"), frame2_);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(Platform::TwipsRect(4200, 360, 975, 375));

    command1_ = new QPushButton(frame2_);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setAccessibleName(QStringLiteral("Stampa"));
    command1_->setGeometry(Platform::TwipsRect(480, 240, 735, 615));

    picture1_ = new ImageControl(frame2_);
    picture1_->setObjectName(QStringLiteral("Picture1"));
    picture1_->setAccessibleName(QStringLiteral("Stampa"));
    picture1_->setAutoFillBackground(true);
    {
        QPalette pal = picture1_->palette();
        pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
        picture1_->setPalette(pal);
    }
    picture1_->SetPicture(Artwork::LoadPrinter());
    picture1_->setGeometry(Platform::TwipsRect(600, 240, 495, 495));

    // The keyboard cursor over the canvas in view, behind every control.
    // Made last, it comes last in the tab chain.
    canvasCursor_ = new CanvasCursor(this);
    canvasCursor_->setObjectName(QStringLiteral("Canvas"));
    canvasCursor_->setAccessibleName(QStringLiteral("Disegno da colorare"));
    canvasCursor_->setGeometry(VisibleRect);
    canvasCursor_->SetPosition(VisibleRect.center());
    canvasCursor_->lower();

    // No press on a control may reach the canvas underneath.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setAttribute(Qt::WA_NoMousePropagation);
    frame1_->setAttribute(Qt::WA_NoMousePropagation);
    frame2_->setAttribute(Qt::WA_NoMousePropagation);

    setTabOrder(aniPushButton1_, command2_);
    setTabOrder(command2_, command1_);
    // After the places above, the palette as one stop, then the canvas.
    // Qt orders only controls that take the focus; the palette then leaves
    // it to one pencil at a time.
    QWidget *previous = command1_;
    std::vector<QWidget *> column;
    for (const PencilSetting &p : Pencils) {
        ImageControl *pencil = Pencil(p.controlNumber);
        pencil->setFocusPolicy(Qt::TabFocus);
        setTabOrder(previous, pencil);
        previous = pencil;
        column.push_back(pencil);
    }
    setTabOrder(previous, canvasCursor_);
    palette_ = new RovingFocus(column, this);
    ReturnKeyFilter::Install(command1_);
    ReturnKeyFilter::Install(command2_);

    Wire();
}

void Disegna::Wire()
{
    for (const PencilSetting &p : Pencils) {
        const int number = p.controlNumber;
        connect(Pencil(number), &ImageControl::Click, this, [this, number] { Image_Click(number); });
    }
    connect(command1_, &QPushButton::clicked, this, &Disegna::Command1_Click);
    connect(picture1_, &ImageControl::Click, this, &Disegna::Picture1_Click);
    connect(command2_, &QPushButton::clicked, this, &Disegna::Command2_Click);
    connect(aniPushButton1_, &AniPushButton::press, this, &Disegna::AniPushButton1_Press);

    // The keyboard's way to the palette and the canvas: a pencil pressed is
    // where Tab enters the palette; the canvas cursor presses as a click at
    // its pixel does.
    for (const PencilSetting &p : Pencils) {
        ImageControl *pencil = Pencil(p.controlNumber);
        connect(pencil, &ImageControl::Click, palette_, [this, pencil] { palette_->SetCurrent(pencil); });
    }
    connect(canvasCursor_, &CanvasCursor::Pressed, this, [this](QPoint at) {
        Form_MouseDown(1, 0, static_cast<float>(at.x()), static_cast<float>(at.y()));
    });
    connect(canvasCursor_, &CanvasCursor::JumpRequested, this, &Disegna::JumpToArea);
    canvasCursor_->SetDescriber([this] { return DescribeCursor(); });

    // Taking back and bringing back changes of the canvas: keys only, no
    // control of their own, and no sound.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this,
            [this] { Repaint(history_.Undo(image_)); });
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { Repaint(history_.Redo(image_)); });
    // A copy of the picture for the grown-ups, saved or on the clipboard:
    // keys only, no sound, and the canvas stays as it is.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this), &QShortcut::activated, this,
            [this] { CanvasExport::Save(this, VisibleCanvas(), season_); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_C), this), &QShortcut::activated, this,
            [this] { CanvasExport::Copy(VisibleCanvas()); });
}

ImageControl *Disegna::Pencil(int controlNumber) const
{
    if (controlNumber < 1 || controlNumber > 15 || controlNumber == 14)
        return nullptr;
    return pencils_[static_cast<size_t>(controlNumber - 1)];
}

void Disegna::SetPicture(Picture picture, int season)
{
    LeavePage();
    picture_ = std::move(picture);
    season_ = season;
    PaintPicture();
    history_.OpenPage(season_, image_);
}

void Disegna::PaintPicture()
{
    PaintCleanPage(image_, picture_);
    mayDiffer_ = false;
    update();
    if (canvasCursor_)
        canvasCursor_->DescriptionChanged();
}

void Disegna::LeavePage()
{
    // A canvas untouched since its picture was painted is the clean page:
    // nothing to compare, nothing to keep.
    if (!mayDiffer_) {
        history_.LeavePage();
        return;
    }
    QImage clean(image_.size(), image_.format());
    PaintCleanPage(clean, picture_);
    history_.LeavePage(image_, clean);
}

QImage Disegna::VisibleCanvas()
{
    // Drawn as the screen draws it, one pixel per canvas pixel whatever the
    // display's scale: the canvas, and Image14 in front of it.
    // The keyboard cursor is a guide on the screen, not part of the picture.
    QImage visible(VisibleRect.size(), QImage::Format_RGB32);
    canvasCursor_->SetMarkHidden(true);
    {
        QPainter painter(&visible);
        render(&painter, QPoint(), QRegion(VisibleRect));
    }
    canvasCursor_->SetMarkHidden(false);
    return visible;
}

void Disegna::Repaint(const QRect &changed)
{
    if (changed.isEmpty())
        return;
    mayDiffer_ = true;
    update(changed);
    canvasCursor_->DescriptionChanged();
}

const Platform::FillAreas &Disegna::Areas()
{
    // Every change of the canvas detaches it and gives it a new key.
    if (!areas_ || areasKey_ != image_.cacheKey()) {
        areas_.emplace(image_, VisibleRect);
        areasKey_ = image_.cacheKey();
    }
    return *areas_;
}

QString Disegna::ColourWord(QRgb rgb)
{
    const ColourName *name = FindColourName(RgbToColour(rgb));
    return name ? QString::fromUtf8(name->colourWord) : QString();
}

QString Disegna::AreaWord(QRgb rgb)
{
    const ColourName *name = FindColourName(RgbToColour(rgb));
    return name ? QString::fromUtf8(name->areaWord) : QString();
}

void Disegna::JumpToArea(int step)
{
    const Platform::FillAreas &areas = Areas();
    const QPoint at = canvasCursor_->Position();
    const int area = step < 0 ? areas.Previous(at) : areas.Next(at);
    if (area >= 0)
        canvasCursor_->SetPosition(areas.First(area));
}

QString Disegna::DescribeCursor()
{
    const Platform::FillAreas &areas = Areas();
    const QPoint at = canvasCursor_->Position();
    const int area = areas.At(at);
    if (area < 0)
        return QString();
    QString word = AreaWord(areas.Colour(area));
    if (word.isEmpty())
        word = QStringLiteral("di un altro colore");
    const int size = areas.VisibleSize(area);
    return QStringLiteral("Cursore sul punto %1, %2: area %3 di %4, %5 di %6")
        .arg(at.x())
        .arg(at.y())
        .arg(word, size == 1 ? QStringLiteral("1 punto") : QStringLiteral("%1 punti").arg(size))
        .arg(area + 1)
        .arg(areas.Count());
}

qint64 Disegna::Point(float x, float y) const
{
    // A pixel covers [x, x + 1): at any display scale the press lands on
    // the pixel drawn under the pointer.
    if (!(x >= 0 && y >= 0 && x < static_cast<float>(ClientWidth) && y < static_cast<float>(ClientHeight)))
        return -1;
    return RgbToColour(image_.pixel(static_cast<int>(x), static_cast<int>(y)));
}

void Disegna::Form_Load()
{
    // With nothing yet to take back, the restart records nothing: taking
    // back stops at the drawing as the window shows it when loaded. The
    // window's own drawing is no season's page.
    Command2_Click();
    history_.OpenPage(NoSeason, image_);
}

void Disegna::Form_MouseDown(int, int, float x, float y)
{
    fillStyle_ = 0; // a solid brush of the fill colour
    const qint64 surface = Point(x, y);
    if (surface >= 0) {
        const QRect filled = history_.Fill(image_, static_cast<int>(x), static_cast<int>(y),
                                           ColourToRgb(static_cast<quint32>(surface)), ColourToRgb(fillColor_));
        Repaint(filled);
    }
    fillStyle_ = 1;
}

void Disegna::Image_Click(int controlNumber)
{
    const auto pencil = std::find_if(std::begin(Pencils), std::end(Pencils),
                                     [controlNumber](const PencilSetting &p) { return p.controlNumber == controlNumber; });
    if (pencil == std::end(Pencils))
        return;
    SoundsModule::PlayFlopSound();
    fillColor_ = pencil->colour;
    image17_->SetPicture(Pencil(controlNumber)->GetPicture());
    image17_->setAccessibleName(IndicatorName(fillColor_));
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
    // The keyboard cursor is a guide on the screen, not part of the page.
    canvasCursor_->SetMarkHidden(true);
    const QImage page = grab().toImage();
    canvasCursor_->SetMarkHidden(false);
    Platform::QueuePrint(page);
}

void Disegna::Command2_Click()
{
    // The restart sounds like a pencil but is its own effect: it calls the
    // wave service itself, as the season press does, rather than the
    // module routine the pencils share.
    sndPlaySound("suoni\\FLOP.wav", SND_ASYNC);
    // The picture assigned straight back, as one change that can be taken
    // back. A canvas untouched since its picture was painted is the clean
    // page already (the window may be only loading): nothing to compare.
    // Anything else is compared, even with nothing left to take back, since
    // the history may have forgotten the changes that made it.
    if (!mayDiffer_) {
        PaintPicture();
        return;
    }
    const QImage before = image_;
    PaintPicture();
    history_.RecordChange(before, image_);
}

void Disegna::AniPushButton1_Press(qint16)
{
    if (Form1 *form = Form1::Instance()) {
        Platform::CentreWindow(form);
        Platform::ShowWindow(form);
    }
    Unload();
}

void Disegna::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // One image pixel per client pixel; at larger display scales each
    // becomes a sharp block. The whole image is drawn, within the device
    // pixels the paint event covers, so that each device pixel shows the
    // same canvas pixel whatever part is repainted: the rule a press follows.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image_);
}

void Disegna::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF pos = UnderPointer(event->scenePosition() - QPointF(mapTo(window(), QPoint(0, 0))), devicePixelRatioF());
    Form_MouseDown(static_cast<int>(event->button()), static_cast<int>(event->modifiers()),
                   static_cast<float>(pos.x()), static_cast<float>(pos.y()));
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
        // Shape1(1): the grey outline around the indicator, its 5-pixel pen
        // centred on the indicator's edge so that it shows around the picture.
        const QRect shape = Platform::TwipsRect(5760, 240, 2175, 495);
        const int out = ShapeBorderWidth / 2, in = ShapeBorderWidth - out;
        const QRect outer = shape.adjusted(-out, -out, out, out);
        const QRect inner = shape.adjusted(in, in, -in, -in);
        QRegion band = QRegion(outer).subtracted(QRegion(inner));
        for (const QRect &r : band)
            painter.fillRect(r, ShapeColor);
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
