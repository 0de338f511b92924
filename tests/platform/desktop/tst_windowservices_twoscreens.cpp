// SPDX-License-Identifier: GPL-3.0-or-later
// Centring on a desktop with two screens of different sizes, the primary one
// to the right of the other (two-screens.json).
#include "platform/desktop/Twips.h"
#include "platform/desktop/WindowServices.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

class TestWindowServicesTwoScreens : public QObject {
    Q_OBJECT

    static QScreen *Screen(const QString &name)
    {
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->name() == name)
                return screen;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("Primary"));
        QVERIFY(Screen(QStringLiteral("Second"))->size() != QGuiApplication::primaryScreen()->size());
    }

    // Wherever the window is, it lands in the middle of the primary screen:
    // size and origin both come from that screen.
    void centresOnThePrimaryScreen_data()
    {
        QTest::addColumn<QString>("startsOn");
        QTest::newRow("window on the primary screen") << QStringLiteral("Primary");
        QTest::newRow("window on the other screen") << QStringLiteral("Second");
    }

    void centresOnThePrimaryScreen()
    {
        QFETCH(QString, startsOn);
        QScreen *start = Screen(startsOn);
        QVERIFY(start != nullptr);
        QWidget window;
        window.setScreen(start);
        window.move(start->geometry().topLeft() + QPoint(10, 10));
        window.resize(301, 200);
        QCOMPARE(window.screen(), start);

        QCOMPARE(Platform::ScreenWidth(), 1024.f * Platform::TwipsPerPixel);
        QCOMPARE(Platform::ScreenHeight(), 768.f * Platform::TwipsPerPixel);
        Platform::CentreWindow(&window);
        // (1024 - 301) / 2 = 361.5 rounds to 362; (768 - 200) / 2 = 284.
        QCOMPARE(window.pos(), QPoint(1280 + 362, 284));
        QCOMPARE(window.size(), QSize(301, 200));
    }
};

QTEST_MAIN(TestWindowServicesTwoScreens)
#include "tst_windowservices_twoscreens.moc"
