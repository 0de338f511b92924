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
#include "forms/Form2.h"
#include "modules/Artwork.h"
#include "platform/MessageBox.h"
#include "platform/PrintService.h"
#include "platform/WindowServices.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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

// The clean canvas for a drawing: background, then the picture at the top-left.
QImage CleanCanvas(const QImage &drawing)
{
    QImage canvas(Disegna::ClientWidth, Disegna::ClientHeight, QImage::Format_RGB32);
    canvas.fill(QColor(64, 64, 64));
    for (int y = 0; y < std::min(drawing.height(), canvas.height()); ++y)
        for (int x = 0; x < std::min(drawing.width(), canvas.width()); ++x)
            canvas.setPixel(x, y, drawing.pixel(x, y));
    return canvas;
}

} // namespace

class TestVisit : public QObject {
    Q_OBJECT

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
        Disegna *d = Disegna::Get();
        Form2 *store = Form2::Get();
        ImageControl *const images[4] = {store->Image1, store->Image2, store->Image3, store->Image4};
        QCOMPARE(d->GetPicture().get(), images[season]->GetPicture().get());
        QVERIFY(SameImage(d->PersistentImage(), CleanCanvas(*images[season]->GetPicture())));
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
        Form1 form;
        QVERIFY(form.Load());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(20);
        QCOMPARE(form.frameGeometry().topLeft(), FramePos(&form));
        QVERIFY(!Disegna::IsLoaded());

        // Spring first: the confirmation, then the freshly loaded window's restart sound.
        Click(form.SeasonButton(0));
        QCOMPARE(TakeSounds(), (QByteArrayList{Conferma, Flop}));
        ExpectSeasonMusic(0);
        QVERIFY(Disegna::IsLoaded());
        Disegna *d = Disegna::Get();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QTest::qWait(20);
        QVERIFY(d->isVisible());
        QCOMPARE(d->frameGeometry().topLeft(), FramePos(d));
        ExpectCanvasShows(0);
        QCOMPARE(d->FillColor(), 0u);

        // A red pencil, a left-button fill in the sky, a right-button fill on the wall.
        Click(d->Pencil(10));
        QCOMPARE(TakeSounds(), QByteArrayList{Flop});
        QCOMPARE(d->FillColor(), 0x0000FFu);
        QCOMPARE(d->Image17()->GetPicture().get(), d->Pencil(10)->GetPicture().get());
        const QPoint sky(260, 45), wall(150, 250);
        QCOMPARE(d->PersistentImage().pixelColor(sky), QColor(Qt::white));
        Click(d, Qt::LeftButton, sky);
        QCOMPARE(d->PersistentImage().pixelColor(sky), QColor(255, 0, 0));
        QCOMPARE(d->PersistentImage().pixelColor(wall), QColor(Qt::white));
        Click(d->Pencil(11));
        Click(d, Qt::RightButton, wall);
        QCOMPARE(d->PersistentImage().pixelColor(wall), QColor(0, 128, 0));
        QCOMPARE(TakeSounds(), QByteArrayList{Flop});

        // The other seasons while the window stays loaded: no reload, no
        // restart sound, the colour stays, the new drawing replaces the fills.
        for (int season = 1; season <= 3; ++season) {
            Click(form.SeasonButton(season));
            QCOMPARE(TakeSounds(), QByteArrayList{Conferma});
            ExpectSeasonMusic(season);
            QCOMPARE(Disegna::Get(), d);
            QCOMPARE(d->FillColor(), 0x008000u);
            ExpectCanvasShows(season);
        }

        // Restart clears the fills and keeps the colour.
        Click(d, Qt::LeftButton, sky);
        QVERIFY(!SameImage(d->PersistentImage(), CleanCanvas(*d->GetPicture())));
        Click(d->Command2());
        QCOMPARE(TakeSounds(), QByteArrayList{Flop});
        ExpectCanvasShows(3);
        QCOMPARE(d->FillColor(), 0x008000u);

        // Print: one page into the test's printer, nothing else changes.
        Click(d, Qt::LeftButton, sky);
        const QImage beforePrint = d->PersistentImage();
        Click(d->Command1());
        QFile pdf(pdfDir_.filePath(QStringLiteral("page.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray pdfBytes = pdf.readAll();
        QVERIFY(pdfBytes.startsWith("%PDF"));
        QCOMPARE(pdfBytes.count("/Type /Page\n") + pdfBytes.count("/Type /Page\r") + pdfBytes.count("/Type /Page "), 1);
        QVERIFY(SameImage(d->PersistentImage(), beforePrint));
        QVERIFY(TakeSounds().isEmpty());
        QVERIFY(TakeMusic().isEmpty());

        // Back: the main window centred and shown, the colouring window gone,
        // the music untouched.
        form.move(0, 0);
        Click(d->AniPushButton1(0), Qt::LeftButton, QPoint(16, 16));
        QVERIFY(!Disegna::IsLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
        QCOMPARE(form.frameGeometry().topLeft(), FramePos(&form));
        QVERIFY(form.isVisible());
        QVERIFY(TakeMusic().isEmpty());

        // The same season again: a fresh window, clean drawing, black, black pencil.
        Click(form.SeasonButton(3));
        QCOMPARE(TakeSounds(), (QByteArrayList{Conferma, Flop}));
        ExpectSeasonMusic(3);
        Disegna *again = Disegna::Get();
        ExpectCanvasShows(3);
        QCOMPARE(again->FillColor(), 0u);
        QVERIFY(SameImage(*again->Image17()->GetPicture(), *Artwork::LoadBlackPencil()));

        // Exit: No changes nothing, Yes stops the music and ends.
        answers_ = {Platform::vbNo};
        form.mnufilea->trigger();
        QCOMPARE(TakeSounds(), QByteArrayList{Esci});
        QCOMPARE(questions_.last().text, QStringLiteral("Vuoi veramente uscire ?"));
        QCOMPARE(questions_.last().flags, 292);
        QCOMPARE(ended_, 0);
        QVERIFY(TakeMusic().isEmpty());
        QVERIFY(Disegna::IsLoaded());

        answers_ = {Platform::vbYes};
        form.mnufilea->trigger();
        QCOMPARE(TakeSounds(), QByteArrayList{Esci});
        QCOMPARE(TakeMusic(), (QByteArrayList{"stop PlayMidi", "close PlayMidi"}));
        QCOMPARE(ended_, 1);
        QCOMPARE(questions_.size(), 2);
    }

    void unexpectedSeasonIndexEnds()
    {
        Form1 form;
        ended_ = 0;
        questions_.clear();
        TakeSounds();
        form.AniPushButton1_Press(4);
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
