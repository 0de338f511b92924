// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology reads of the windows once the program has
// installed its descriptions: each object placed in the screen's pixels
// at any display scale, and described as the program describes it.
#include "app/Application.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "platform/desktop/AccessibleScreenPixels.h"
#include "platform/desktop/Announcer.h"
#include "scanning/HighlightOverlay.h"
#include "support/OnScreen.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

class TestAccessiblePlaces : public QObject {
    Q_OBJECT

    FakeWaveOutput sounds_;

private slots:
    void initTestCase()
    {
        Application::InstallAccessibility();
    }

    void cleanup()
    {
        ColouringWindow::Close();
    }

    void placedInPixels_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::newRow("drawing") << QStringLiteral("Canvas") << int(QAccessible::Canvas);
        QTest::newRow("pencil") << QStringLiteral("Image5") << int(QAccessible::Button);
        QTest::newRow("back button") << QStringLiteral("AniPushButton1_0") << int(QAccessible::Button);
        QTest::newRow("Ricomincia") << QStringLiteral("Command2") << int(QAccessible::Button);
        QTest::newRow("print button") << QStringLiteral("Command1") << int(QAccessible::Button);
        QTest::newRow("palette") << QStringLiteral("Frame1") << int(QAccessible::Grouping);
        QTest::newRow("window") << QStringLiteral("Disegna") << int(QAccessible::Window);
    }

    // Where each shows: the drawing between the bars, a pencil without the
    // row the pencil above covers or the end the palette's frame cuts off,
    // the palette within the window.
    void placedInPixels()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        Disegna *window = ColouringWindow::Shown();
        QVERIFY(window);
        QWidget *widget = control == window->objectName() ? window : Controls::Named(window, control);
        QVERIFY(widget);
        const QRect units = widget == window                      ? window->rect()
                            : widget == ColouringWindow::CanvasOf(window) ? Canvas::VisibleRect
                                                                          : Controls::ShownPart(widget, window);

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface);
        QVERIFY(AccessibleScreenPixels::Unwrapped(iface) != iface);
        QCOMPARE(int(iface->role()), role);
        const QRect expected = OnScreen(*window, units.translated(window->mapToGlobal(QPoint(0, 0))));
        QCOMPARE(iface->rect(), expected);
        // Found there from the window down, as a magnifier or a switch
        // device's pointer asks: at its corner, where a pencil lies in
        // front of the row the next one reaches under it.
        if (widget == window)
            return;
        const QPoint point = expected.bottomRight();
        QAccessibleInterface *found = QAccessible::queryAccessibleInterface(window);
        for (QAccessibleInterface *next = found; next; next = next->childAt(point.x(), point.y()))
            found = next;
        QCOMPARE(found, iface);
    }

    // Every description the program makes is placed in pixels: the wrapper
    // is installed after every other factory, once, whatever the order in
    // which the objects are made (the overlay and the announcer come later
    // than the window).
    void everyDescriptionIsPlaced()
    {
        const auto factories = Application::AccessibleFactories();
        QVERIFY(!factories.empty());
        QVERIFY(factories.back() == &AccessibleScreenPixels::Factory);
        for (size_t i = 0; i < factories.size(); ++i)
            for (size_t j = i + 1; j < factories.size(); ++j)
                QVERIFY(factories[i] != factories[j]);
        Application::InstallAccessibility(); // again: nothing more installed

        Disegna *window = ColouringWindow::Shown();
        QVERIFY(window);
        HighlightOverlay *overlay = HighlightOverlay::Of(window);
        auto *announcer = window->findChild<Announcer *>();
        QVERIFY(announcer);
        QWidget *notice = announcer->findChild<QWidget *>();
        QVERIFY(notice);
        const struct {
            QObject *object;
            QAccessible::Role role;
        } objects[] = {
            {window, QAccessible::Window},
            {ColouringWindow::CanvasOf(window), QAccessible::Canvas},
            {ColouringWindow::Pencil(window, 10), QAccessible::Button},
            {ColouringWindow::Indicator(window), QAccessible::Graphic},
            {announcer, QAccessible::StatusBar},
            {notice, QAccessible::Notification},
            {overlay, QAccessible::Client},
        };
        for (const auto &o : objects) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(o.object);
            QVERIFY2(iface, o.object->metaObject()->className());
            QAccessibleInterface *inner = AccessibleScreenPixels::Unwrapped(iface);
            QVERIFY2(inner != iface, o.object->metaObject()->className());
            // Wrapped once, not a wrapper of a wrapper.
            QCOMPARE(AccessibleScreenPixels::Unwrapped(inner), inner);
            if (o.object != overlay)
                QCOMPARE(int(iface->role()), int(o.role));
        }
        // The overlay is nothing to see.
        QVERIFY(QAccessible::queryAccessibleInterface(overlay)->state().invisible);
    }

    // The main window's menus stay menus, whose items a screen reader can
    // reach once one opens.
    void menusStayMenus()
    {
        PageStore keptPages;
        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(form.menuBar());
        QVERIFY(bar);
        QAccessibleInterface *file = bar->child(0);
        QCOMPARE(file->role(), QAccessible::MenuItem);
        QAccessibleInterface *menu = file->child(0);
        QVERIFY(menu);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        QCOMPARE(menu->child(0)->text(QAccessible::Name), QStringLiteral("Esci"));
    }

    // Pencils name no keys: a screen reader would read "Invio" after each.
    void pencilsPressWithoutNamingKeys()
    {
        Disegna *window = ColouringWindow::Shown();
        QVERIFY(window);
        QAccessibleActionInterface *actions =
            QAccessible::queryAccessibleInterface(ColouringWindow::Pencil(window, 5))->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(actions->keyBindingsForAction(QAccessibleActionInterface::pressAction()).isEmpty());
    }
};

QTEST_MAIN(TestAccessiblePlaces)
#include "tst_accessibleplaces.moc"
