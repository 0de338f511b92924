// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Checks how a numeric flag word becomes a QMessageBox's icon, buttons, default button and title:
// first through ConfigureMessageBox on a box the test owns, then through MsgBox, answered either
// by an injected answerer or by keys sent to the real modal dialog.
class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    void flagMapping_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");

        // Both yes/no rows expect exactly these two buttons and differ only in which one is the
        // default.
        const int yesNo = int(QMessageBox::Yes | QMessageBox::No);
        QTest::newRow("0 plain ok") << 0 << int(QMessageBox::NoIcon) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("48 exclamation") << 48 << int(QMessageBox::Warning) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("64 information") << 64 << int(QMessageBox::Information) << int(QMessageBox::Ok) << int(QMessageBox::Ok);
        QTest::newRow("4+32 yes default") << 36 << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes);
        // 292 is 36 plus 256, and the only change the rows expect from the extra 256 is that No,
        // not Yes, becomes the default button.
        QTest::newRow("292 exit question") << 292 << int(QMessageBox::Question) << yesNo << int(QMessageBox::No);
    }

    void flagMapping()
    {
        QFETCH(int, flags);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QMessageBox box;
        Platform::ConfigureMessageBox(box, QStringLiteral("testo"), flags, {});
        QCOMPARE(int(box.icon()), icon);
        QCOMPARE(int(box.standardButtons()), buttons);
        // Checked before standardButton() is asked, so a box with no default fails here rather
        // than in a comparison against a missing button.
        QVERIFY(box.defaultButton() != nullptr);
        QCOMPARE(int(box.standardButton(box.defaultButton())), defaultButton);
        QCOMPARE(box.text(), QStringLiteral("testo"));
        QCOMPARE(box.windowModality(), Qt::ApplicationModal);
    }

    void titleDefaultsToApplicationTitle()
    {
        QMessageBox untitled;
        Platform::ConfigureMessageBox(untitled, QStringLiteral("x"), 48, {});
        // With an empty title argument the box takes the application's title, expected here to be
        // Pintallo.
        QCOMPARE(untitled.windowTitle(), QStringLiteral("Pintallo"));
        QMessageBox titled;
        Platform::ConfigureMessageBox(titled, QStringLiteral("x"), 292, QStringLiteral("Uscita"));
        QCOMPARE(titled.windowTitle(), QStringLiteral("Uscita"));
    }

    void answererReceivesResolvedRequest()
    {
        QList<Platform::MessageBoxRequest> seen;
        // The answerer stands in for the dialog: MsgBox hands it the resolved request and returns
        // its answer, so no window appears.
        Platform::SetMessageBoxAnswerer([&](const Platform::MessageBoxRequest &r) {
            seen.append(r);
            return Platform::vbYes;
        });
        QCOMPARE(Platform::MsgBox(QStringLiteral("Domanda"), 292, QStringLiteral("Uscita")), int(Platform::vbYes));
        QCOMPARE(Platform::MsgBox(QStringLiteral("Avviso"), 48), int(Platform::vbYes));
        // Reset with an empty function so that the later real-dialog tests reach the actual box.
        Platform::SetMessageBoxAnswerer({});
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].title, QStringLiteral("Uscita"));
        QCOMPARE(seen[0].flags, 292);
        // The second call passes no title, so the request already carries the default one.
        QCOMPARE(seen[1].title, QStringLiteral("Pintallo"));
        QCOMPARE(seen[1].text, QStringLiteral("Avviso"));
    }

    // The real dialog: answer codes come from the button the person pressed,
    // and Escape on a yes/no question means No.
    void realDialogAnswers_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("enter on 292 picks default No") << 292 << int(Qt::Key_Return) << int(Platform::vbNo);
        QTest::newRow("escape on yes/no") << 36 << int(Qt::Key_Escape) << int(Platform::vbNo);
        QTest::newRow("enter on 36 picks Yes") << 36 << int(Qt::Key_Return) << int(Platform::vbYes);
        QTest::newRow("enter on ok box") << 48 << int(Qt::Key_Return) << int(Platform::vbOK);
    }

    void realDialogAnswers()
    {
        QFETCH(int, flags);
        QFETCH(int, key);
        QFETCH(int, answer);
        // The zero-delay timer fires once MsgBox's modal loop is running, so the box is the active
        // modal widget when the key arrives.
        QTimer::singleShot(0, [key] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box != nullptr);
            QTest::keyClick(box, Qt::Key(key));
        });
        // Return takes the default button, and Escape on a yes/no box gives No.
        QCOMPARE(Platform::MsgBox(QStringLiteral("Vuoi veramente uscire ?"), flags, QStringLiteral("Uscita")), answer);
    }
};

// QTEST_MAIN creates the QApplication that the widget boxes and activeModalWidget need.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
