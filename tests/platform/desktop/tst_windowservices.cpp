// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/Twips.h"
#include "platform/desktop/WindowServices.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

class TestWindowServices : public QObject {
    Q_OBJECT

private slots:
    void centredPosition_data()
    {
        QTest::addColumn<float>("screenW");
        QTest::addColumn<float>("windowW");
        QTest::addColumn<float>("screenH");
        QTest::addColumn<float>("windowH");
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");

        // 1024 x 768 screen, the main window's outer size with an odd twip
        // count: the half twip stays, nothing is rounded.
        QTest::newRow("main on 1024x768") << 15360.f << 11055.f << 11520.f << 8175.f << 2152.5f << 1672.5f;
        QTest::newRow("exact fit") << 11000.f << 11000.f << 8000.f << 8000.f << 0.f << 0.f;
        // A screen smaller than the window: the window hangs over the edges.
        QTest::newRow("screen too small") << 9600.f << 11055.f << 7200.f << 8175.f << -727.5f << -487.5f;
        QTest::newRow("full hd") << 28800.f << 11070.f << 16200.f << 8115.f << 8865.f << 4042.5f;
    }

    void centredPosition()
    {
        QFETCH(float, screenW);
        QFETCH(float, windowW);
        QFETCH(float, screenH);
        QFETCH(float, windowH);
        QFETCH(float, left);
        QFETCH(float, top);
        const Platform::WindowPosition pos = Platform::CentredPosition(screenW, windowW, screenH, windowH);
        QCOMPARE(pos.left, left);
        QCOMPARE(pos.top, top);
    }

    void screenSizeIsInTwips()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(Platform::ScreenWidth(), float(screen.width() * Platform::TwipsPerPixel));
        QCOMPARE(Platform::ScreenHeight(), float(screen.height() * Platform::TwipsPerPixel));
    }

    void centreWindowMovesOuterFrameAndKeepsSize()
    {
        QWidget window;
        window.resize(301, 200);
        Platform::CentreWindow(&window);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(window.size(), QSize(301, 200));
        // (W - 301) / 2 in pixels, rounded by the platform to the nearest pixel.
        const int expectedX = static_cast<int>(std::lround((screen.width() - 301) / 2.0));
        QCOMPARE(window.pos(), QPoint(expectedX, (screen.height() - 200) / 2));
        QCOMPARE(Platform::WindowWidth(&window), 301.f * 15);
    }

    void moveWindowAcceptsNegativePositions()
    {
        QWidget window;
        window.resize(100, 100);
        Platform::MoveWindow(&window, -727.5f, -487.5f);
        QCOMPARE(window.pos(), QPoint(-49, -33)); // -48.5 and -32.5 round away from zero
    }

    // Where the desktop places every window, centring asks for nothing: the
    // window stays where it was and waits for no frame to centre again.
    void centreWindowLeavesPlacementToDesktop()
    {
        Platform::SetCanPlaceWindowsForTest(false);
        const auto restore = qScopeGuard([] { Platform::SetCanPlaceWindowsForTest(std::nullopt); });
        QWidget window;
        window.resize(301, 200);
        window.move(7, 9);
        Platform::CentreWindow(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.pos(), QPoint(7, 9));
        QVERIFY(window.dynamicPropertyNames().isEmpty());
    }

    void keepOver_data()
    {
        QTest::addColumn<bool>("canPlace");
        QTest::addColumn<bool>("transient");
        QTest::newRow("program places its windows") << true << false;
        QTest::newRow("desktop places them") << false << true;
    }

    // A tool window kept over its owner is transient for it only where the
    // desktop places windows, and stays so once shown.
    void keepOver()
    {
        QFETCH(bool, canPlace);
        QFETCH(bool, transient);
        Platform::SetCanPlaceWindowsForTest(canPlace);
        const auto restore = qScopeGuard([] { Platform::SetCanPlaceWindowsForTest(std::nullopt); });
        QWidget owner;
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QWidget tool(nullptr, Qt::Tool);
        Platform::KeepOver(&tool, &owner);
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        QCOMPARE(tool.windowHandle()->transientParent(), transient ? owner.windowHandle() : nullptr);
        QCOMPARE(tool.parentWidget(), nullptr);
    }

    void endProgramUsesTestHandlerAndReturns()
    {
        int ended = 0;
        Platform::SetEndProgramHandler([&] { ++ended; });
        Platform::EndProgram();
        QCOMPARE(ended, 1);
        Platform::SetEndProgramHandler({});
    }

    void programFolderIsExecutableFolderWithoutSeparator()
    {
        const QString folder = Platform::ProgramFolder();
        QVERIFY(!folder.endsWith(QLatin1Char('/')));
        QVERIFY(QFileInfo(folder + QStringLiteral("/tst_windowservices")).isExecutable());
    }
};

QTEST_MAIN(TestWindowServices)
#include "tst_windowservices.moc"
