// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanning/ClickBounce.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

// A click as a window server sends it, with its time stamps (0: none).
void Click(QWidget *widget, ulong down, ulong up)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.setTimestamp(down);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(up);
    QApplication::sendEvent(widget, &release);
}

} // namespace

class TestClickBounce : public QObject {
    Q_OBJECT

private slots:
    // A button that opens a window where it stands, as a season opens its
    // page: a second click within the bounce time of the first's release
    // reaches neither, not even with its release; past it, it is a click.
    // A click that did not open anything leaves the next alone.
    void secondClick_data()
    {
        QTest::addColumn<bool>("acts");
        QTest::addColumn<bool>("stamped");
        QTest::addColumn<int>("gapMs"); // from the first release to the second press
        QTest::addColumn<bool>("dropped");
        QTest::newRow("a bounce") << true << true << 20 << true;
        QTest::newRow("a double press") << true << true << 300 << true;
        QTest::newRow("just inside") << true << true << 499 << true;
        QTest::newRow("just outside") << true << true << 500 << false;
        QTest::newRow("a click that opened nothing") << false << true << 300 << false;
        QTest::newRow("at once, no time stamps") << true << false << 0 << true;
    }

    void secondClick()
    {
        QFETCH(bool, acts);
        QFETCH(bool, stamped);
        QFETCH(int, gapMs);
        QFETCH(bool, dropped);
        ClickBounce bounce;
        QWidget main;
        main.resize(200, 100);
        auto *season = new QPushButton(QStringLiteral("Estate"), &main);
        season->setGeometry(0, 0, 200, 100);
        QWidget page;
        page.resize(200, 100);
        auto *back = new QPushButton(QStringLiteral("Indietro"), &page);
        back->setGeometry(0, 0, 200, 100);
        int seasons = 0, backs = 0;
        connect(season, &QPushButton::clicked, this, [&] {
            ++seasons;
            page.show();
            if (acts)
                bounce.Acted();
        });
        connect(back, &QPushButton::clicked, this, [&] { ++backs; });
        main.show();

        const auto stamp = [stamped](ulong t) { return stamped ? 1000 + t : 0; };
        Click(season, stamp(0), stamp(80));
        QCOMPARE(seasons, 1);
        const ulong second = 80 + ulong(gapMs);
        Click(back, stamp(second), stamp(second + 80));
        QCOMPARE(backs, dropped ? 0 : 1);
        QVERIFY(!back->isDown());
        if (!stamped)
            return;
        // Later presses are clicks again.
        Click(back, stamp(second + 1000), stamp(second + 1080));
        QCOMPARE(backs, dropped ? 1 : 2);
        QCOMPARE(seasons, 1);
    }
};

QTEST_MAIN(TestClickBounce)
#include "tst_clickbounce.moc"
