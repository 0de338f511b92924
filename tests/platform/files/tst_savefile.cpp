// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/SaveFile.h"
#include "support/FolderListing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Platform::SaveFailure)

namespace {

using Platform::SaveFailure;

const QByteArray Old("the picture saved before");

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

constexpr uid_t Nobody = 65534;
constexpr int Unprivileged = 126; // the copy could not become an ordinary user

// Mounts of this test's own, unseen by anything else: root only.
bool PrivateMounts()
{
    static const bool done = geteuid() == 0 && unshare(CLONE_NEWNS) == 0
                             && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
}

// The folder, as it is, made read-only: by its mode for an ordinary user,
// by a read-only mount for root, whom modes do not stop.
bool MakeReadOnly(const QString &dir)
{
    const QByteArray path = QFile::encodeName(dir);
    if (geteuid() != 0)
        return QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    return PrivateMounts() && mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0
           && mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

// The folder on a small disk of its own, filled up after `keep` was put in
// it: root only.
bool MakeFull(const QString &dir, const QString &keep)
{
    const QByteArray path = QFile::encodeName(dir);
    if (!PrivateMounts() || mount("tmpfs", path.constData(), "tmpfs", 0, "size=256k") != 0)
        return false;
    if (!Write(keep, Old))
        return false;
    const int fd = open(QFile::encodeName(dir + QStringLiteral("/.full")).constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(4096, 'x');
    while (fd >= 0 && write(fd, block.constData(), block.size()) > 0) {
    }
    return fd >= 0 && close(fd) == 0;
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private slots:
    // Written whole, in place of a file of that name; nothing else is left
    // in the folder.
    void writes_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("a new file") << false;
        QTest::newRow("in place of a file") << true;
    }

    void writes()
    {
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Estate.png"));
        if (existing)
            QVERIFY(Write(path, Old));
        const QByteArray data(300000, 'p');
        QCOMPARE(Platform::SaveFile(path, data), SaveFailure::None);
        QCOMPARE(Contents(path), data);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("Estate.png")});
    }

    // A save that cannot be made says why, and leaves the folder as it was:
    // a file of that name as it was, and nothing new beside it.
    void failsAndSaysWhy_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<SaveFailure>("failure");
        QTest::newRow("no such folder") << "missing" << SaveFailure::NoFolder;
        QTest::newRow("a folder of that name") << "folder" << SaveFailure::IsFolder;
        QTest::newRow("a read-only folder") << "read-only" << SaveFailure::FolderReadOnly;
        QTest::newRow("a read-only folder, a file of that name") << "read-only existing" << SaveFailure::FolderReadOnly;
        QTest::newRow("a file that may not be replaced") << "locked file" << SaveFailure::FileReadOnly;
        QTest::newRow("a full disk, a file of that name") << "full" << SaveFailure::DiskFull;
        QTest::newRow("a full disk, a new name") << "full new" << SaveFailure::DiskFull;
    }

    void failsAndSaysWhy()
    {
        QFETCH(QString, setting);
        QFETCH(SaveFailure, failure);
        QTemporaryDir scratch;
        const QString dir = scratch.filePath(QStringLiteral("Immagini"));
        QVERIFY(QDir().mkdir(dir));
        QString path = dir + QStringLiteral("/Autunno.png");
        if (setting == QLatin1String("missing")) {
            path = dir + QStringLiteral("/altrove/Autunno.png");
        } else if (setting == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
            QVERIFY(Write(path + QStringLiteral("/dentro.png"), Old));
        } else if (setting.startsWith(QLatin1String("read-only"))) {
            if (setting.endsWith(QLatin1String("existing")))
                QVERIFY(Write(path, Old));
            if (!MakeReadOnly(dir))
                QSKIP("no read-only folder can be made here");
        } else if (setting == QLatin1String("locked file")) {
            if (geteuid() == 0)
                QSKIP("root may replace any file in a folder it may write");
            QVERIFY(Write(path, Old));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        } else if (setting.startsWith(QLatin1String("full"))) {
            if (!MakeFull(dir, path))
                QSKIP("a small disk of its own needs root and a mount namespace");
            if (setting.endsWith(QLatin1String("new")))
                QVERIFY(QFile::remove(path));
        }
        const QStringList before = FolderListing(scratch.path());
        const QByteArray old = Contents(path);

        QCOMPARE(Platform::SaveFile(path, QByteArray(100000, 'p')), failure);
        QCOMPARE(FolderListing(scratch.path()), before);
        QCOMPARE(Contents(path), old);

        // So that the scratch folder can go.
        if (geteuid() == 0) {
            umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
        } else if (setting.startsWith(QLatin1String("read-only")) || setting == QLatin1String("locked file")) {
            QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    // Modes do not stop root, so as root the read-only rows above run on a
    // read-only mount, and a folder or a file made read-only by its mode is
    // never met: the same rows run again in a copy of this test that has
    // become an ordinary user.
    void failsAndSaysWhyAsAnOrdinaryUser()
    {
        if (geteuid() != 0)
            QSKIP("an ordinary user already ran the rows by their modes");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // root's, closed to others
        env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(QStringLiteral("/"));
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(Unprivileged);
        });
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("failsAndSaysWhy")});
        if (!child.waitForStarted(10000))
            QSKIP(qPrintable(QStringLiteral("an ordinary user cannot start this test here: %1")
                                 .arg(child.errorString())));
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() != Unprivileged,
                 "the copy did not become an ordinary user");
        QVERIFY2(child.exitCode() == 0, qPrintable(output));
        for (const char *row : {"a read-only folder", "a read-only folder, a file of that name",
                                "a file that may not be replaced"})
            QVERIFY2(output.contains(
                         QStringLiteral("PASS   : TestSaveFile::failsAndSaysWhy(%1)").arg(QLatin1String(row))),
                     qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
