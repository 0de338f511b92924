// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeMidiCommandLayer.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Form1.h"
#include "page/PageStore.h"
#include "audio/SoundsModule.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/WindowServices.h"

#include <QAction>
#include <QTest>

// Each row closes Form1 once, by menu or by close box, answers the exit question from the table
// and checks sounds, music and the end hook.
class TestForm1Exit : public QObject {
    Q_OBJECT

private slots:
    // Both hooks are cleared after every row, so no lambda that captures a finished row's locals
    // stays installed.
    void cleanup()
    {
        Platform::SetMessageBoxAnswerer({});
        Platform::SetEndProgramHandler({});
    }

    void exitQuestion_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<int>("answer");
        QTest::newRow("menu, yes") << true << int(Platform::vbYes);
        QTest::newRow("menu, no") << true << int(Platform::vbNo);
        QTest::newRow("close box, yes") << false << int(Platform::vbYes);
        QTest::newRow("close box, no") << false << int(Platform::vbNo);
        // An answer of 0 stands for a box shut without a choice; only vbYes may end the program.
        QTest::newRow("close box, dismissed") << false << 0;
    }

    void exitQuestion()
    {
        QFETCH(bool, fromMenu);
        QFETCH(int, answer);

        FakeWaveOutput sounds;
        FakeMidiCommandLayer music;
        QList<Platform::MessageBoxRequest> questions;
        int soundsAtQuestion = -1;
        Platform::SetMessageBoxAnswerer([&](const Platform::MessageBoxRequest &r) {
            questions.append(r);
            // The count of sounds already started when the question comes shows whether the exit
            // sound began before it.
            soundsAtQuestion = static_cast<int>(sounds.names.size());
            return answer;
        });
        int ends = 0;
        QByteArrayList musicAtEnd;
        Platform::SetEndProgramHandler([&] {
            ++ends;
            // The music commands are copied at the moment the end hook runs, so their order
            // relative to the end can be checked.
            musicAtEnd = music.Trimmed();
        });

        PageStore keptPages;

        Form1 form(keptPages);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool closed = false;
        if (fromMenu)
            form.findChild<QAction *>(QStringLiteral("mnufilea"))->trigger();
        else
            closed = form.close();

        QCOMPARE(sounds.names, QByteArrayList{"suoni\\esci.wav"});
        QCOMPARE(sounds.flagsSeen, QList<unsigned>{1});
        QCOMPARE(soundsAtQuestion, 1); // the sound starts before the question
        QCOMPARE(questions.size(), 1); // never asked a second time
        QCOMPARE(questions[0].text, fromMenu ? QStringLiteral("Vuoi veramente uscire ?")
                                             : QStringLiteral("Vuoi davvero uscire ?"));
        QCOMPARE(questions[0].flags, 292);
        QCOMPARE(questions[0].title, QStringLiteral("Uscita"));

        if (answer == Platform::vbYes) {
            QCOMPARE(ends, 1);
            // The music is stopped and closed before the end.
            QCOMPARE(musicAtEnd, (QByteArrayList{"stop PlayMidi", "close PlayMidi"}));
        } else {
            QCOMPARE(ends, 0);
            // Without a Yes, the music gets no command at all and the window stays open.
            QCOMPARE(music.commands, QByteArrayList());
            QVERIFY(!closed);
            QVERIFY(form.isVisible());
        }
    }
};

QTEST_MAIN(TestForm1Exit)
#include "tst_form1exit.moc"
