// SPDX-License-Identifier: GPL-3.0-or-later
#include "canvas/Canvas.h"
#include "fakes/FakeMidiCommandLayer.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "page/PageWords.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "platform/desktop/WindowServices.h"
#include "platform/print/PrintService.h"
#include "scanning/HighlightOverlay.h"
#include "scanning/ScanEngine.h"
#include "scanning/ScanVoice.h"
#include "scanning/Scanner.h"
#include "support/ColouringWindow.h"
#include "support/ManualClock.h"
#include "support/PrintedPage.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

using namespace std::chrono_literals;

const QByteArray Conferma = "suoni\\conferma.wav";
const QByteArray Flop = "suoni\\FLOP.wav";
const QByteArray Esci = "suoni\\esci.wav";
const QRgb Red = qRgb(255, 0, 0);
const QRgb White = qRgb(255, 255, 255);

} // namespace

// A whole visit with one switch, Space, and nothing else: a season, a
// pencil, a fill, the page printed, restarted, back to the main window,
// and the exit question answered No.
class TestOneSwitch : public QObject {
    Q_OBJECT

    ManualClock clock_;
    std::unique_ptr<FakeWaveOutput> sounds_;
    std::unique_ptr<FakeMidiCommandLayer> music_;
    QStringList said_;
    QTranslator italian_;

    ScanEngine &Engine() { return Scanner::Get().Engine(); }

    QString Highlighted() { return Engine().Current() ? Engine().Current()->name : QString(); }

    static QWidget *KeysGoTo()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    }

    // A child's pace: the switch pressed again no sooner than the bounce
    // time after it came up, which would drop the press.
    void Tap()
    {
        if (const auto since = clock_.Now() - lastUp_; since < SwitchFilter::BounceTime)
            clock_.Advance(SwitchFilter::BounceTime - since);
        QTest::keyClick(KeysGoTo(), Qt::Key_Space);
        lastUp_ = clock_.Now();
    }

    void Hold()
    {
        QTest::keyPress(KeysGoTo(), Qt::Key_Space);
        clock_.Advance(2s);
        QTest::keyRelease(KeysGoTo(), Qt::Key_Space);
        // Unstamped, the release waits out the grace in which a repeat's
        // press could still come.
        clock_.Advance(SwitchFilter::RepeatGrace);
        lastUp_ = clock_.Now();
    }
    ScanClock::Duration lastUp_{-SwitchFilter::BounceTime};

    // Waits, step by step, for the highlight on what `wanted` accepts, and
    // taps; the names highlighted on the way, that one last.
    template <typename Wanted>
    QStringList ChooseWhere(Wanted wanted, int limit = 40)
    {
        QStringList seen{Highlighted()};
        for (int i = 0; i < limit && !(Engine().Current() && wanted(*Engine().Current())); ++i) {
            clock_.Advance(Engine().Step());
            seen << Highlighted();
        }
        if (Engine().Current() && wanted(*Engine().Current()))
            Tap();
        return seen;
    }

    QStringList Choose(const QString &name)
    {
        return ChooseWhere([name](const ScanItem &item) { return item.name == name; });
    }

    // After a selection: one step without a highlight, then the top.
    void NextTop()
    {
        QVERIFY(!Engine().Current());
        clock_.Advance(Engine().Step());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(italian_.load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QApplication::installTranslator(&italian_);
    }

    void init()
    {
        Scanner::Get().SetClock(&clock_);
        sounds_ = std::make_unique<FakeWaveOutput>();
        music_ = std::make_unique<FakeMidiCommandLayer>();
        ScanVoice::SetListener([this](QWidget *, const QString &s) { said_ << s; });
    }

    void cleanup()
    {
        Scanner::Get().Stop();
        Scanner::Get().SetClock(nullptr);
        ScanVoice::SetListener({});
        Platform::SetPrintToPdf(QString());
        Platform::SetEndProgramHandler({});
        ColouringWindow::Close();
        music_.reset();
        sounds_.reset();
    }

    void visit()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        Platform::SetPrintToPdf(pdf);
        int ends = 0;
        Platform::SetEndProgramHandler([&] { ++ends; });

        PageStore keptPages;

        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Held, the switch starts the scan at the main window's top.
        Hold();
        QVERIFY(Scanner::Get().IsScanning());
        QCOMPARE(said_, QStringList{"Scansione avviata: tieni premuto per fermarla. Primavera"});
        QCOMPARE(sounds_->names, QByteArrayList{Scanner::StartSound});

        // A season: its own sound, nothing more, and the colouring window.
        clock_.Advance(Engine().Step());
        QCOMPARE(sounds_->names.last(), QByteArray(Scanner::StepSound));
        qsizetype soundsBefore = sounds_->names.size();
        QCOMPARE(Choose("Estate"), QStringList{"Estate"});
        // The window's first load restarts its page, with its own sound.
        QCOMPARE(sounds_->names.mid(soundsBefore), (QByteArrayList{Conferma, Flop}));
        QVERIFY(Disegna::IsLoaded());
        Disegna *window = Disegna::Loaded();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        Canvas *canvas = window->TheCanvas();
        QCOMPARE(canvas->Page()->Season(), 1);
        NextTop();
        QCOMPARE(Scanner::Get().ScannedWindow(), window);
        QCOMPARE(Highlighted(), QStringLiteral("Disegno"));
        QCOMPARE(HighlightOverlay::Of(window)->Framed(), Canvas::VisibleRect);

        // A pencil, in its group, in the palette.
        QCOMPARE(Choose("Matite"), (QStringList{"Disegno", "Matite"}));
        QCOMPARE(ChooseWhere([](const ScanItem &item) { return item.name.contains(QLatin1String("rosso")); }),
                 (QStringList{"Matite marrone, arancione, blu, rosa salmone, giallo",
                              "Matite grigio chiaro, grigio, verde oliva, rosa chiaro", "Matite rosso, verde scuro, verde"}));
        soundsBefore = sounds_->names.size();
        QCOMPARE(ChooseWhere([](const ScanItem &item) { return item.name == QLatin1String("Matita verde scuro"); }),
                 (QStringList{"Matita rossa", "Matita verde scuro"}));
        QCOMPARE(sounds_->names.mid(soundsBefore), (QByteArrayList{Scanner::StepSound, Flop}));
        NextTop();
        Choose("Matite");
        Choose("Matite rosso, verde scuro, verde");
        QCOMPARE(Choose("Matita rossa"), QStringList{"Matita rossa"});
        QCOMPARE(canvas->Page()->FillColor(), 0x0000FFu);

        // A fill: the largest white area of the page, the sky, in its
        // scene, "Il cielo".
        const PageModel &areas = canvas->Model();
        int sky = -1;
        for (int a : areas.Colourable())
            if (areas.Colour(a) == White && (sky < 0 || areas.VisibleSize(a) > areas.VisibleSize(sky)))
                sky = a;
        QVERIFY(sky >= 0);
        const QPoint inSky = areas.Anchor(sky);
        NextTop();
        QStringList way;
        for (const ScanEngine::Reach &r : ScanEngine::StepsToItems(Scanner::Get().TopOf(window)))
            if (r.key == sky)
                way = QStringList(r.path.begin(), r.path.end());
        QCOMPARE(way.mid(0, 2), (QStringList{"Disegno", "Il cielo"}));
        QCOMPARE(way.last(), PageWords::Area(areas, sky));
        for (const QString &name : way.mid(0, way.size() - 1))
            Choose(name);
        QCOMPARE(ChooseWhere([sky](const ScanItem &item) { return item.key == sky; }).last(), PageWords::Area(areas, sky));
        QCOMPARE(canvas->Page()->Image().pixel(inSky), Red);

        // Printed: the page shows the fill, and no highlight.
        NextTop();
        Choose("Comandi");
        QCOMPARE(Choose("Stampa"), QStringList{"Stampa"});
        QVERIFY(Platform::WaitForQueuedPrints(std::chrono::seconds(30)));
        QVERIFY(QFile::exists(pdf));
        if (PrintedPage::CanRender()) {
            const QImage page = PrintedPage::Render(pdf, 36);
            QVERIFY(!page.isNull());
            // Left of the palette, whose salmon pencil is near the
            // highlight's colour.
            const QRect drawn = PrintedPage::Inked(page);
            const int paletteLeft = drawn.left() + 552 * drawn.width() / 730;
            int red = 0, magenta = 0;
            for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                for (int x = drawn.left(); x < paletteLeft; ++x) {
                    const QRgb p = page.pixel(x, y);
                    red += qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
                    magenta += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 200;
                }
            QVERIFY(red > 100);
            QCOMPARE(magenta, 0);
        }

        // Restarted: the page clean again, with the restart's sound.
        NextTop();
        Choose("Comandi");
        QCOMPARE(Choose("Ricomincia"), (QStringList{"Stampa", "Ricomincia"}));
        QCOMPARE(sounds_->names.last(), Flop);
        QCOMPARE(canvas->Page()->Image().pixel(inSky), White);

        // Back: the main window's top again.
        NextTop();
        Choose("Comandi");
        QCOMPARE(Choose("Indietro"), (QStringList{"Stampa", "Ricomincia", "Indietro"}));
        QVERIFY(!Disegna::IsLoaded());
        ColouringWindow::Settle();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        NextTop();
        QCOMPARE(Scanner::Get().ScannedWindow(), &form);
        QCOMPARE(Highlighted(), QStringLiteral("Primavera"));

        // The exit question, scanned while it waits: No first, then Sì;
        // No keeps the program.
        QStringList inQuestion;
        bool asked = false;
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            asked = true;
            const auto *box = static_cast<QMessageBox *>(QApplication::activeModalWidget());
            QCOMPARE(box->text(), QStringLiteral("Vuoi veramente uscire ?"));
            NextTop();
            QCOMPARE(Scanner::Get().ScannedWindow(), box);
            for (int step = 0; step < 3; ++step) {
                inQuestion << Highlighted();
                clock_.Advance(Engine().Step());
            }
            Choose("No");
        });
        QCOMPARE(Choose("Esci"), (QStringList{"Primavera", "Estate", "Autunno", "Inverno", "Esci"}));
        QVERIFY(asked);
        QCOMPARE(inQuestion, (QStringList{"No", "Sì", "No"}));
        QVERIFY(sounds_->names.contains(Esci));
        QCOMPARE(ends, 0);
        QVERIFY(form.isVisible());
        NextTop();
        QCOMPARE(Highlighted(), QStringLiteral("Primavera"));

        // Held again, the switch stops the scan (once the window has the
        // keys again, which a desktop gives back as the question goes).
        form.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &form);
        Hold();
        QVERIFY(!Scanner::Get().IsScanning());
        QCOMPARE(said_.last(), QStringLiteral("Scansione fermata"));
        QCOMPARE(sounds_->names.last(), QByteArray(Scanner::StopSound));
        QVERIFY(!HighlightOverlay::Of(&form)->isVisible());
    }
};

QTEST_MAIN(TestOneSwitch)
#include "tst_oneswitch.moc"
