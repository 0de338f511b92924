// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Form1.h"

#include "platform/sound/WaveSound.h"
#include "audio/clsPlayMidi.h"
#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "forms/Disegna.h"
#include "forms/Form2.h"
#include "art/Artwork.h"
#include "audio/MusicModule.h"
#include "audio/SoundsModule.h"
#include "platform/desktop/InstanceGuard.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/WindowServices.h"
#include "scanning/ClickBounce.h"
#include "scanning/HighlightOverlay.h"
#include "scanning/Scanner.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>

namespace {

Form1 *instance = nullptr;

const QColor BackColor(255, 255, 192);  // &H00C0FFFF&
const QColor GridColor(255, 255, 0);    // &H0000FFFF&
const QColor CaptionColor(0, 0, 128);   // &H00800000&
const QColor ButtonFace(192, 192, 192); // &H00C0C0C0&

struct Season {
    const char *caption;
    const char *name; // as scanning says it
    int top;          // twips
};
constexpr Season Seasons[4] = {
    {"Pintallo la Primavera", "Primavera", 840},
    {"Pintallo l'Estate", "Estate", 2160},
    {"Pintallo l'Autunno", "Autunno", 3480},
    {"Pintallo l'Inverno", "Inverno", 4800},
};
constexpr int ButtonLeft = 3120, ButtonWidth = 4695, ButtonHeight = 1335;

const QString CrLf = QStringLiteral("\r\n");
const QString Rule = QStringLiteral("-------------------------------");

} // namespace

const std::vector<Form1::GridLine> &Form1::Line2()
{
    static const std::vector<GridLine> lines = [] {
        std::vector<GridLine> l;
        int index = 0;
        for (int k = 0; k <= 20; ++k) // horizontal rows
            l.push_back({index++, 240, 120 + 360 * k, 10680, 120 + 360 * k});
        for (int k = 0; k <= 29; ++k) { // vertical columns; there is no element 30
            if (index == 30)
                ++index;
            l.push_back({index++, 240 + 360 * k, 120, 240 + 360 * k, 7320});
        }
        // Further elements lie exactly on lines already drawn: 26 on the
        // bottom line, one on the right-most vertical line.
        for (int k = 0; k < 26; ++k)
            l.push_back({index++, 240, 7320, 10680, 7320});
        l.push_back({index++, 10680, 120, 10680, 7320});
        return l;
    }();
    return lines;
}

Form1 *Form1::Instance()
{
    return instance;
}

Form1::Form1(PageStore &pages)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                               | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                               | Qt::WindowCloseButtonHint),
      pages_(pages)
{
    instance = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Brindolia"));
    setWindowIcon(Artwork::FilmStrip());

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("Form1Client"));
    client_->setAutoFillBackground(true);
    QPalette pal = client_->palette();
    pal.setColor(QPalette::Window, BackColor);
    client_->setPalette(pal);
    client_->installEventFilter(this);
    setCentralWidget(client_);

    BuildMenus();
    BuildSeasonButtons();
    Wire();

    // The first place of the tab order has the focus when the window first shows.
    seasonButtons_[3]->setFocus();

    resize(ClientWidth, ClientHeight + menuBar()->sizeHint().height());
}

Form1::~Form1()
{
    // The colouring window it opened leaves its page while the store the
    // page goes to, which outlives this window only, is still there.
    Disegna::Unload();
    if (instance == this)
        instance = nullptr;
}

void Form1::BuildMenus()
{
    mnufile = menuBar()->addMenu(QStringLiteral("&File"));
    mnufile->setObjectName(QStringLiteral("mnufile"));
    mnufilea = mnufile->addAction(QStringLiteral("&Esci"));
    mnufilea->setObjectName(QStringLiteral("mnufilea"));

    mnuin = menuBar()->addMenu(QStringLiteral("?"));
    mnuin->setObjectName(QStringLiteral("mnuin"));
    mnuia = mnuin->addAction(QStringLiteral("&Informazioni"));
    mnuia->setObjectName(QStringLiteral("mnuia"));
    sep = mnuin->addSeparator();
    sep->setObjectName(QStringLiteral("sep"));
    mnuid = mnuin->addAction(QStringLiteral("Ideazione"));
    mnuid->setObjectName(QStringLiteral("mnuid"));
}

void Form1::BuildSeasonButtons()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    font.setBold(true);
    const std::vector<Picture> bear = Artwork::BearFrames();
    const QCursor hand = Artwork::PointingHand();

    for (int i = 0; i < 4; ++i) {
        auto *button = new AniPushButton(client_);
        button->setObjectName(QStringLiteral("AniPushButton1_%1").arg(i));
        button->SetIndex(static_cast<qint16>(i));
        button->SetCaption(QString::fromUtf8(Seasons[i].caption));
        button->SetCaptionFont(font);
        button->SetCaptionColor(CaptionColor);
        button->SetFaceColor(ButtonFace);
        button->SetFrames(bear);
        button->SetMouseIcon(hand);
        button->setGeometry(Platform::TwipsRect(ButtonLeft, Seasons[i].top, ButtonWidth, ButtonHeight));
        seasonButtons_[static_cast<size_t>(i)] = button;
    }
    // Each button overlaps the one below by a pixel row; the upper lies in front.
    for (int i = 3; i >= 0; --i)
        seasonButtons_[static_cast<size_t>(i)]->raise();
    // The tab order runs from the winter button up to the spring button.
    setTabOrder(seasonButtons_[3], seasonButtons_[2]);
    setTabOrder(seasonButtons_[2], seasonButtons_[1]);
    setTabOrder(seasonButtons_[1], seasonButtons_[0]);
}

void Form1::Wire()
{
    for (AniPushButton *button : seasonButtons_)
        connect(button, &AniPushButton::Press, this, &Form1::AniPushButton1_Press);
    clickBounce_ = new ClickBounce(this); // hearing the clicks from the first
    connect(mnuia, &QAction::triggered, this, &Form1::mnuia_Click);
    connect(mnuid, &QAction::triggered, this, &Form1::mnuid_Click);
    connect(mnufilea, &QAction::triggered, this, [] { SoundsModule::ConfirmExit(); });
    Scanner::Get().SetTop(this, [this] { return ScanTop(); });
#if QT_CONFIG(sessionmanager)
    // A desktop logout asks the same question as the close box; No keeps the
    // session from ending.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
            if (!manager.allowsInteraction())
                return;
            int cancel = 0;
            Form1_QueryUnload(cancel, vbAppWindows);
            // Cancelling keeps the interaction until the save ends, so that
            // the session manager's one answer is the cancelled logout.
            if (cancel != 0)
                manager.cancel();
            else
                manager.release();
        });
    }
#endif
}

ScanItems Form1::ScanTop()
{
    ScanItems top;
    for (size_t i = 0; i < seasonButtons_.size(); ++i)
        top.push_back(ScanItem::Click(QString::fromUtf8(Seasons[i].name), seasonButtons_[i], client_));
    // "Esci" shows as what it does: the File menu open under its title, the
    // highlight on its item; the menu closes as the highlight moves on.
    const QPointer<QMenu> menu = mnufile;
    const QPointer<QAction> exit = mnufilea;
    const QPointer<QMenuBar> bar = menuBar();
    ScanTarget target;
    target.drawn = [menu, exit, bar](bool shown) {
        if (!menu || !exit || !bar)
            return;
        if (!shown) {
            if (HighlightOverlay *overlay = HighlightOverlay::Of(menu, false))
                overlay->Frame(QRect());
            menu->hide();
            return;
        }
        menu->popup(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).bottomLeft() + QPoint(0, 1)));
        HighlightOverlay::Of(menu)->Frame(menu->actionGeometry(exit));
    };
    top.push_back(ScanItem::Action(QStringLiteral("Esci"), std::move(target), [menu, exit] {
        if (menu)
            menu->hide();
        if (exit)
            exit->trigger();
    }));
    return top;
}

bool Form1::Load()
{
    if (Platform::PreviousInstance()) {
        Platform::MsgBox(QStringLiteral("Programma già in esecuzione!"), Platform::vbExclamation);
        Platform::EndProgram();
        return false;
    }
    Platform::CentreWindow(this);
    Platform::ShowWindow(this);
    return true;
}

void Form1::AniPushButton1_Press(qint16 index)
{
    sndPlaySound("suoni\\conferma.wav", SND_ASYNC);
    static const char *const musicFiles[4] = {"musica1.mid", "musica2.mid", "musica3.mid", "musica4.mid"};
    if (index < 0 || index > 3) {
        Platform::MsgBox(QStringLiteral("CASO NON CONTEMPLATO!"), Platform::vbExclamation);
        Platform::EndProgram();
        return;
    }
    MusicModule::Player().SetFileName(Platform::ProgramFolder() + QLatin1Char('/')
                                      + QLatin1String(musicFiles[index]));
    MusicModule::RestartMusic();

    // The first use of the colouring window loads it, and its Load restarts
    // the canvas; a window still loaded keeps its colour.
    Disegna *disegna = Disegna::Get(pages_);
    Platform::CentreWindow(disegna);
    Platform::ShowWindow(disegna);
    Form2 *store = Form2::Get();
    ImageControl *const drawings[4] = {store->Image1, store->Image2, store->Image3, store->Image4};
    disegna->SetPicture(drawings[index]->GetPicture(), index);
    // A second click of a double press would land on the page just opened.
    clickBounce_->Acted();
}

void Form1::mnuia_Click()
{
    Platform::MsgBox(QStringLiteral("Brindolia ") + CrLf + QStringLiteral("Versione 2002.05 ") + CrLf
                         + Rule + CrLf + QStringLiteral("brindolia@example.org"),
                     Platform::vbInformation, QStringLiteral("Informazioni"));
}

void Form1::mnuid_Click()
{
    Platform::MsgBox(QStringLiteral(" Ideazione del programma ") + CrLf + Rule + CrLf
                         + QStringLiteral("Brindo Lia e Colo Rina"),
                     Platform::vbInformation, QStringLiteral("Informazioni"));
}

void Form1::Form1_QueryUnload(int &cancel, int)
{
    if (!SoundsModule::AskToExit(QStringLiteral("Vuoi davvero uscire ?")))
        cancel = 2;
}

void Form1::closeEvent(QCloseEvent *event)
{
    int cancel = 0;
    Form1_QueryUnload(cancel, vbFormControlMenu);
    if (cancel != 0)
        event->ignore();
    else
        event->accept();
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == client_ && event->type() == QEvent::Paint) {
        // The grid is drawn on the background, behind the buttons.
        QPainter painter(client_);
        for (const GridLine &line : Line2()) {
            const int x1 = Platform::TwipsToPixels(line.x1), y1 = Platform::TwipsToPixels(line.y1);
            const int x2 = Platform::TwipsToPixels(line.x2), y2 = Platform::TwipsToPixels(line.y2);
            // Two pixels wide: the line's own pixel row or column and the next.
            painter.fillRect(QRect(QPoint(x1, y1), QPoint(x2 + 1, y2 + 1)), GridColor);
        }
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::showEvent(QShowEvent *event)
{
    // The focus mark shows from the start, not only after a first Tab:
    // Qt forgets the keyboard's focus changes whenever a window shows.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QMainWindow::showEvent(event);
}

void Form1::changeEvent(QEvent *event)
{
    // Some window managers offer maximising whatever the window asks for;
    // the main window does not maximise, so the request is undone.
    if (event->type() == QEvent::WindowStateChange
        && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    }
    QMainWindow::changeEvent(event);
}
