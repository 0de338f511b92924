// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/RegularFile.h"
#include "platform/files/ShortPath.h"
#include "support/Fifo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Platform::RegularFile;
using Refusal = RegularFile::Refusal;

Q_DECLARE_METATYPE(RegularFile::Refusal)

// The file check's opens pass through this test's own open, which can put
// something else at the path between the check and the open, as another
// process could, or refuse it as the system does a file this user may not
// read (which root, running the tests, is never refused).
namespace FileOpen {
QByteArray path;               // the file whose opening is waited for
std::function<void()> before;  // done once, just before it is opened
int refusal = 0;               // when not 0, its opening fails with this error
} // namespace FileOpen

extern "C" int open(const char *path, int flags, ...)
{
    static const auto real = reinterpret_cast<int (*)(const char *, int, ...)>(dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (FileOpen::before && FileOpen::path == path) {
        // Once: whatever it does may open that file itself.
        const auto before = std::exchange(FileOpen::before, nullptr);
        before();
    }
    if (FileOpen::refusal != 0 && FileOpen::path == path) {
        errno = FileOpen::refusal;
        return -1;
    }
    return real(path, flags, mode);
}

namespace {

constexpr std::int64_t Cap = 4096;

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

bool SameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat sa {}, sb {};
    return stat(a.constData(), &sa) == 0 && stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    int socket_ = -1;

    QString Path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        Write(Path("small"), Pattern(100));
        Write(Path("empty"), QByteArray());
        Write(Path("at the cap"), Pattern(Cap));
        Write(Path("over the cap"), Pattern(Cap + 1));
        // A file far larger than the cap that takes no room on the disk.
        QFile huge(Path("huge"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(std::int64_t{1} << 32));
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
        QVERIFY(Fifo::Make(Path("fifo")));
        QVERIFY(QFile::link(Path("fifo"), Path("link to fifo")));
        QVERIFY(QFile::link(Path("small"), Path("link to small")));
        QVERIFY(QFile::link(Path("nothing"), Path("dangling link")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path("link to device")));
        QVERIFY(QFile::link(Path("loop"), Path("loop back")));
        QVERIFY(QFile::link(Path("loop back"), Path("loop")));
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socket_ >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray socketPath = QFile::encodeName(Path("socket"));
        QVERIFY(static_cast<size_t>(socketPath.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
        QCOMPARE(bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    }

    void cleanupTestCase()
    {
        if (socket_ >= 0)
            close(socket_);
    }

    void opensRegularFilesOnly_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<RegularFile::Refusal>("refusal");
        QTest::addColumn<QString>("why"); // words of the reason given
        QTest::addColumn<qsizetype>("size"); // read back when open

        QTest::newRow("a small file") << Path("small") << Refusal::None << QString() << qsizetype{100};
        QTest::newRow("an empty file") << Path("empty") << Refusal::None << QString() << qsizetype{0};
        QTest::newRow("exactly the cap") << Path("at the cap") << Refusal::None << QString() << qsizetype{Cap};
        QTest::newRow("a link to a file") << Path("link to small") << Refusal::None << QString() << qsizetype{100};
        QTest::newRow("one byte over the cap") << Path("over the cap") << Refusal::TooLarge
                                               << QStringLiteral("4097 bytes, more than the 4096 bytes allowed")
                                               << qsizetype{0};
        QTest::newRow("far over the cap") << Path("huge") << Refusal::TooLarge
                                          << QStringLiteral("4096 MiB, more than the 4096 bytes allowed")
                                          << qsizetype{0};
        QTest::newRow("missing") << Path("nothing") << Refusal::Unreadable
                                 << QString::fromLocal8Bit(std::strerror(ENOENT)) << qsizetype{0};
        QTest::newRow("a dangling link") << Path("dangling link") << Refusal::Unreadable
                                         << QString::fromLocal8Bit(std::strerror(ENOENT)) << qsizetype{0};
        QTest::newRow("no name") << QString() << Refusal::Unreadable << QStringLiteral("no file named")
                                 << qsizetype{0};
        QTest::newRow("a folder") << Path("folder") << Refusal::NotRegular
                                  << QStringLiteral("a folder, not a regular file") << qsizetype{0};
        QTest::newRow("a FIFO") << Path("fifo") << Refusal::NotRegular
                                << QStringLiteral("a FIFO, not a regular file") << qsizetype{0};
        QTest::newRow("a link to a FIFO") << Path("link to fifo") << Refusal::NotRegular
                                          << QStringLiteral("leads to \"%1\", a FIFO, not a regular file")
                                                 .arg(QFileInfo(Path("fifo")).canonicalFilePath())
                                          << qsizetype{0};
        QTest::newRow("a link to a device") << Path("link to device") << Refusal::NotRegular
                                            << QStringLiteral("leads to \"/dev/zero\", a device, not a regular file")
                                            << qsizetype{0};
        QTest::newRow("a link loop") << Path("loop") << Refusal::Unreadable
                                     << QString::fromLocal8Bit(std::strerror(ELOOP)) << qsizetype{0};
        QTest::newRow("a socket") << Path("socket") << Refusal::NotRegular
                                  << QStringLiteral("a socket, not a regular file") << qsizetype{0};
        QTest::newRow("a device") << QStringLiteral("/dev/zero") << Refusal::NotRegular
                                  << QStringLiteral("a device, not a regular file") << qsizetype{0};
    }

    void opensRegularFilesOnly()
    {
        QFETCH(QString, path);
        QFETCH(RegularFile::Refusal, refusal);
        QFETCH(QString, why);
        QFETCH(qsizetype, size);

        RegularFile file;
        QVERIFY2(Fifo::EndsWithin([&] { file = RegularFile(path, Cap); }, {path}), "the open waited");
        QCOMPARE(file.Refused(), refusal);
        QCOMPARE(file.IsOpen(), refusal == Refusal::None);
        if (!file.IsOpen()) {
            QCOMPARE(file.Descriptor(), -1);
            QCOMPARE(file.Error(), why);
            QVERIFY(file.ReadAll().isEmpty());
            QVERIFY(file.ProcPath().isEmpty());
            return;
        }
        QVERIFY(file.Error().isEmpty());
        QCOMPARE(file.Size(), size);
        QCOMPARE(file.ReadAll(), Pattern(size));
        QVERIFY(SameFile(file.ProcPath(), QFile::encodeName(path)));
    }

    // The file is read as it is when read: one that grew past the cap since
    // it was opened is refused, one that shrank is read as far as it goes.
    void readsWhatIsThereUpToTheCap_data()
    {
        QTest::addColumn<qsizetype>("before");
        QTest::addColumn<qsizetype>("after");
        QTest::addColumn<bool>("read");
        QTest::newRow("grew within the cap") << qsizetype{100} << qsizetype{Cap} << true;
        QTest::newRow("grew past the cap") << qsizetype{100} << qsizetype{Cap + 1} << false;
        QTest::newRow("shrank") << qsizetype{Cap} << qsizetype{10} << true;
    }

    void readsWhatIsThereUpToTheCap()
    {
        QFETCH(qsizetype, before);
        QFETCH(qsizetype, after);
        QFETCH(bool, read);
        const QString path = Path("changing");
        Write(path, Pattern(before));
        RegularFile file(path, Cap);
        QVERIFY(file.IsOpen());
        Write(path, Pattern(after));
        const QByteArray bytes = file.ReadAll();
        if (read) {
            QCOMPARE(bytes, Pattern(after));
            QVERIFY(file.IsOpen());
        } else {
            QVERIFY(bytes.isEmpty());
            QVERIFY(!file.IsOpen());
            QCOMPARE(file.Refused(), Refusal::TooLarge);
            QCOMPARE(file.Error(), QStringLiteral("grew to more than the 4096 bytes allowed"));
        }
    }

    // Something else put at the path after it was looked at and before it
    // is opened is found out once open: a FIFO is neither waited on nor
    // taken for a file, a file grown past the cap is refused.
    void swappedBetweenCheckAndOpen_data()
    {
        QTest::addColumn<QString>("swapped");
        QTest::addColumn<RegularFile::Refusal>("refusal");
        QTest::addColumn<QString>("why");
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << Refusal::NotRegular
                                << QStringLiteral("a FIFO, not a regular file");
        QTest::newRow("a file over the cap") << QStringLiteral("large") << Refusal::TooLarge
                                             << QStringLiteral("4097 bytes, more than the 4096 bytes allowed");
    }

    void swappedBetweenCheckAndOpen()
    {
        QFETCH(QString, swapped);
        QFETCH(RegularFile::Refusal, refusal);
        QFETCH(QString, why);
        const QString path = dir_.filePath(QStringLiteral("swapped for ") + swapped);
        Write(path, Pattern(100));
        bool done = false;
        FileOpen::path = QFile::encodeName(path);
        FileOpen::before = [&] {
            QVERIFY(QFile::remove(path));
            if (swapped == QLatin1String("fifo"))
                QVERIFY(Fifo::Make(path));
            else
                Write(path, Pattern(Cap + 1));
            done = true;
        };
        RegularFile file;
        QVERIFY2(Fifo::EndsWithin([&] { file = RegularFile(path, Cap); }, {path}), "the open waited");
        FileOpen::before = nullptr;
        QVERIFY(done);
        QCOMPARE(file.Refused(), refusal);
        QVERIFY(!file.IsOpen());
        QCOMPARE(file.Error(), why);
    }

    // A file that is there but may not be opened is told by the system's
    // reason alone, reached through a link or not: where a link leads is
    // told only of what stands there, never of a file that cannot be read.
    void unopenableToldByTheReasonAlone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("a file not to be read") << Path("small") << EACCES;
        QTest::newRow("a link to a file not to be read") << Path("link to small") << EACCES;
        QTest::newRow("a link to a file the system fails") << Path("link to small") << EIO;
    }

    void unopenableToldByTheReasonAlone()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        FileOpen::path = QFile::encodeName(path);
        FileOpen::refusal = error;
        RegularFile file(path, Cap);
        FileOpen::refusal = 0;
        QCOMPARE(file.Refused(), Refusal::Unreadable);
        QVERIFY(!file.IsOpen());
        QCOMPARE(file.Error(), QString::fromLocal8Bit(std::strerror(error)));
        // What it stands for is still known, for whoever tells of it.
        QCOMPARE(file.RealPath(), QFileInfo(Path("small")).canonicalFilePath());
    }

    // Through a short form, the file is named as the person knows it, and
    // what stands there is told as it is: a link that cannot be followed
    // is no missing file.
    void shortFormsNameTheFileAsKnown_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<RegularFile::Refusal>("refusal");
        QTest::addColumn<QString>("why");
        QTest::newRow("a file") << Path("small") << Refusal::None << QString();
        QTest::newRow("a FIFO") << Path("fifo") << Refusal::NotRegular << QStringLiteral("a FIFO, not a regular file");
        QTest::newRow("a link to a device") << Path("link to device") << Refusal::NotRegular
                                            << QStringLiteral("leads to \"/dev/zero\", a device, not a regular file");
        QTest::newRow("a link loop") << Path("loop") << Refusal::Unreadable
                                     << QString::fromLocal8Bit(std::strerror(ELOOP));
    }

    void shortFormsNameTheFileAsKnown()
    {
        QFETCH(QString, path);
        QFETCH(RegularFile::Refusal, refusal);
        QFETCH(QString, why);
        char shortPath[256] = {};
        const QByteArray longPath = QFile::encodeName(path);
        const unsigned length = Platform::GetShortPathName(longPath.constData(), shortPath, sizeof shortPath);
        QVERIFY(length > 0 && length < sizeof shortPath);
        QCOMPARE(QByteArray::fromStdString(Platform::LongPathName(shortPath)), longPath);
        RegularFile file;
        QVERIFY2(Fifo::EndsWithin([&] { file = RegularFile(QFile::decodeName(shortPath), Cap); }, {path}),
                 "the open waited");
        QCOMPARE(file.Shown(), path);
        QCOMPARE(file.Refused(), refusal);
        QCOMPARE(file.Error(), why);
    }

    // A library handed the descriptor's name opens the file that was
    // checked, even once a FIFO stands at its path.
    void procPathKeepsTheCheckedFile()
    {
        const QString path = Path("replaced");
        Write(path, Pattern(50));
        RegularFile file(path, Cap);
        QVERIFY(file.IsOpen());
        QVERIFY(QFile::remove(path));
        QVERIFY(Fifo::Make(path));
        QFile byName(QFile::decodeName(file.ProcPath()));
        QVERIFY(byName.open(QIODevice::ReadOnly));
        QCOMPARE(byName.readAll(), Pattern(50));
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_regularfile.moc"
