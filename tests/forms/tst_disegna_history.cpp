#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "support/Drawings.h"
#include "support/ReferenceFill.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <vector>

namespace {

const QPoint Sky(300, 60);
const QPoint Wall(200, 200);
const QRect WallArea(104, 134, 252, 272);
const QByteArray Flop("suoni\\FLOP.wav");

QImage CleanCanvas(const Picture &picture)
{
    QImage canvas(Disegna::ClientWidth, Disegna::ClientHeight, QImage::Format_RGB32);
    canvas.fill(qRgb(64, 64, 64));
    if (picture && !picture->isNull())
        QPainter(&canvas).drawImage(QPoint(0, 0), *picture);
    return canvas;
}

QRgb PencilRgb(int number)
{
    const auto colour = static_cast<quint32>(Disegna::PencilColour(number));
    return qRgb(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff));
}

QPoint CentreOf(const QWidget *window, const QString &name)
{
    const auto *control = window->findChild<QWidget *>(name);
    return control ? control->mapTo(window, control->rect().center()) : QPoint(-1, -1);
}

void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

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

// Collects the rectangles the window repaints.
struct PaintWatch : QObject {
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

class TestDisegnaHistory : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeWaveOutput> sounds_;

    Disegna *Shown()
    {
        Disegna *window = Disegna::Get();
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        window->SetPicture(Drawings::Synthetic());
        sounds_->names.clear();
        return window;
    }

    static void Click(Disegna *window, QPoint at)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
    }

private slots:
    void init() { sounds_ = std::make_unique<FakeWaveOutput>(); }

    void cleanup()
    {
        Disegna::Unload();
        Settle();
        sounds_.reset();
    }

    // Steps: "sky N" and "wall N" pick pencil N and fill there; "restart"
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
    }

    void steps()
    {
        QFETCH(QStringList, steps);
        Disegna *window = Shown();
        QVERIFY(window);
        Model model(CleanCanvas(window->GetPicture()));
        QCOMPARE(window->PersistentImage(), model.Now());

        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            const QString &what = words[0];
            QByteArrayList sounds;
            if (what == QLatin1String("sky") || what == QLatin1String("wall")) {
                const int pencil = words[1].toInt();
                const QPoint at = what == QLatin1String("sky") ? Sky : Wall;
                Click(window, CentreOf(window, QStringLiteral("Image%1").arg(pencil)));
                Click(window, at);
                QImage next = model.Now();
                Reference::Fill(next, at, PencilRgb(pencil));
                model.Change(next);
                sounds = {Flop};
            } else if (what == QLatin1String("restart")) {
                Click(window, CentreOf(window, QStringLiteral("Command2")));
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
            QVERIFY2(window->PersistentImage() == model.Now(), qPrintable(QStringLiteral("after \"%1\"").arg(step)));
            QCOMPARE(sounds_->names, sounds);
            sounds_->names.clear();
        }
        // The screen shows it too.
        QTRY_COMPARE(window->grab().toImage().pixel(Wall), model.Now().pixel(Wall));
        QTRY_COMPARE(window->grab().toImage().pixel(Sky), model.Now().pixel(Sky));
    }

    // Taking back a fill repaints what the fill changed, not the window.
    void undoRepaintsOnlyTheFilledArea()
    {
        Disegna *window = Shown();
        QVERIFY(window);
        Click(window, CentreOf(window, QStringLiteral("Image10")));
        Click(window, Wall);
        PaintWatch watch;
        QTRY_VERIFY(window->grab().toImage().pixel(Wall) == PencilRgb(10));
        QCoreApplication::processEvents();
        window->installEventFilter(&watch);
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QTRY_VERIFY(!watch.painted.isEmpty());
        window->removeEventFilter(&watch);
        QVERIFY2(WallArea.contains(watch.painted.boundingRect()), qPrintable(QDebug::toString(watch.painted)));
        QCOMPARE(window->grab().toImage().pixel(Wall), qRgb(255, 255, 255));
    }

    // The history lives as long as the page: a window loaded afresh, or a
    // new picture assigned, has nothing to take back.
    void newPageHasNoHistory_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("back button, loaded again") << "back";
        QTest::newRow("close box, loaded again") << "close";
        QTest::newRow("picture assigned") << "picture";
    }

    void newPageHasNoHistory()
    {
        QFETCH(QString, how);
        Disegna *window = Shown();
        QVERIFY(window);
        Click(window, CentreOf(window, QStringLiteral("Image10")));
        Click(window, Sky);
        Click(window, CentreOf(window, QStringLiteral("Command2")));
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->PersistentImage().pixel(Sky), PencilRgb(10)); // the history was there
        QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);

        if (how == QLatin1String("picture")) {
            window->SetPicture(Drawings::Synthetic());
        } else {
            QPointer<Disegna> old(window);
            if (how == QLatin1String("back"))
                Click(window, CentreOf(window, QStringLiteral("AniPushButton1_0")));
            else
                window->close();
            QVERIFY(!Disegna::IsLoaded());
            Settle();
            QVERIFY(old.isNull());
            window = Disegna::Get();
            window->show();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
        const QImage clean = window->PersistentImage();
        QCOMPARE(clean, CleanCanvas(window->GetPicture()));
        sounds_->names.clear();
        for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(window->PersistentImage(), clean);
            QTest::keyClick(window, modifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y, modifiers);
            QCOMPARE(window->PersistentImage(), clean);
        }
        QVERIFY(sounds_->names.isEmpty());
    }
};

QTEST_MAIN(TestDisegnaHistory)
#include "tst_disegna_history.moc"
