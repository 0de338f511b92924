// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"
#include "support/Drawings.h"
#include "support/ReferenceFill.h"
#include "support/Repaints.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <map>
#include <vector>

namespace {

using Drawings::CleanCanvas;

const QPoint Sky(300, 60);
const QPoint Wall(200, 200);
const QRect WallArea(104, 134, 252, 272);
const QByteArray Flop("suoni\\FLOP.wav");

// The pencils these cases use, by control number.
QRgb PencilRgb(int number)
{
    static const std::map<int, QRgb> colours{
        {3, qRgb(0, 0, 192)}, {10, qRgb(255, 0, 0)}, {12, qRgb(0, 192, 0)}};
    return colours.at(number);
}

void ClickOn(Disegna *window, const QString &name)
{
    Controls::Click(Controls::Named(window, name));
}

// A page whose white is one comb of thin teeth: every fill of it is some
// hundred thousand runs, nearly half the history's cap.
Picture Comb()
{
    QImage image(553, 474, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 1; x < 553; x += 2)
        painter.fillRect(x, 30, 1, 444, Qt::black);
    painter.end();
    return std::make_shared<const QImage>(std::move(image));
}

using ColouringWindow::Settle;

// What the canvas must show, kept as whole canvases: plainly right, and
// what the window's history must agree with after every step.
struct Model {
    std::vector<QImage> states;
    size_t at = 0;
    QRgb colour = qRgb(0, 0, 0);

    explicit Model(QImage clean) : states{std::move(clean)} {}
    const QImage &Now() const { return states[at]; }
    void Change(const QImage &next)
    {
        if (next == Now())
            return; // nothing changed: no change to take back
        states.resize(at + 1);
        states.push_back(next);
        ++at;
    }
};

} // namespace

class TestDisegnaHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeWaveOutput> sounds_;

    Disegna *Shown()
    {
        Disegna *window = ColouringWindow::Shown(Drawings::Synthetic(), true);
        sounds_->names.clear();
        return window;
    }

private slots:
    void init()
    {
        sounds_ = std::make_unique<FakeWaveOutput>();
    }

    void cleanup()
    {
        ColouringWindow::Close();
        sounds_.reset();
    }

    // Steps: "sky N" and "wall N" pick pencil N and fill there, "sky" and
    // "wall" alone fill with the pencil in hand (black before any); "restart"
    // presses "Ricomincia"; "undo" is Ctrl+Z, "redo" Ctrl+Y and "redo2"
    // Ctrl+Shift+Z.
    void steps_data()
    {
        QTest::addColumn<QStringList>("steps");
        auto row = [](const char *name, const char *steps) {
            QTest::newRow(name) << QString::fromLatin1(steps).split(QLatin1Char(','));
        };
        row("nothing to take back or bring back", "undo,redo,redo2,undo");
        row("one fill taken back", "sky 10,undo");
        row("back to the drawing as loaded, and no further", "sky 10,wall 3,sky 12,undo,undo,undo,undo,undo");
        row("brought back in order, and no further", "sky 10,wall 3,undo,undo,redo,redo2,redo,redo2");
        row("redo after redo2 after undo", "sky 10,wall 3,undo,undo,redo2,undo,redo,redo");
        row("a new fill ends what was taken back", "sky 10,wall 3,undo,sky 12,redo,redo2,undo,undo");
        row("refilling with the same colour is no change", "sky 10,sky 10,undo,redo");
        row("a restart is one change", "sky 10,wall 3,restart,undo,undo,redo,redo,undo");
        row("a restart taken back and made again", "sky 10,restart,undo,redo,undo,wall 3,undo,undo");
        row("a restart ends what was taken back", "sky 10,wall 3,undo,restart,redo,undo,redo");
        row("a restart of a clean drawing is no change", "sky 10,undo,restart,redo,restart,undo,undo");
        // Black beside the black outline: the restart's change ends each run
        // of the area exactly where the outline, which it leaves, begins.
        row("a black fill restarted, taken back and made again", "sky,wall 3,restart,undo,redo,undo");
    }

    void steps()
    {
        QFETCH(QStringList, steps);
        Disegna *window = Shown();
        QVERIFY(window);
        Model model(CleanCanvas(window->GetPicture()));
        QCOMPARE(window->TheCanvas()->Page()->Image(), model.Now());

        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString &what = words[0];
            QByteArrayList sounds;
            if (what == QLatin1String("sky") || what == QLatin1String("wall")) {
                const QPoint at = what == QLatin1String("sky") ? Sky : Wall;
                if (words.size() > 1) {
                    const int pencil = words[1].toInt();
                    ClickOn(window, QStringLiteral("Image%1").arg(pencil));
                    model.colour = PencilRgb(pencil);
                    sounds = {Flop};
                }
                Controls::ClickAt(window, at);
                QImage next = model.Now();
                Reference::Fill(next, at, model.colour);
                model.Change(next);
            } else if (what == QLatin1String("restart")) {
                ClickOn(window, QStringLiteral("Command2"));
                model.Change(model.states.front());
                sounds = {Flop};
            } else if (what == QLatin1String("undo")) {
                QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
                model.at -= model.at > 0 ? 1 : 0;
            } else {
                QTest::keyClick(window, what == QLatin1String("redo") ? Qt::Key_Y : Qt::Key_Z,
                                what == QLatin1String("redo") ? Qt::ControlModifier
                                                             : Qt::ControlModifier | Qt::ShiftModifier);
                model.at += model.at + 1 < model.states.size() ? 1 : 0;
            }
            QVERIFY2(window->TheCanvas()->Page()->Image() == model.Now(), qPrintable(QStringLiteral("after \"%1\"").arg(step)));
            QCOMPARE(sounds_->names, sounds);
            sounds_->names.clear();
        }
        // The screen shows it too.
        QTRY_COMPARE(window->grab().toImage().pixel(Wall), model.Now().pixel(Wall));
        QTRY_COMPARE(window->grab().toImage().pixel(Sky), model.Now().pixel(Sky));
    }

    // Fills so large that the history holds only the last two. Taken back
    // as far as it goes, the canvas still shows the third fill; a restart
    // from there is a change like any other: it ends what was taken back,
    // and taking it back shows the third fill again.
    void restartAfterTheCapForgot()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        window->SetPicture(Comb());
        const QImage clean = window->TheCanvas()->Page()->Image();
        const QPoint teeth(100, 27); // the white rows joining every tooth
        const int pencils[] = {10, 3, 12, 10, 3};
        std::vector<QImage> after;
        for (int pencil : pencils) {
            ClickOn(window, QStringLiteral("Image%1").arg(pencil));
            Controls::ClickAt(window, teeth);
            after.push_back(window->TheCanvas()->Page()->Image());
        }
        QCOMPARE(after[2].pixel(teeth), PencilRgb(12));
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), after[2]); // the first two are forgotten

        ClickOn(window, QStringLiteral("Command2"));
        QCOMPARE(window->TheCanvas()->Page()->Image(), clean);
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), clean); // nothing to bring back
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), after[2]);
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), after[2]);
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), clean);
    }

    // Taking back a fill repaints what the fill changed, not the window.
    void undoRepaintsOnlyTheFilledArea()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        ClickOn(window, QStringLiteral("Image10"));
        Controls::ClickAt(window, Wall);
        QTRY_VERIFY(window->grab().toImage().pixel(Wall) == PencilRgb(10));
        const QRegion repainted =
            Repainted(window->TheCanvas(), [window] { QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier); });
        QCOMPARE(repainted, QRegion(WallArea));
        QCOMPARE(window->grab().toImage().pixel(Wall), qRgb(255, 255, 255));
    }

    // A page left, however it was left, is one step back when its season
    // opens again in this run: the restart that cleared it. Ctrl+Z shows it
    // as it was left, Ctrl+Y clears it again, and nothing older is there. A
    // picture of no season starts with nothing to take back.
    void pageComesBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("back button, loaded again") << "back" << true;
        QTest::newRow("close box, loaded again") << "close" << true;
        QTest::newRow("another season chosen, then this one") << "other" << true;
        QTest::newRow("the same season chosen again") << "same" << true;
        QTest::newRow("a picture of no season assigned") << "picture" << false;
    }

    void pageComesBack()
    {
        QFETCH(QString, how);
        QFETCH(bool, comesBack);
        const int season = 1;
        Disegna *window = Shown();
        QVERIFY(window);
        window->SetPicture(Drawings::Synthetic(), season);
        ClickOn(window, QStringLiteral("Image10"));
        Controls::ClickAt(window, Sky);
        ClickOn(window, QStringLiteral("Image3"));
        Controls::ClickAt(window, Wall);
        ClickOn(window, QStringLiteral("Command2"));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        const QImage left = window->TheCanvas()->Page()->Image();
        QCOMPARE(left.pixel(Sky), PencilRgb(10)); // the history was there
        QCOMPARE(left.pixel(Wall), PencilRgb(3));

        if (how == QLatin1String("picture")) {
            window->SetPicture(Drawings::Synthetic());
        } else if (how == QLatin1String("other")) {
            window->SetPicture(Drawings::Synthetic(), season + 1);
            window->SetPicture(Drawings::Synthetic(), season);
        } else if (how == QLatin1String("same")) {
            window->SetPicture(Drawings::Synthetic(), season);
        } else {
            QPointer<Disegna> old(window);
            if (how == QLatin1String("back"))
                ClickOn(window, QStringLiteral("AniPushButton1_0"));
            else
                window->close();
            QVERIFY(!Disegna::IsLoaded());
            Settle();
            QVERIFY(old.isNull());
            window = Disegna::Get(ColouringWindow::Pages());
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            window->SetPicture(Drawings::Synthetic(), season);
        }
        const QImage clean = window->TheCanvas()->Page()->Image();
        QCOMPARE(clean, CleanCanvas(window->GetPicture()));
        sounds_->names.clear();
        const QImage back = comesBack ? left : clean;
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(window->TheCanvas()->Page()->Image(), back);
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(window->TheCanvas()->Page()->Image(), back);
            QTRY_COMPARE(window->grab().toImage().pixel(Wall), back.pixel(Wall));
            QTest::keyClick(window, modifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y, modifiers);
            QCOMPARE(window->TheCanvas()->Page()->Image(), clean);
            QTest::keyClick(window, modifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y, modifiers);
            QCOMPARE(window->TheCanvas()->Page()->Image(), clean);
        }
        QVERIFY(sounds_->names.isEmpty());
    }

    // Kept for their seasons: a page comes back on its own season only,
    // and a page that comes back replaces nothing until it is left again.
    void pagesKeptBySeason()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        std::map<int, QImage> left;
        const int pencils[] = {10, 3, 12};
        for (int season = 0; season < 3; ++season) {
            window->SetPicture(Drawings::Synthetic(), season);
            ClickOn(window, QStringLiteral("Image%1").arg(pencils[season]));
            Controls::ClickAt(window, season == 1 ? Wall : Sky);
            left[season] = window->TheCanvas()->Page()->Image();
        }
        window->SetPicture(Drawings::Synthetic(), 3); // nothing kept for winter
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->TheCanvas()->Page()->Image(), CleanCanvas(window->GetPicture()));
        for (int season : {1, 0, 2, 1}) {
            window->SetPicture(Drawings::Synthetic(), season);
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(window->TheCanvas()->Page()->Image() == left[season], qPrintable(QStringLiteral("season %1").arg(season)));
        }
    }
};

QTEST_MAIN(TestDisegnaHistory)
#include "tst_disegna_history.moc"
