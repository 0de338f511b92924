// SPDX-License-Identifier: GPL-3.0-or-later
// Each control's focus mark stands out as accessibility guidelines ask:
// between the control without and with the focus, the pixels that change
// by at least 3:1 cover at least a two-pixel outline of the part of the
// control that shows, wherever the control sits.
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "support/ColouringWindow.h"
#include "support/Contrast.h"
#include "support/Controls.h"
#include "support/Drawings.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace {

// Round the control, for whatever changes just outside it.
constexpr int Margin = 4;

} // namespace

class TestFocusMarks : public QObject {
    Q_OBJECT

    FakeWaveOutput sounds_;

private slots:
    void cleanup()
    {
        ColouringWindow::Close();
    }

    void markStandsOut_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        const char *const seasons[] = {"spring", "summer", "autumn", "winter"};
        for (int i = 0; i < 4; ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 button").arg(QLatin1String(seasons[i]))))
                << QStringLiteral("Form1") << QStringLiteral("AniPushButton1_%1").arg(i);
        QTest::newRow("back button") << QStringLiteral("Disegna") << QStringLiteral("AniPushButton1_0");
        QTest::newRow("Ricomincia") << QStringLiteral("Disegna") << QStringLiteral("Command2");
        QTest::newRow("print button") << QStringLiteral("Disegna") << QStringLiteral("Command1");
        for (int number : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15})
            QTest::newRow(qPrintable(QStringLiteral("pencil %1").arg(number)))
                << QStringLiteral("Disegna") << QStringLiteral("Image%1").arg(number);
        QTest::newRow("drawing") << QStringLiteral("Disegna") << QStringLiteral("Canvas");
    }

    void markStandsOut()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);

        PageStore keptPages;
        std::unique_ptr<Form1> form;
        QWidget *shownWindow = nullptr;
        if (window == QLatin1String("Form1")) {
            form = std::make_unique<Form1>(keptPages);
            form->show();
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            shownWindow = form.get();
        } else {
            shownWindow = ColouringWindow::Shown(Drawings::Season(2), true, 2);
            QVERIFY(shownWindow);
        }
        QWidget *target = Controls::Named(shownWindow, control);
        QVERIFY(target);

        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QVERIFY(!target->hasFocus());
        // The canvas shows between the bars (and in the window's last
        // column, which no bar reaches).
        const QRect shown = control == QLatin1String("Canvas") ? Canvas::VisibleRect
                                                               : Controls::ShownPart(target, shownWindow);
        const QRect area = shown.adjusted(-Margin, -Margin, Margin, Margin) & shownWindow->rect();
        const QImage before = shownWindow->grab(area).toImage();
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        const QImage after = shownWindow->grab(area).toImage();

        const int changed = Contrast::Changed(before, after, before.rect(), 3.0);
        const int needed = 2 * 2 * (shown.width() + shown.height());
        qInfo("%s %dx%d: %d pixels change by 3:1 or more, %d needed", QTest::currentDataTag(), shown.width(),
              shown.height(), changed, needed);
        QVERIFY2(changed >= needed, qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(needed)));
    }
};

QTEST_MAIN(TestFocusMarks)
#include "tst_focusmarks.moc"
