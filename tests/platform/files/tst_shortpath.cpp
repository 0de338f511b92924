// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/ShortPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the short form of path, or an empty array when GetShortPathName reports failure (0) or a
// length that does not fit. A result of bufferLength or more is the size it would need, terminator
// included, as missingPathOrSmallBuffer checks. The default of 255 leaves the last of the 256
// bytes spare.
QByteArray ShortForm(const QString &path, unsigned bufferLength = 255)
{
    char buffer[256];
    // Prefilled with 'x', so bytes the call never wrote are easy to tell from bytes it did write.
    std::memset(buffer, 'x', sizeof buffer);
    const QByteArray longPath = QFile::encodeName(path);
    const unsigned length = Platform::GetShortPathName(longPath.constData(), buffer, bufferLength);
    if (length == 0 || length >= bufferLength)
        return {};
    return QByteArray(buffer, length);
}

QByteArray Contents(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    // A marker string rather than an empty array, so a path that cannot be opened never compares
    // equal to the expected contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

void Write(const QString &path, const QByteArray &bytes)
{
    // Creates the missing parent folders first; the deep test path needs dozens of them. A failing
    // QVERIFY returns only from this helper, and the slot then goes on.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList Listing(const QString &dir)
{
    QStringList out;
    // Walks the tree recursively, hidden and system entries included, and sorts the result. Two
    // listings then compare equal whenever the same entries exist, whatever order the iterator
    // visits them in.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

class TestShortPath : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void namesTheSameFileInAFewCharacters()
    {
        QString folder = dir_.filePath(QStringLiteral("a \"quoted\" folder, l'è già"));
        // Each pass adds one segment, so the loop stops at the first length of 600 or more. The
        // name mixes spaces, double quotes, a comma, an apostrophe and accented letters, all of
        // which the short form must avoid or encode.
        while (folder.size() < 600)
            folder += QStringLiteral("/sotto cartella àèìòù");
        const QString path = folder + QStringLiteral("/musica1.mid");
        Write(path, "first");
        const QStringList before = Listing(dir_.path());

        const QByteArray shortPath = ShortForm(path);
        QVERIFY(!shortPath.isEmpty());
        QVERIFY(shortPath.size() <= 30);
        for (const char c : shortPath)
            QVERIFY(c != ' ' && c != '"');
        QCOMPARE(Contents(shortPath), QByteArray("first"));
        QCOMPARE(ShortForm(path), shortPath); // asked again: the same
        // Comparing against the earlier listing shows that the short form was produced without
        // creating any file or link in the temporary folder.
        QCOMPARE(Listing(dir_.path()), before); // and nothing written

        // Another file put in its place is named afresh.
        QVERIFY(QFile::remove(path));
        Write(path, "second");
        // Asked twice after the replacement, and both answers must reach the new contents.
        QCOMPARE(Contents(ShortForm(path)), QByteArray("second"));
        QCOMPARE(Contents(ShortForm(path)), QByteArray("second"));
    }

    void missingPathOrSmallBuffer()
    {
        // Eight bytes that start with "keep"; the later checks show whether a failing call wrote
        // into them.
        char buffer[8] = "keep";
        QCOMPARE(Platform::GetShortPathName(nullptr, buffer, sizeof buffer), 0u);
        QCOMPARE(Platform::GetShortPathName("", buffer, sizeof buffer), 0u);
        const QByteArray missing = QFile::encodeName(dir_.filePath(QStringLiteral("nothing.mid")));
        QCOMPARE(Platform::GetShortPathName(missing.constData(), buffer, sizeof buffer), 0u);

        const QString path = dir_.filePath(QStringLiteral("tune.mid"));
        Write(path, "tune");
        const QByteArray shortPath = ShortForm(path);
        const QByteArray longPath = QFile::encodeName(path);
        // Too small by one: the length it needs, terminator included.
        const auto exact = static_cast<unsigned>(shortPath.size());
        // Passing exactly the string's length leaves no room for the terminator. For a 20-byte
        // short path, a buffer length of 20 returns 21, and the buffer is left as it was.
        QCOMPARE(Platform::GetShortPathName(longPath.constData(), buffer, exact), exact + 1);
        QCOMPARE(QByteArray(buffer), QByteArray("keep"));
    }
};

QTEST_GUILESS_MAIN(TestShortPath)
#include "tst_shortpath.moc"
