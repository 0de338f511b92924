// SPDX-License-Identifier: GPL-3.0-or-later
// The whole visit, driven through the real windows: start, every season in
// turn, pencils, fills, restart, print, back, the same season again, and the
// exit question answered No then Yes. Sound, music, printer and message
// boxes are fakes; everything else is the program itself.
#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "fakes/FakeMidiCommandLayer.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "forms/Form2.h"
#include "art/Artwork.h"
#include "platform/desktop/MessageBox.h"
#include "platform/print/PrintService.h"
#include "platform/desktop/WindowServices.h"
#include "support/Controls.h"
#include "support/Drawings.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

const QByteArray Conferma = "suoni\\conferma.wav";
const QByteArray Flop = "suoni\\FLOP.wav";
const QByteArray Esci = "suoni\\esci.wav";

QPoint FramePos(const QWidget *w)
{
    const auto pos = Platform::CentredPosition(Platform::ScreenWidth(), Platform::WindowWidth(w),
                                               Platform::ScreenHeight(), Platform::WindowHeight(w));
    return {int(std::lround(pos.left / 15)), int(std::lround(pos.top / 15))};
}

bool SameImage(const QImage &a, const QImage &b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

using Drawings::CleanCanvas;

QWidget *Control(const QWidget *window, const QString &name)
{
    return Controls::Named(window, name);
}

ImageControl *Pencil(const Disegna *window, int number)
{
    return Controls::Named<ImageControl>(window, QStringLiteral("Image%1").arg(number));
}

QWidget *SeasonButton(const Form1 &form, int season)
{
    return Control(&form, QStringLiteral("AniPushButton1_%1").arg(season));
}

void Exit(const Form1 &form)
{
    form.findChild<QAction *>(QStringLiteral("mnufilea"))->trigger();
}

} // namespace

class TestVisit : public QObject {
    Q_OBJECT

    // The pages left, as the program keeps them for its run: a case may
    // leave its window loaded for the next to unload.
    PageStore keptPages;

    FakeWaveOutput sounds_;
    FakeMidiCommandLayer music_;
    QList<Platform::MessageBoxRequest> questions_;
    QList<int> answers_;
    int ended_ = 0;
    QTemporaryDir pdfDir_;

    QByteArrayList TakeSounds()
    {
        QByteArrayList taken = sounds_.names;
        sounds_.names.clear();
        return taken;
    }

    QByteArrayList TakeMusic()
    {
        QByteArrayList taken = music_.Trimmed();
        music_.commands.clear();
        return taken;
    }

    void ExpectSeasonMusic(int season)
    {
        const QByteArrayList music = TakeMusic();
        QCOMPARE(music.size(), 4);
        QCOMPARE(music[0], QByteArray("stop PlayMidi"));
        QCOMPARE(music[1], QByteArray("close PlayMidi"));
        QCOMPARE(music[3], QByteArray("play PlayMidi"));
        // The open command names the season's file beside the program in one word.
        const QByteArrayList open = music[2].split(' ');
        QCOMPARE(open.size(), 6);
        QCOMPARE(open[0], QByteArray("open"));
        QCOMPARE(open.mid(2), (QByteArrayList{"type", "sequencer", "alias", "PlayMidi"}));
        const QString file = Platform::ProgramFolder() + QStringLiteral("/musica%1.mid").arg(season + 1);
        QCOMPARE(QFileInfo(QFile::decodeName(open[1])).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    }

    void ExpectCanvasShows(int season)
    {
        Disegna *d = Disegna::Loaded();
        Form2 *store = Form2::Get();
        ImageControl *const images[4] = {store->Image1, store->Image2, store->Image3, store->Image4};
        QCOMPARE(d->GetPicture().get(), images[season]->GetPicture().get());
        QVERIFY(SameImage(d->TheCanvas()->Page()->Image(), CleanCanvas(*images[season]->GetPicture())));
    }

    static void Click(QWidget *w, Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(4, 4))
    {
        QTest::mouseClick(w, button, {}, at);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pdfDir_.isValid());
        QVERIFY(QFile::exists(Platform::ProgramFolder() + QStringLiteral("/musica1.mid")));
        Platform::SetMessageBoxAnswerer([this](const Platform::MessageBoxRequest &r) {
            questions_.append(r);
            return answers_.isEmpty() ? int(Platform::vbNo) : answers_.takeFirst();
        });
        Platform::SetEndProgramHandler([this] { ++ended_; });
        Platform::SetPrintToPdf(pdfDir_.filePath(QStringLiteral("page.pdf")));
    }

    void wholeVisit()
    {
        Form1 form(keptPages);
        QVERIFY(form.Load());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(20);
        QCOMPARE(form.frameGeometry().topLeft(), FramePos(&form));
        QVERIFY(!Disegna::IsLoaded());

        // Spring first: the confirmation, then the freshly loaded window's restart sound.
        Click(SeasonButton(form, 0));
        QCOMPARE(TakeSounds(), (QByteArrayList{Conferma, Flop}));
        ExpectSeasonMusic(0);
        QVERIFY(Disegna::IsLoaded());
        Disegna *d = Disegna::Loaded();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::qWait(20);
        QVERIFY(d->isVisible());
        QCOMPARE(d->frameGeometry().topLeft(), FramePos(d));
        // Placed by the program itself, it belongs to no other window.
        QCOMPARE(d->windowHandle()->transientParent(), nullptr);
        ExpectCanvasShows(0);
        QCOMPARE(d->TheCanvas()->Page()->FillColor(), 0u);

        // A red pencil, a left-button fill in the sky, a right-button fill on the wall.
        Click(Pencil(d, 10));
        QCOMPARE(TakeSounds(), QByteArrayList{Flop});
        QCOMPARE(d->TheCanvas()->Page()->FillColor(), 0x0000FFu);
        const auto *indicator = Controls::Named<ImageControl>(d, QStringLiteral("Image17"));
        QCOMPARE(indicator->GetPicture().get(), Pencil(d, 10)->GetPicture().get());
        const QPoint sky(260, 45), wall(150, 250);
        QCOMPARE(d->TheCanvas()->Page()->Image().pixelColor(sky), QColor(Qt::white));
        Click(d->TheCanvas(), Qt::LeftButton, sky);
        QCOMPARE(d->TheCanvas()->Page()->Image().pixelColor(sky), QColor(255, 0, 0));
        QCOMPARE(d->TheCanvas()->Page()->Image().pixelColor(wall), QColor(Qt::white));
        Click(Pencil(d, 11));
        Click(d->TheCanvas(), Qt::RightButton, wall);
        QCOMPARE(d->TheCanvas()->Page()->Image().pixelColor(wall), QColor(0, 128, 0));
        QCOMPARE(TakeSounds(), QByteArrayList{Flop});

        // The other seasons while the window stays loaded: no reload, no
        // restart sound, the colour stays, the new drawing replaces the fills.
        for (int season = 1; season <= 3; ++season) {
            Click(SeasonButton(form, season));
            QCOMPARE(TakeSounds(), QByteArrayList{Conferma});
            ExpectSeasonMusic(season);
            QCOMPARE(Disegna::Loaded(), d);
            QCOMPARE(d->TheCanvas()->Page()->FillColor(), 0x008000u);
            ExpectCanvasShows(season);
        }

        // Restart clears the fills and keeps the colour.
        Click(d->TheCanvas(), Qt::LeftButton, sky);
        QVERIFY(!SameImage(d->TheCanvas()->Page()->Image(), CleanCanvas(*d->GetPicture())));
        Click(Control(d, QStringLiteral("Command2")));
        QCOMPARE(TakeSounds(), QByteArrayList{Flop});
        ExpectCanvasShows(3);
        QCOMPARE(d->TheCanvas()->Page()->FillColor(), 0x008000u);

        // Print: one page into the test's printer, nothing else changes.
        Click(d->TheCanvas(), Qt::LeftButton, sky);
        const QImage beforePrint = d->TheCanvas()->Page()->Image();
        Click(Control(d, QStringLiteral("Command1")));
        QVERIFY(Platform::WaitForQueuedPrints(std::chrono::seconds(30)));
        QFile pdf(pdfDir_.filePath(QStringLiteral("page.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray pdfBytes = pdf.readAll();
        QVERIFY(pdfBytes.startsWith("%PDF"));
        QCOMPARE(pdfBytes.count("/Type /Page\n") + pdfBytes.count("/Type /Page\r") + pdfBytes.count("/Type /Page "), 1);
        QVERIFY(SameImage(d->TheCanvas()->Page()->Image(), beforePrint));
        QVERIFY(TakeSounds().isEmpty());
        QVERIFY(TakeMusic().isEmpty());

        // Back: the main window centred and shown, the colouring window gone,
        // the music untouched.
        form.move(0, 0);
        Click(Control(d, QStringLiteral("AniPushButton1_0")), Qt::LeftButton, QPoint(16, 16));
        QVERIFY(!Disegna::IsLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        QCOMPARE(form.frameGeometry().topLeft(), FramePos(&form));
        QVERIFY(form.isVisible());
        QVERIFY(TakeMusic().isEmpty());

        // The same season again: a fresh window, clean drawing, black, black pencil.
        Click(SeasonButton(form, 3));
        QCOMPARE(TakeSounds(), (QByteArrayList{Conferma, Flop}));
        ExpectSeasonMusic(3);
        Disegna *again = Disegna::Loaded();
        ExpectCanvasShows(3);
        QCOMPARE(again->TheCanvas()->Page()->FillColor(), 0u);
        QVERIFY(SameImage(*Controls::Named<ImageControl>(again, QStringLiteral("Image17"))->GetPicture(),
                          *Artwork::LoadBlackPencil()));

        // Exit: No changes nothing, Yes stops the music and ends.
        answers_ = {Platform::vbNo};
        Exit(form);
        QCOMPARE(TakeSounds(), QByteArrayList{Esci});
        QCOMPARE(questions_.last().text, QStringLiteral("Vuoi veramente uscire ?"));
        QCOMPARE(questions_.last().flags, 292);
        QCOMPARE(ended_, 0);
        QVERIFY(TakeMusic().isEmpty());
        QVERIFY(Disegna::IsLoaded());

        answers_ = {Platform::vbYes};
        Exit(form);
        QCOMPARE(TakeSounds(), QByteArrayList{Esci});
        QCOMPARE(TakeMusic(), (QByteArrayList{"stop PlayMidi", "close PlayMidi"}));
        QCOMPARE(ended_, 1);
        QCOMPARE(questions_.size(), 2);
    }

    // On a desktop that places every window itself (Wayland), the program
    // moves none: the colouring window opens transient for the main window,
    // for the desktop to put over it, and the back button leaves the main
    // window where it is. Colouring works as anywhere.
    void visitWhereTheDesktopPlacesWindows()
    {
        Disegna::Unload(); // the last visit's window
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TakeSounds();
        TakeMusic();
        Platform::SetCanPlaceWindowsForTest(false);
        const auto restore = qScopeGuard([] { Platform::SetCanPlaceWindowsForTest(std::nullopt); });
        Form1 form(keptPages);
        form.move(5, 6);
        QVERIFY(form.Load());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.pos(), QPoint(5, 6));

        Click(SeasonButton(form, 1));
        Disegna *d = Disegna::Loaded();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->windowHandle()->transientParent(), form.windowHandle());
        QCOMPARE(d->pos(), QPoint(0, 0)); // wherever the platform put it unasked
        ExpectCanvasShows(1);
        Click(Pencil(d, 10));
        const QPoint sky(260, 45);
        Click(d->TheCanvas(), Qt::LeftButton, sky);
        QCOMPARE(d->TheCanvas()->Page()->Image().pixelColor(sky), QColor(255, 0, 0));

        Click(Control(d, QStringLiteral("AniPushButton1_0")), Qt::LeftButton, QPoint(16, 16));
        QVERIFY(!Disegna::IsLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(form.pos(), QPoint(5, 6));
        QVERIFY(form.isVisible());
        TakeSounds();
        TakeMusic();
    }

    void unexpectedSeasonIndexEnds()
    {
        Form1 form(keptPages);
        ended_ = 0;
        questions_.clear();
        TakeSounds();
        // A season button that hands over an index none of the four has.
        auto *button = Controls::Named<AniPushButton>(&form, QStringLiteral("AniPushButton1_3"));
        button->SetIndex(4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Click(button);
        QCOMPARE(TakeSounds(), QByteArrayList{Conferma});
        QCOMPARE(questions_.size(), 1);
        QCOMPARE(questions_[0].text, QStringLiteral("CASO NON CONTEMPLATO!"));
        QCOMPARE(questions_[0].flags, 48);
        QCOMPARE(questions_[0].title, QStringLiteral("Pintallo"));
        QCOMPARE(ended_, 1);
        QVERIFY(TakeMusic().isEmpty());
    }

    void cleanupTestCase()
    {
        Platform::SetMessageBoxAnswerer({});
        Platform::SetEndProgramHandler({});
        Platform::SetPrintToPdf(QString());
    }
};

QTEST_MAIN(TestVisit)
#include "tst_visit.moc"
