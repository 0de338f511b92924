// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/print/PrintService.h"
#include "support/SilentServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPrintService : public QObject {
    Q_OBJECT

private slots:
    // A page that could not be handed over before its deadline is not
    // printed at all.
    void deadline_data()
    {
        QTest::addColumn<int>("secondsLeft");
        QTest::addColumn<bool>("printed");
        QTest::newRow("passed") << -1 << false;
        QTest::newRow("ahead") << 60 << true;
    }

    void deadline()
    {
        QFETCH(int, secondsLeft);
        QFETCH(bool, printed);
        QTemporaryDir dir;
        QImage page(64, 48, QImage::Format_RGB32);
        page.fill(Qt::red);
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(secondsLeft);
        QCOMPARE(Platform::PrintImage(page, pdf, deadline), printed);
        QCOMPARE(QFile::exists(pdf), printed);
    }

    // A program that leaves through Qt's own shutdown while its page hangs
    // on a print server that never answers ends at once; the print system
    // would keep a program that waited for it for a minute or more.
    void endsWhileThePageHangs()
    {
        QTemporaryDir dir;
        const QString socketPath = dir.filePath(QStringLiteral("cups.sock"));
        SilentServer server(socketPath);
        QVERIFY(server.Listening());

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socketPath);
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(PRINT_PROBE), {});
        QVERIFY(probe.waitForReadyRead(10000));
        QCOMPARE(probe.readLine().trimmed(), QByteArray("queued"));
        QTRY_VERIFY_WITH_TIMEOUT(server.Contacted(), 10000);

        probe.write("quit\n");
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
    }
};

QTEST_MAIN(TestPrintService)
#include "tst_printservice.moc"
