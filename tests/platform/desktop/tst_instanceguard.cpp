// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/InstanceGuard.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The guard's locks on regular files pass through this test's own flock,
// which can stand in for what a file system or a racing copy does at that
// moment; folders are always locked for real.
namespace FileLock {
using Real = int (*)(int fd, int operation);
std::function<int(int fd, int operation, Real real)> instead;
} // namespace FileLock

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto real = reinterpret_cast<FileLock::Real>(dlsym(RTLD_NEXT, "flock"));
    struct stat st {};
    if (FileLock::instead && fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        return FileLock::instead(fd, operation, real);
    return real(fd, operation);
}

namespace {

// Every entry under a folder, links not followed: path, kind, size, time.
QStringList Snapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QStringLiteral("%1 %2 %3 %4")
                       .arg(info.filePath())
                       .arg(info.isSymLink() ? QStringLiteral("link") : info.isDir() ? QStringLiteral("dir") : QStringLiteral("file"))
                       .arg(info.isSymLink() ? 0 : info.size())
                       .arg(info.isSymLink() ? 0 : info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

bool Exists(const QString &path)
{
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace

// Real processes take the guard, as copies of the program would.
class TestInstanceGuard : public QObject {
    Q_OBJECT

    std::vector<std::unique_ptr<QProcess>> probes_;
    LogCapture log_;

    static QProcessEnvironment Environment(const QString &runtime, const QString &tmp = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (runtime.isNull())
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        if (!tmp.isNull())
            env.insert(QStringLiteral("TMPDIR"), tmp);
        return env;
    }

    // The fallback folder for a temporary folder.
    static QString FallbackIn(const QString &tmp)
    {
        const QByteArray saved = qgetenv("TMPDIR");
        const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp));
        const QString place = Platform::InstanceGuardPlaces().last();
        if (wasSet)
            qputenv("TMPDIR", saved);
        else
            qunsetenv("TMPDIR");
        return QFileInfo(place).path();
    }

    // A copy answers within milliseconds; the waits allow for a machine
    // busy with other work, and run out well within the test's time limit,
    // so that a copy that never answers fails the test by its name.
    static constexpr int Patience = 3000;

    static QString Line(QProcess *probe)
    {
        if (!probe->canReadLine() && !probe->waitForReadyRead(Patience))
            return QStringLiteral("no answer");
        return QString::fromLatin1(probe->readLine()).trimmed();
    }

    // A copy started and ready to take the guard.
    QProcess *Ready(const QProcessEnvironment &env)
    {
        probes_.push_back(std::make_unique<QProcess>());
        QProcess *probe = probes_.back().get();
        probe->setProcessEnvironment(env);
        probe->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe->start(QStringLiteral(INSTANCE_PROBE), {});
        if (!probe->waitForStarted(Patience))
            return nullptr;
        const QString said = Line(probe);
        return said == QLatin1String("ready") ? probe : nullptr;
    }

    static void Go(QProcess *probe) { probe->write("go\n"); }
    static QString Answer(QProcess *probe) { return Line(probe); }

    // What a copy says when started alone.
    QString Start(const QProcessEnvironment &env, QProcess **probe = nullptr)
    {
        QProcess *p = Ready(env);
        if (p == nullptr)
            return QStringLiteral("did not start");
        if (probe != nullptr)
            *probe = p;
        Go(p);
        return Answer(p);
    }

    // Ends a copy normally; true when it ended well.
    static bool Finish(QProcess *probe)
    {
        probe->closeWriteChannel();
        return probe->waitForFinished(Patience) && probe->exitStatus() == QProcess::NormalExit && probe->exitCode() == 0;
    }

private slots:
    void initTestCase() { log_.Listen(); }

    void cleanup()
    {
        FileLock::instead = nullptr;
        bool ended = true;
        for (auto &probe : probes_) {
            if (probe->state() == QProcess::NotRunning)
                continue;
            probe->kill();
            ended = probe->waitForFinished(Patience) && ended;
        }
        probes_.clear();
        QVERIFY2(ended, "a copy outlived its killing");
    }

    void secondCopyRefusedWhileFirstRuns()
    {
        QTemporaryDir runtime;
        const QProcessEnvironment env = Environment(runtime.path());
        QProcess *first = nullptr;
        QCOMPARE(Start(env, &first), QStringLiteral("first"));
        QVERIFY(Exists(runtime.filePath(QStringLiteral("brindolia.lock"))));
        QProcess *second = nullptr;
        QCOMPARE(Start(env, &second), QStringLiteral("previous"));
        QVERIFY(Finish(second));
        // The refused copy took nothing away from the first.
        QCOMPARE(Start(env), QStringLiteral("previous"));
        QVERIFY(Finish(first));
        // A normal end leaves nothing behind, and the next start is a first copy.
        QVERIFY(!Exists(runtime.filePath(QStringLiteral("brindolia.lock"))));
        QCOMPARE(Start(env), QStringLiteral("first"));
    }

    void killedCopyDoesNotJam()
    {
        QTemporaryDir runtime;
        const QProcessEnvironment env = Environment(runtime.path());
        QProcess *killed = nullptr;
        QCOMPARE(Start(env, &killed), QStringLiteral("first"));
        killed->kill(); // SIGKILL: the file stays behind, the lock does not
        QVERIFY(killed->waitForFinished(Patience));
        QCOMPARE(killed->exitStatus(), QProcess::CrashExit);
        QVERIFY(Exists(runtime.filePath(QStringLiteral("brindolia.lock"))));
        QCOMPARE(Start(env), QStringLiteral("first"));
        QCOMPARE(Start(env), QStringLiteral("previous"));
    }

    // Whatever is found at the guard's place: the copy starts, the guard
    // still keeps a second copy out, nothing is written through a link,
    // and a normal end leaves the place empty, or the folder found there.
    void leftOver_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("stays");
        QTest::newRow("empty file") << "empty" << false;
        QTest::newRow("empty file an hour old") << "old" << false;
        QTest::newRow("random bytes") << "garbage" << false;
        QTest::newRow("another host's lock") << "foreign-host" << false;
        QTest::newRow("a dead process's lock") << "dead-process" << false;
        QTest::newRow("empty folder") << "folder" << true;
        QTest::newRow("folder with files") << "full-folder" << true;
        QTest::newRow("dangling link") << "dangling-link" << false;
        QTest::newRow("link to a file elsewhere") << "file-link" << false;
        QTest::newRow("link to a folder elsewhere") << "folder-link" << false;
        QTest::newRow("pipe") << "pipe" << false;
    }

    void leftOver()
    {
        QFETCH(QString, shape);
        QFETCH(bool, stays);
        QTemporaryDir runtime, elsewhere;
        const QString place = runtime.filePath(QStringLiteral("brindolia.lock"));
        const QByteArray placeName = QFile::encodeName(place);
        QVERIFY(WriteFile(elsewhere.filePath(QStringLiteral("drawing.txt")), "keep me"));
        QVERIFY(QDir(elsewhere.path()).mkdir(QStringLiteral("folder")));
        const QString host = QSysInfo::machineHostName();
        if (shape == QLatin1String("empty") || shape == QLatin1String("old")) {
            QVERIFY(WriteFile(place, {}));
            if (shape == QLatin1String("old")) {
                QFile file(place);
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
            }
        } else if (shape == QLatin1String("garbage")) {
            QByteArray bytes(300, '\0');
            QRandomGenerator generator(14);
            for (char &c : bytes)
                c = static_cast<char>(generator.bounded(256));
            QVERIFY(WriteFile(place, bytes));
        } else if (shape == QLatin1String("foreign-host")) {
            QVERIFY(WriteFile(place, "4242\nbrindolia\nelsewhere.example.org\n"));
        } else if (shape == QLatin1String("dead-process")) {
            QProcess gone;
            gone.start(QStringLiteral("true"), {});
            QVERIFY(gone.waitForFinished(Patience));
            QVERIFY(WriteFile(place, QByteArray::number(gone.processId()) + "\nbrindolia\n" + host.toUtf8() + '\n'));
        } else if (shape == QLatin1String("folder")) {
            QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("brindolia.lock")));
        } else if (shape == QLatin1String("full-folder")) {
            QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("brindolia.lock")));
            QVERIFY(WriteFile(place + QStringLiteral("/notes.txt"), "keep me too"));
        } else if (shape == QLatin1String("dangling-link")) {
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("missing")), place));
        } else if (shape == QLatin1String("file-link")) {
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("drawing.txt")), place));
        } else if (shape == QLatin1String("folder-link")) {
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("folder")), place));
        } else if (shape == QLatin1String("pipe")) {
            QCOMPARE(mkfifo(placeName.constData(), 0600), 0);
        }
        QVERIFY(Exists(place));
        const QStringList elsewhereBefore = Snapshot(elsewhere.path());
        const QStringList placeBefore = Snapshot(place);

        const QProcessEnvironment env = Environment(runtime.path());
        QProcess *first = nullptr, *second = nullptr;
        QCOMPARE(Start(env, &first), QStringLiteral("first"));
        QCOMPARE(Start(env, &second), QStringLiteral("previous"));
        QVERIFY(Finish(second));
        QVERIFY(Finish(first));

        QCOMPARE(Snapshot(elsewhere.path()), elsewhereBefore);
        QCOMPARE(Exists(place), stays);
        if (stays)
            QCOMPARE(Snapshot(place), placeBefore);
        QCOMPARE(Start(env), QStringLiteral("first"));
    }

    // Copies that take the guard at the same instant: exactly one is first.
    void copiesStartedTogether()
    {
        QTemporaryDir runtime;
        const QProcessEnvironment env = Environment(runtime.path());
        for (int round = 0; round < 10; ++round) {
            QProcess *a = Ready(env), *b = Ready(env);
            QVERIFY(a && b);
            Go(a);
            Go(b);
            const QStringList answers{Answer(a), Answer(b)};
            QCOMPARE(answers.count(QStringLiteral("first")), 1);
            QCOMPARE(answers.count(QStringLiteral("previous")), 1);
            QVERIFY(Finish(a));
            QVERIFY(Finish(b));
        }
    }

    // Copies take turns at the folder: an ending copy removes its file, and
    // a starting copy looks for one, only in its turn, so that none ever
    // locks a file that is on its way out while another copy makes anew.
    void copiesTakeTurns()
    {
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("brindolia.lock"));
        const QProcessEnvironment env = Environment(runtime.path());
        QProcess *ending = nullptr;
        QCOMPARE(Start(env, &ending), QStringLiteral("first"));

        const QByteArray folderName = QFile::encodeName(runtime.path());
        const int folder = open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0);

        // The ending copy keeps its file until its turn comes.
        QCOMPARE(flock(folder, LOCK_EX), 0);
        ending->write("end\n");
        QVERIFY(!ending->waitForFinished(500));
        QVERIFY(Exists(lock));
        QCOMPARE(flock(folder, LOCK_UN), 0);
        QVERIFY(ending->waitForFinished(Patience));
        QCOMPARE(ending->exitCode(), 0);
        QVERIFY(!Exists(lock));

        // The starting copy looks only in its turn.
        QProcess *next = Ready(env);
        QVERIFY(next);
        QCOMPARE(flock(folder, LOCK_EX), 0);
        Go(next);
        QVERIFY(!next->waitForReadyRead(500));
        QVERIFY(!Exists(lock));
        QCOMPARE(flock(folder, LOCK_UN), 0);
        close(folder);
        QCOMPARE(Answer(next), QStringLiteral("first"));
        QVERIFY(Exists(lock));
    }

    // Without a usable runtime folder the guard lives in a folder of the
    // user's own under the temporary folder; a named runtime folder that is
    // not there is not made. With no usable place at all the program still
    // starts.
    void noUsableRuntimeFolder_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("fallbackUsable");
        QTest::newRow("none named") << "none" << true;
        QTest::newRow("not there") << "missing" << true;
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("open to others") << "open" << true;
        QTest::newRow("a link to a private folder") << "link" << true;
        QTest::newRow("no usable place at all") << "none" << false;
    }

    void noUsableRuntimeFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, fallbackUsable);
        QTemporaryDir scratch, tmp;
        QString named = scratch.filePath(QStringLiteral("runtime"));
        if (runtime == QLatin1String("none")) {
            named = QString();
        } else if (runtime == QLatin1String("file")) {
            QVERIFY(WriteFile(named, {}));
        } else if (runtime == QLatin1String("open")) {
            QVERIFY(QDir().mkdir(named));
            QVERIFY(QFile::setPermissions(named, QFileDevice::Permissions(0x7777)));
        } else if (runtime == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(scratch.filePath(QStringLiteral("private"))));
            QVERIFY(QFile::link(scratch.filePath(QStringLiteral("private")), named));
        }
        const QString fallback = FallbackIn(tmp.path());
        if (!fallbackUsable) {
            // A folder open to everyone stands where the fallback would be.
            QVERIFY(QDir().mkdir(fallback));
            QVERIFY(QFile::setPermissions(fallback, QFileDevice::Permissions(0x7777)));
        }
        const QString lock = fallback + QStringLiteral("/brindolia.lock");

        const QProcessEnvironment env = Environment(named, tmp.path());
        QProcess *first = nullptr, *second = nullptr;
        QCOMPARE(Start(env, &first), QStringLiteral("first"));
        QCOMPARE(Start(env, &second), fallbackUsable ? QStringLiteral("previous") : QStringLiteral("first"));
        QCOMPARE(Exists(lock), fallbackUsable);
        if (fallbackUsable)
            QCOMPARE(QFileInfo(fallback).permissions() & 0x0777, QFileDevice::Permissions(0x0700));
        if (runtime == QLatin1String("missing"))
            QVERIFY(!Exists(named));
        QVERIFY(Finish(second));
        QVERIFY(Finish(first));
        QVERIFY(!Exists(lock));
    }

    void placesStartWithTheRuntimeFolder()
    {
        QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCOMPARE(Platform::InstanceGuardPlaces().first(), runtime.filePath(QStringLiteral("brindolia.lock")));
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(Platform::InstanceGuardPlaces().first().startsWith(QDir::tempPath() + QStringLiteral("/runtime-")));
    }

    // Only a folder of this user's that no one else may write to holds the
    // guard: another could remove or replace the lock under it. Nothing is
    // made in a folder refused.
    void privateFolderOnly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("usable");
        QTest::newRow("the user's alone") << 0700 << false << true;
        QTest::newRow("readable by all") << 0755 << false << true;
        QTest::newRow("writable by the group") << 0770 << false << false;
        QTest::newRow("writable by the group, not readable") << 0730 << false << false;
        QTest::newRow("writable by others") << 0703 << false << false;
        QTest::newRow("writable by all") << 0777 << false << false;
        QTest::newRow("writable by all, sticky") << 01777 << false << false;
        QTest::newRow("another user's") << 0700 << true << false;
    }

    void privateFolderOnly()
    {
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, usable);
        QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("runtime"));
        const QByteArray folderName = QFile::encodeName(folder);
        QCOMPARE(mkdir(folderName.constData(), 0700), 0);
        if (otherOwner && (geteuid() != 0 || chown(folderName.constData(), 65534, 65534) != 0))
            QSKIP("only root can give a folder to another user");
        QCOMPARE(chmod(folderName.constData(), static_cast<mode_t>(mode)), 0);
        {
            Platform::InstanceGuard guard(folder + QStringLiteral("/brindolia.lock"));
            QCOMPARE(guard.Usable(), usable);
            QVERIFY(!guard.PreviousInstance());
            QCOMPARE(Exists(folder + QStringLiteral("/brindolia.lock")), usable);
        }
        QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    // A lock the file system refuses says nothing of another copy: the
    // guard is not usable there, and no copy is turned away because of it.
    void lockRefused_data()
    {
        QTest::addColumn<int>("error");
        QTest::newRow("no locks to be had") << ENOLCK;
        QTest::newRow("interrupted") << EINTR;
        QTest::newRow("not supported") << EINVAL;
        QTest::newRow("out of memory") << ENOMEM;
    }

    void lockRefused()
    {
        QFETCH(int, error);
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("brindolia.lock"));
        FileLock::instead = [error](int, int, FileLock::Real) {
            errno = error;
            return -1;
        };
        Platform::InstanceGuard guard(path);
        QVERIFY(!guard.PreviousInstance());
        QVERIFY(!guard.Usable());
        FileLock::instead = nullptr;
        Platform::InstanceGuard next(path);
        QVERIFY(next.Usable());
        QVERIFY(!next.PreviousInstance());
    }

    // The file is removed or replaced between its opening and its locking,
    // as a copy that ends without waiting for its turn at the folder would:
    // the guard holds the file that is at its place, never one gone from it,
    // so the next copy still finds it held.
    void lockedFileGoneFromItsPlace_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("removed") << false;
        QTest::newRow("replaced by another file") << true;
    }

    void lockedFileGoneFromItsPlace()
    {
        QFETCH(bool, replaced);
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("brindolia.lock"));
        const QByteArray name = QFile::encodeName(path);
        const QString other = runtime.filePath(QStringLiteral("other"));
        QVERIFY(WriteFile(other, {}));
        bool once = false;
        FileLock::instead = [&](int fd, int operation, FileLock::Real real) {
            if (!once) {
                once = true;
                if (replaced ? rename(QFile::encodeName(other).constData(), name.constData()) != 0
                             : unlink(name.constData()) != 0)
                    return -1;
            }
            return real(fd, operation);
        };
        Platform::InstanceGuard first(path);
        QVERIFY(once);
        FileLock::instead = nullptr;
        QVERIFY(first.Usable());
        QVERIFY(!first.PreviousInstance());
        Platform::InstanceGuard second(path);
        QVERIFY(second.PreviousInstance());
        first.Release();
        QVERIFY(!Exists(path));
    }

    // A guard not taken says why in one line; one held by another copy is
    // no fault and says nothing.
    void linesSayWhy_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("line"); // * stands for any text; empty for none
        QTest::newRow("another copy holds it") << "held" << QString();
        QTest::newRow("the file keeps being replaced") << "replaced"
            << "brindolia.lock: the lock \"*/brindolia.lock\" kept changing while it was taken, not used";
        QTest::newRow("the file system refuses locks") << "refused"
            << "brindolia.lock: the lock \"*/brindolia.lock\" cannot be locked: "
                   + QString::fromLocal8Bit(std::strerror(ENOLCK));
    }

    void linesSayWhy()
    {
        QFETCH(QString, shape);
        QFETCH(QString, line);
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("brindolia.lock"));
        std::unique_ptr<Platform::InstanceGuard> other;
        if (shape == QLatin1String("held")) {
            other = std::make_unique<Platform::InstanceGuard>(path);
            QVERIFY(other->Usable() && !other->PreviousInstance());
        } else if (shape == QLatin1String("replaced")) {
            // Every lock taken is on a file that another has just replaced.
            FileLock::instead = [&](int fd, int operation, FileLock::Real real) {
                const QString next = runtime.filePath(QStringLiteral("next"));
                if (!WriteFile(next, {}) || !QFile::remove(path) || !QFile::rename(next, path))
                    return -1;
                return real(fd, operation);
            };
        } else {
            FileLock::instead = [](int, int, FileLock::Real) {
                errno = ENOLCK;
                return -1;
            };
        }
        LogCapture::TurnOn();
        log_.Clear();
        {
            Platform::InstanceGuard guard(path);
            QCOMPARE(guard.PreviousInstance(), shape == QLatin1String("held"));
            QCOMPARE(guard.Usable(), shape == QLatin1String("held"));
        }
        FileLock::instead = nullptr;
        const QStringList lines = log_.Program();
        QLoggingCategory::setFilterRules(QString());
        if (line.isEmpty())
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
        else
            QVERIFY2(lines.size() == 1 && LogCapture::Reads(lines.first(), line),
                     qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void guardsInOneProcess()
    {
        QTemporaryDir runtime;
        const QString path = runtime.filePath(QStringLiteral("inproc.lock"));
        Platform::InstanceGuard a(path);
        QVERIFY(a.Usable());
        QVERIFY(!a.PreviousInstance());
        {
            Platform::InstanceGuard b(path);
            QVERIFY(b.PreviousInstance());
        }
        a.Release();
        QVERIFY(!Exists(path));
        Platform::InstanceGuard c(path);
        QVERIFY(!c.PreviousInstance());
    }
};

QTEST_GUILESS_MAIN(TestInstanceGuard)
#include "tst_instanceguard.moc"
