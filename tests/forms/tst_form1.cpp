// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AniPushButton.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/WindowServices.h"
#include "scanning/Scanner.h"
#include "support/Controls.h"
#include "support/ManualClock.h"

#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

namespace {

// Finds the child widget named "Form1Client"; the size, position and pixel checks measure against
// it, so the menu bar and window frame stay out of their coordinates.
QWidget *ClientArea(const Form1 &form)
{
    return Controls::Named(&form, QStringLiteral("Form1Client"));
}

// Season buttons are found by object name with the index as suffix: 0 is spring and 3 is winter,
// as the captions checked below show.
AniPushButton *SeasonButton(const Form1 &form, int index)
{
    return Controls::Named<AniPushButton>(&form, QStringLiteral("AniPushButton1_%1").arg(index));
}

// Menu actions are looked up by object name, so a test can trigger one without opening its menu.
QAction *Item(const Form1 &form, const char *name)
{
    return Controls::Named<QAction>(&form, QLatin1String(name));
}

// Only the client area is grabbed, so image point (40, 20) is client point (40, 20) below the menu
// bar; the conversion to RGB32 lets pixelColor compare exact opaque colours whatever format the
// grab returns.
QImage GrabClient(const Form1 &form)
{
    return ClientArea(form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each slot builds its own Form1 over a fresh PageStore, so no check depends on a window left
// behind by another slot.
class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    void windowSettings()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Brindolia"));
        // The client area keeps a fixed 729×498 and starts right under the menu bar, its y equal
        // to the bar's height.
        QCOMPARE(ClientArea(form)->size(), QSize(729, 498));
        QCOMPARE(ClientArea(form)->y(), form.menuBar()->height());
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Maximize is not offered, yet the next check requires a maximum width above the client's
        // 729, so the window can still be dragged larger.
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(form.maximumSize().width() > 729); // resizable
    }

    void seasonButtonsPlacedCaptionedAndStacked()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QStringList captions = {QStringLiteral("Pintallo la Primavera"),
                                      QStringLiteral("Pintallo l'Estate"),
                                      QStringLiteral("Pintallo l'Autunno"),
                                      QStringLiteral("Pintallo l'Inverno")};
        // The tops step by 88 while each button is 89 high, so a button's last row is the next
        // one's first: spring's bottom() is 56+89-1 = 144, summer's top.
        const int tops[] = {56, 144, 232, 320};
        for (int i = 0; i < 4; ++i) {
            const AniPushButton *b = SeasonButton(form, i);
            // Index() returns qint16, so the loop counter is cast to compare values of the same
            // type.
            QCOMPARE(b->Index(), qint16(i));
            QCOMPARE(b->Caption(), captions[i]);
            QCOMPARE(b->geometry(), QRect(208, tops[i], 313, 89));
            QCOMPARE(b->CaptionColor(), QColor(0, 0, 128));
            QCOMPARE(b->FaceColor(), QColor(192, 192, 192));
            QCOMPARE(b->CaptionFont().family(), QStringLiteral("Arial"));
            QCOMPARE(b->CaptionFont().pointSizeF(), 12.0);
            QVERIFY(b->CaptionFont().bold());
            QCOMPARE(b->accessibleName(), captions[i]);
        }
        // The upper button lies in front where two overlap by a pixel row.
        for (int i = 0; i < 3; ++i) {
            // On that shared row, childAt must return the upper button, e.g. spring rather than
            // summer at y 144.
            const QPoint overlap(300, SeasonButton(form, i)->geometry().bottom());
            QCOMPARE(ClientArea(form)->childAt(overlap), SeasonButton(form, i));
        }
    }

    void resizingMovesNothing()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect before = SeasonButton(form, 2)->geometry();
        form.resize(1000, 800);
        // The wait lets the resize events be delivered before the geometry and pixels are read.
        QTest::qWait(10);
        QCOMPARE(SeasonButton(form, 2)->geometry(), before);
        const QImage img = GrabClient(form);
        // Space added by enlarging is painted in the plain background colour, and the first grid
        // line stays at (16, 8) rather than shifting or scaling.
        QCOMPARE(img.pixelColor(900, 700), QColor(255, 255, 192));
        QCOMPARE(img.pixelColor(16, 8), QColor(255, 255, 0)); // grid keeps its place
        form.resize(400, 300);
        QTest::qWait(10);
        QCOMPARE(SeasonButton(form, 2)->geometry(), before);
    }

    void maximiseDoesNothing()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QSize before = form.size();
        // Asking for the maximized state is refused: the state flag stays clear and the size is
        // unchanged.
        form.setWindowState(Qt::WindowMaximized);
        QTest::qWait(20);
        QVERIFY(!(form.windowState() & Qt::WindowMaximized));
        QCOMPARE(form.size(), before);
        // Minimizing and then restoring must also bring back the same size.
        form.showMinimized();
        QTest::qWait(20);
        form.showNormal();
        QTest::qWait(20);
        QCOMPARE(form.size(), before);
    }

    void gridElementsAndPixels()
    {
        // Line2() is a static table of grid segments and is checked here without any window.
        const auto &lines = Form1::Line2();
        QSet<int> indices;
        QSet<QString> distinct;
        for (const auto &l : lines) {
            indices.insert(l.index);
            distinct.insert(QStringLiteral("%1,%2,%3,%4").arg(l.x1).arg(l.y1).arg(l.x2).arg(l.y2));
        }
        // With 78 entries and the indices being exactly 0 to 78 without 30, which is 78 distinct
        // values, each index occurs once.
        QCOMPARE(lines.size(), size_t(78));
        QVERIFY(!indices.contains(30));
        for (int i = 0; i <= 78; ++i)
            QCOMPARE(indices.contains(i), i != 30);
        // Only 51 distinct coordinate sets among 78 entries, so some segments repeat others'
        // coordinates.
        QCOMPARE(distinct.size(), 51);

        PageStore keptPages;

        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QImage img = GrabClient(form);
        const QColor yellow(255, 255, 0), back(255, 255, 192);
        // Inside a square, on a line (two pixels wide), at both ends of the grid.
        QCOMPARE(img.pixelColor(28, 20), back);
        // Lines are two pixels wide: x 40 and 41 are yellow and x 42 is background again; the same
        // holds for the horizontal line at y 32 and 33.
        QCOMPARE(img.pixelColor(40, 20), yellow);
        QCOMPARE(img.pixelColor(41, 20), yellow);
        QCOMPARE(img.pixelColor(42, 20), back);
        QCOMPARE(img.pixelColor(28, 32), yellow);
        QCOMPARE(img.pixelColor(28, 33), yellow);
        // The grid ends by x 712 and y 488, since x 714 and y 490 show background; (10, 4) lies
        // before its first line.
        QCOMPARE(img.pixelColor(712, 300), yellow);
        QCOMPARE(img.pixelColor(714, 300), back);
        QCOMPARE(img.pixelColor(100, 488), yellow);
        QCOMPARE(img.pixelColor(100, 490), back);
        QCOMPARE(img.pixelColor(10, 4), back);
        // The grid lies behind the buttons.
        QCOMPARE(img.pixelColor(208 + 150, 56 + 40) == yellow, false);
    }

    void menus()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        // The menus exist once the form is constructed, so this slot never shows the window.
        const QList<QAction *> bar = form.menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        // The ampersand marks the File access key, which keyboardFromTheStart opens with Alt+F.
        QCOMPARE(bar[0]->text(), QStringLiteral("&File"));
        QCOMPARE(bar[1]->text(), QStringLiteral("?"));
        const QList<QAction *> file = Controls::Named<QMenu>(&form, QStringLiteral("mnufile"))->actions();
        QCOMPARE(file.size(), 1);
        QCOMPARE(file[0]->text(), QStringLiteral("&Esci"));
        const QList<QAction *> info = Controls::Named<QMenu>(&form, QStringLiteral("mnuin"))->actions();
        QCOMPARE(info.size(), 3);
        QCOMPARE(info[0]->text(), QStringLiteral("&Informazioni"));
        QVERIFY(info[1]->isSeparator());
        QCOMPARE(info[2]->text(), QStringLiteral("Ideazione"));
        // The actions inside the menus are the very objects found by name, so triggering one by
        // name acts as choosing the menu item.
        QCOMPARE(file[0], Item(form, "mnufilea"));
        QCOMPARE(info[0], Item(form, "mnuia"));
        QCOMPARE(info[1], Item(form, "sep"));
        QCOMPARE(info[2], Item(form, "mnuid"));
        // The separator is left out of these checks, having no text or command of its own.
        for (QAction *a : {file[0], info[0], info[2]}) {
            QVERIFY(a->shortcut().isEmpty());
            QVERIFY(!a->isCheckable());
            QVERIFY(a->isEnabled());
        }
    }

    void tabOrderRunsFromWinterToSpring()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        SeasonButton(form, 3)->setFocus();
        QWidget *w = SeasonButton(form, 3);
        // From winter, Tab moves through autumn, summer and spring, then wraps back to winter.
        for (int expected : {2, 1, 0, 3}) {
            w = w->nextInFocusChain();
            // Widgets that take no focus or are hidden are skipped, as Tab navigation would skip
            // them.
            while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
                w = w->nextInFocusChain();
            QCOMPARE(w, SeasonButton(form, expected));
        }
    }

    // When the window first shows, the winter button (place 0) has the
    // focus and shows its mark before any key; Return and Enter press it as
    // Space does; the menus keep their access keys.
    void keyboardFromTheStart()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        // Focus is only assigned once the window is active, hence waiting for activation rather
        // than exposure.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AniPushButton *winter = SeasonButton(form, 3);
        QCOMPARE(QApplication::focusWidget(), winter);
        // Column 3, row 40 is black on the focused button and the grey face colour on an unfocused
        // one; that pixel is the focus mark.
        const QPoint markPixel(3, 40);
        QCOMPARE(winter->grab().toImage().pixelColor(markPixel), QColor(Qt::black));
        QCOMPARE(SeasonButton(form, 2)->grab().toImage().pixelColor(markPixel), QColor(192, 192, 192));

        // What a press does is the season's test; here only that it comes.
        QObject::disconnect(winter, &AniPushButton::Press, &form, nullptr);
        QSignalSpy presses(winter, &AniPushButton::Press);
        // Pressed a person's pace apart: the switch drops a press within
        // its bounce time of the last.
        ManualClock clock;
        // The manual clock lets the test step past the bounce time without waiting; the guard
        // restores the scanner's clock even when a failed check returns early.
        Scanner::Get().SetClock(&clock);
        const auto restore = qScopeGuard([] { Scanner::Get().SetClock(nullptr); });
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            // Advancing a full BounceTime before each key keeps every press outside the filter's
            // window, so all three must be counted.
            clock.Advance(SwitchFilter::BounceTime);
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        QCOMPARE(presses.count(), 3);

        // The key goes to the window handle so Qt's own focus navigation handles Tab, as it would
        // for a real key.
        QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), SeasonButton(form, 2));
        QCOMPARE(SeasonButton(form, 2)->grab().toImage().pixelColor(markPixel), QColor(Qt::black));

        QMenu *file = Controls::Named<QMenu>(&form, QStringLiteral("mnufile"));
        QTest::keyClick(form.windowHandle(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        // Opening the File menu with Alt+F and closing it with Escape must not count as a button
        // press.
        QCOMPARE(presses.count(), 3);
    }

    void informationMessages()
    {
        QList<Platform::MessageBoxRequest> shown;
        // The answerer stands in for a real box: it records each request and answers OK at once,
        // so trigger() returns without blocking.
        Platform::SetMessageBoxAnswerer([&](const Platform::MessageBoxRequest &r) {
            shown.append(r);
            return Platform::vbOK;
        });
        PageStore keptPages;
        Form1 form(keptPages);
        Item(form, "mnuia")->trigger();
        Item(form, "mnuid")->trigger();
        // The answerer is removed before the checks, so a failing comparison cannot leave it
        // installed.
        Platform::SetMessageBoxAnswerer({});

        QCOMPARE(shown.size(), 2);
        // The text is split on CRLF pairs; the about text has four lines, the third being 31
        // dashes.
        const QStringList about = shown[0].text.split(QStringLiteral("\r\n"));
        QCOMPARE(about.size(), 4);
        QVERIFY(about[0].endsWith(QLatin1Char(' ')));
        QCOMPARE(about[1], QStringLiteral("Versione 2002.05 "));
        QCOMPARE(about[2], QString(31, QLatin1Char('-')));
        QVERIFY(about[3].contains(QLatin1Char('@')));
        QCOMPARE(shown[0].title, QStringLiteral("Informazioni"));
        QCOMPARE(shown[0].flags, 64);

        const QStringList idea = shown[1].text.split(QStringLiteral("\r\n"));
        QCOMPARE(idea.size(), 3);
        QCOMPARE(idea[0], QStringLiteral(" Ideazione del programma "));
        QCOMPARE(idea[1], QString(31, QLatin1Char('-')));
        QVERIFY(idea[2].contains(QStringLiteral(" e ")));
        // The idea text's last line ends without a line break.
        QVERIFY(!shown[1].text.endsWith(QLatin1Char('\n')));
        QCOMPARE(shown[1].title, QStringLiteral("Informazioni"));
        QCOMPARE(shown[1].flags, 64);
    }

    void loadCentresAndShows()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        // Load() shows the window itself; the test never calls show().
        QVERIFY(form.Load());
        QVERIFY(form.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The short wait lets the window system apply the move before frameGeometry is read.
        QTest::qWait(20);
        // The expected corner uses the same platform helper; its results are divided by 15 and
        // rounded to reach pixels, e.g. a left of 3000 gives x 200.
        const auto pos = Platform::CentredPosition(Platform::ScreenWidth(), Platform::WindowWidth(&form),
                                                   Platform::ScreenHeight(), Platform::WindowHeight(&form));
        QCOMPARE(form.frameGeometry().topLeft(),
                 QPoint(int(std::lround(pos.left / 15)), int(std::lround(pos.top / 15))));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs the slots in declaration order.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
