// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InstanceGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Two real processes take the guard, as two copies of the program would.
class TestInstanceGuard : public QObject {
    Q_OBJECT

    QTemporaryDir runtime_;

    // Each probe gets XDG_RUNTIME_DIR set to this test's temporary folder, so every copy resolves
    // the same lock file there and never touches the user's real runtime folder; the QProcess is
    // parented to the test object and freed with it.
    QProcess *StartProbe()
    {
        auto *probe = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        probe->setProcessEnvironment(env);
        probe->start(QStringLiteral(INSTANCE_PROBE), {});
        return probe;
    }

    // Waits up to 10 s for the probe's first output line; "no answer" lets the QCOMPARE fail with
    // a readable value instead of blocking.
    static QString Answer(QProcess *probe)
    {
        if (!probe->waitForReadyRead(10000))
            return QStringLiteral("no answer");
        return QString::fromLatin1(probe->readLine()).trimmed();
    }

    static void Finish(QProcess *probe)
    {
        // Closes the probe's standard input before waiting up to 10 s for it to exit, giving it a
        // normal end rather than a kill.
        probe->closeWriteChannel();
        probe->waitForFinished(10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runtime_.isValid());
        // Owner-only access, as the XDG base directory rules require of a runtime folder.
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void secondCopyIsRefusedWhileFirstRuns()
    {
        QProcess *first = StartProbe();
        QCOMPARE(Answer(first), QStringLiteral("first"));
        QProcess *second = StartProbe();
        QCOMPARE(Answer(second), QStringLiteral("previous"));
        // The second copy ends before the first, so the first holds the guard for the whole check.
        Finish(second);
        Finish(first);
        // Once the first copy has ended normally, the next start is a first copy.
        QProcess *third = StartProbe();
        QCOMPARE(Answer(third), QStringLiteral("first"));
        Finish(third);
    }

    void staleLockOfKilledCopyDoesNotJam()
    {
        QProcess *killed = StartProbe();
        QCOMPARE(Answer(killed), QStringLiteral("first"));
        killed->kill(); // SIGKILL: the lock file stays behind
        killed->waitForFinished(10000);
        // Confirms a stale file really is left, so the next start is tested against it.
        QVERIFY(QFileInfo::exists(runtime_.path() + QStringLiteral("/brindolia.lock")));

        QProcess *next = StartProbe();
        QCOMPARE(Answer(next), QStringLiteral("first"));
        Finish(next);
    }

    void lockLivesInPrivateRuntimeFolder()
    {
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        QCOMPARE(Platform::DefaultInstanceLockPath(), runtime_.path() + QStringLiteral("/brindolia.lock"));
    }

    void guardInSameProcessObjects()
    {
        const QString path = runtime_.path() + QStringLiteral("/inproc.lock");
        Platform::InstanceGuard a(path);
        QVERIFY(!a.PreviousInstance());
        a.Release();
        // Release in the same process must let a later guard on the same path count as first.
        Platform::InstanceGuard b(path);
        QVERIFY(!b.PreviousInstance());
    }
};

QTEST_GUILESS_MAIN(TestInstanceGuard)
#include "tst_instanceguard.moc"
