// SPDX-License-Identifier: GPL-3.0-or-later
// Accessible objects placed in the screen's pixels: described exactly as the
// toolkit and the program describe them, placed where the screen shows
// them, and found there by a point in pixels. Run at several scales.
#include "platform/desktop/AccessibleScreenPixels.h"
#include "support/OnScreen.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <memory>

// A control of the program's own kind, which the program describes itself.
class Swatch : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    int presses = 0;
};

namespace {

class AccessibleSwatch : public QAccessibleWidget {
public:
    explicit AccessibleSwatch(Swatch *swatch) : QAccessibleWidget(swatch, QAccessible::Button) {}
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            ++static_cast<Swatch *>(widget())->presses;
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *SwatchFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Swatch"))
        return new AccessibleSwatch(static_cast<Swatch *>(object));
    return nullptr;
}

// A main window with a menu, a push button, a label, a line of text and a
// frame holding two swatches that stick out of it, the upper in front of
// the top row of the lower, as the pencils lie in the palette.
struct Window {
    QMainWindow main;
    QPushButton *button;
    QFrame *frame;
    Swatch *swatch;
    Swatch *upper;
    QAction *item;

    explicit Window(QPoint at)
    {
        main.setWindowTitle(QStringLiteral("Brindolia"));
        QMenu *file = main.menuBar()->addMenu(QStringLiteral("&File"));
        item = file->addAction(QStringLiteral("&Esci"));
        auto *central = new QWidget;
        button = new QPushButton(QStringLiteral("Ricomincia"), central);
        button->setGeometry(20, 30, 65, 25);
        auto *label = new QLabel(QStringLiteral("Colore attuale"), central);
        label->setGeometry(100, 30, 90, 25);
        auto *line = new QLineEdit(QStringLiteral("disegno.png"), central);
        line->setGeometry(200, 30, 90, 25);
        frame = new QFrame(central);
        frame->setAccessibleName(QStringLiteral("Matite"));
        frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
        frame->setGeometry(7, 80, 250, 60);
        swatch = new Swatch(frame);
        swatch->setAccessibleName(QStringLiteral("Matita blu"));
        swatch->setGeometry(-3, 11, 33, 33);
        upper = new Swatch(frame);
        upper->setAccessibleName(QStringLiteral("Matita rossa"));
        upper->setGeometry(-3, -21, 33, 33);
        main.setCentralWidget(central);
        main.setGeometry(QRect(at, QSize(300, 200)));
        main.show();
    }
};

// Every object under `root`, depth first.
QList<QAccessibleInterface *> Tree(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> all{root};
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *child = root->child(i))
            all += Tree(child);
    return all;
}

// It and everything it lies in up to `window` take room on the screen: not
// the items of a menu that is closed.
bool Showing(QAccessibleInterface *iface, QAccessibleInterface *window)
{
    for (; iface && iface != window; iface = iface->parent())
        if (iface->rect().isEmpty())
            return false;
    return iface == window;
}

QString Actions(QAccessibleInterface *iface)
{
    QAccessibleActionInterface *actions = iface->actionInterface();
    if (!actions)
        return QStringLiteral("none");
    QStringList described;
    for (const QString &name : actions->actionNames())
        described << name + QLatin1Char('/') + actions->localizedActionName(name) + QLatin1Char('/')
                         + actions->keyBindingsForAction(name).join(QLatin1Char('+'));
    return described.join(QLatin1Char(','));
}

} // namespace

class TestAccessibleScreenPixels : public QObject {
    Q_OBJECT

    // Made before the wrapper is installed: the objects as they are
    // described without it.
    std::unique_ptr<Window> plain_;
    std::unique_ptr<Window> placed_;

private slots:
    void initTestCase()
    {
        QAccessible::installFactory(&SwatchFactory);
        plain_ = std::make_unique<Window>(QPoint(40, 30));
        QVERIFY(QTest::qWaitForWindowExposed(&plain_->main));
        Tree(QAccessible::queryAccessibleInterface(&plain_->main));
        QAccessible::installFactory(&AccessibleScreenPixels::Factory);
        placed_ = std::make_unique<Window>(QPoint(103, 61));
        QVERIFY(QTest::qWaitForWindowExposed(&placed_->main));
    }

    void cleanupTestCase()
    {
        placed_.reset();
        plain_.reset();
    }

    void describedAsBefore()
    {
        const QList<QAccessibleInterface *> plain = Tree(QAccessible::queryAccessibleInterface(&plain_->main));
        const QList<QAccessibleInterface *> placed = Tree(QAccessible::queryAccessibleInterface(&placed_->main));
        QCOMPARE(placed.size(), plain.size());
        for (qsizetype i = 0; i < plain.size(); ++i) {
            QAccessibleInterface *a = plain[i];
            QAccessibleInterface *b = placed[i];
            const QString where = a->text(QAccessible::Name) + QLatin1Char(' ') + QString::number(a->role());
            QVERIFY2(AccessibleScreenPixels::Unwrapped(a) == a, qPrintable(where));
            QVERIFY2(AccessibleScreenPixels::Unwrapped(b) != b, qPrintable(where));
            QCOMPARE(b->role(), a->role());
            for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                        QAccessible::Help, QAccessible::Accelerator})
                QCOMPARE(b->text(t), a->text(t));
            QAccessible::State sa = a->state();
            QAccessible::State sb = b->state();
            sa.focused = sb.focused = false;
            sa.active = sb.active = false;
            static_assert(sizeof sa == sizeof(quint64));
            QVERIFY2(std::memcmp(&sa, &sb, sizeof sa) == 0, qPrintable(where));
            QCOMPARE(Actions(b), Actions(a));
            QCOMPARE(b->childCount(), a->childCount());
            QCOMPARE(b->textInterface() != nullptr, a->textInterface() != nullptr);
            QCOMPARE(b->imageInterface() != nullptr, a->imageInterface() != nullptr);
            if (i > 0)
                QCOMPARE(b->parent()->indexOfChild(b), a->parent()->indexOfChild(a));
        }
    }

    void placedWhereTheScreenShowsThem()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&placed_->main);
        for (QAccessibleInterface *iface : Tree(window)) {
            if (!Showing(iface, window))
                continue;
            QRect units = AccessibleScreenPixels::Unwrapped(iface)->rect();
            // What shows of the swatches, within the frame.
            const QPoint frame = placed_->frame->mapToGlobal(QPoint(0, 0));
            if (iface->object() == placed_->swatch)
                units = QRect(frame + QPoint(0, 12), QSize(30, 32));
            else if (iface->object() == placed_->upper)
                units = QRect(frame, QSize(30, 12));
            QCOMPARE(iface->rect(), OnScreen(placed_->main, units));
            if (QAccessibleTextInterface *text = iface->textInterface()) {
                QAccessibleTextInterface *own = AccessibleScreenPixels::Unwrapped(iface)->textInterface();
                const QRect character = own->characterRect(2);
                QCOMPARE(text->characterRect(2), OnScreen(placed_->main, character));
                // The character at a unit's first pixel is the one at the unit.
                const QPoint centre = character.center();
                QCOMPARE(text->offsetAtPoint(OnScreen(placed_->main, QRect(centre, QSize(1, 1))).topLeft()),
                         own->offsetAtPoint(centre));
            }
        }
    }

    // Only a control that shows covers what lies behind it: a hidden one in
    // front of the lower swatch takes nothing from it, and once shown it
    // takes its rows.
    void hiddenControlInFrontCoversNothing()
    {
        const QPoint frame = placed_->frame->mapToGlobal(QPoint(0, 0));
        const QRect whole(frame + QPoint(0, 12), QSize(30, 32));
        auto *cover = new QWidget(placed_->frame);
        cover->setGeometry(0, 30, 40, 20); // over the swatch's lower rows
        cover->hide();
        QAccessibleInterface *swatch = QAccessible::queryAccessibleInterface(placed_->swatch);
        QCOMPARE(swatch->rect(), OnScreen(placed_->main, whole));
        cover->show();
        QCOMPARE(swatch->rect(), OnScreen(placed_->main, QRect(whole.topLeft(), QSize(30, 18))));
        delete cover;
        QCOMPARE(swatch->rect(), OnScreen(placed_->main, whole));
    }

    // A menu is a window of its own.
    void openMenuPlacedWhereItShows()
    {
        QMenu *menu = placed_->item->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu *>(placed_->item->associatedObjects().constFirst());
        QVERIFY(menu);
        menu->popup(placed_->main.mapToGlobal(QPoint(151, 57)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(menu)->child(0);
        QCOMPARE(item->object(), placed_->item);
        const QRect units(menu->mapToGlobal(menu->actionGeometry(placed_->item).topLeft()),
                          menu->actionGeometry(placed_->item).size());
        QCOMPARE(item->rect(), OnScreen(*menu, units));
        const QPoint inside = item->rect().bottomRight();
        QCOMPARE(QAccessible::queryAccessibleInterface(menu)->childAt(inside.x(), inside.y()), item);
        menu->hide();
    }

    // A point in pixels finds the object the screen shows there, as an
    // assistive technology asks from the window down.
    void foundAtAPointInPixels()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&placed_->main);
        for (QAccessibleInterface *iface : Tree(window)) {
            if (iface == window || !Showing(iface, window))
                continue;
            // The point inside the object furthest from where its units would put it.
            const QRect rect = iface->rect();
            const QPoint point = rect.bottomRight();
            QAccessibleInterface *found = window;
            for (QAccessibleInterface *next = window; next; next = next->childAt(point.x(), point.y()))
                found = next;
            QVERIFY2(found == iface,
                     qPrintable(iface->text(QAccessible::Name) + QStringLiteral(" found ")
                                + found->text(QAccessible::Name)));
        }
    }

    void actionsAct()
    {
        QSignalSpy clicked(placed_->button, &QPushButton::clicked);
        QAccessible::queryAccessibleInterface(placed_->button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(clicked.count(), 1);
        QAccessible::queryAccessibleInterface(placed_->swatch)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        QCOMPARE(placed_->swatch->presses, 1);
    }

    // One object, one accessible object for as long as it lives, and none
    // once it is gone: a menu's items too, which the toolkit makes itself.
    void oneWrapperPerObject()
    {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(placed_->main.menuBar());
        QAccessibleInterface *file = bar->child(0);
        QCOMPARE(QAccessible::queryAccessibleInterface(file->object()), file);
        QAccessibleInterface *menu = file->child(0);
        QVERIFY(menu);
        QCOMPARE(QAccessible::queryAccessibleInterface(menu->object()), menu);
        QAccessibleInterface *item = menu->child(0);
        QVERIFY(item);
        QCOMPARE(item->object(), placed_->item);
        QCOMPARE(QAccessible::queryAccessibleInterface(placed_->item), item);
        QCOMPARE(menu->child(0), item);

        auto *button = new QPushButton(QStringLiteral("Stampa"), placed_->main.centralWidget());
        QAccessibleInterface *wrapped = QAccessible::queryAccessibleInterface(button);
        QAccessibleInterface *own = AccessibleScreenPixels::Unwrapped(wrapped);
        QVERIFY(own != wrapped);
        const QAccessible::Id id = QAccessible::uniqueId(wrapped);
        const QAccessible::Id ownId = QAccessible::uniqueId(own);
        QCOMPARE(QAccessible::queryAccessibleInterface(button), wrapped);
        delete button;
        QCOMPARE(QAccessible::accessibleInterface(id), nullptr);
        QCOMPARE(QAccessible::accessibleInterface(ownId), nullptr);
    }
};

QTEST_MAIN(TestAccessibleScreenPixels)
#include "tst_accessiblescreenpixels.moc"
