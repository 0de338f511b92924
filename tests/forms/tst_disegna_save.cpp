// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/FakeWaveOutput.h"
#include "forms/Disegna.h"
#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SaveDialog.h"
#include "support/ColouringWindow.h"
#include "support/Controls.h"
#include "support/Drawings.h"

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QPoint Sky(300, 60);
const QPoint Wall(200, 200);
// The one-pixel Image14, white, over the canvas.
const QPoint Dot(272, 32);

// The home folder of this test, made before the application starts so that
// every user folder lies in it; its pictures folder is "Immagini".
QTemporaryDir *home = nullptr;

QString Pictures()
{
    return home->filePath(QStringLiteral("Immagini"));
}

QStringList Listing(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size());
    }
    out.sort();
    return out;
}

} // namespace

class TestDisegnaSave : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeWaveOutput> sounds_;
    QList<Platform::SaveDialogRequest> asked_;
    QString answer_; // what the save dialog answers
    QList<Platform::MessageBoxRequest> boxes_;

    // The window with a season's page, two areas filled.
    Disegna *Coloured(int season)
    {
        Disegna *window = ColouringWindow::Shown(Drawings::Synthetic(), true, season);
        if (!window)
            return nullptr;
        Controls::Click(Controls::Named(window, QStringLiteral("Image10")));
        Controls::ClickAt(window, Sky);
        Controls::Click(Controls::Named(window, QStringLiteral("Image3")));
        Controls::ClickAt(window, Wall);
        sounds_->names.clear();
        return window;
    }

public:
    static void initMain()
    {
        home = new QTemporaryDir;
        qputenv("HOME", QFile::encodeName(home->path()));
        qunsetenv("XDG_CONFIG_HOME");
        QDir(home->path()).mkpath(QStringLiteral(".config"));
        QFile dirs(home->filePath(QStringLiteral(".config/user-dirs.dirs")));
        if (dirs.open(QIODevice::WriteOnly))
            dirs.write("XDG_PICTURES_DIR=\"$HOME/Immagini\"\n");
    }

private slots:
    void init()
    {
        sounds_ = std::make_unique<FakeWaveOutput>();
        asked_.clear();
        boxes_.clear();
        Platform::SetSaveDialogAnswerer([this](const Platform::SaveDialogRequest &request) {
            asked_.append(request);
            return answer_;
        });
        Platform::SetMessageBoxAnswerer([this](const Platform::MessageBoxRequest &request) {
            boxes_.append(request);
            return int(Platform::vbOK);
        });
        QDir(Pictures()).removeRecursively();
        QVERIFY(QDir().mkpath(Pictures()));
    }

    void cleanupTestCase()
    {
        delete home; // and the folder with it
        home = nullptr;
    }

    void cleanup()
    {
        ColouringWindow::Close();
        Platform::SetSaveDialogAnswerer({});
        Platform::SetMessageBoxAnswerer({});
        sounds_.reset();
    }

    // Ctrl+S asks where to save, in the pictures folder with the season's
    // name, and saves what the screen shows between the bars: the canvas,
    // and the white dot of Image14 over it. The file names the season and
    // the program; no sound, and the canvas stays as it was.
    void savesWhatTheScreenShows_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<QString>("name");
        QTest::newRow("spring") << 0 << "Primavera";
        QTest::newRow("summer") << 1 << "Estate";
        QTest::newRow("autumn") << 2 << "Autunno";
        QTest::newRow("winter") << 3 << "Inverno";
        QTest::newRow("no season") << int(PageDocument::NoSeason) << "Disegno";
    }

    void savesWhatTheScreenShows()
    {
        QFETCH(int, season);
        QFETCH(QString, name);
        Disegna *window = Coloured(season);
        QVERIFY(window);
        const QImage canvas = window->TheCanvas()->Page()->Image();
        const QImage shown = window->grab(Canvas::VisibleRect).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), Canvas::VisibleRect.size());
        answer_ = Pictures() + QStringLiteral("/copia.png");

        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(asked_[0].folder, Pictures());
        QCOMPARE(asked_[0].fileName, name + QStringLiteral(".png"));
        QVERIFY(asked_[0].filter.contains(QStringLiteral("*.png")));
        QImageReader reader(answer_, "png");
        QCOMPARE(reader.text(QStringLiteral("Title")), name);
        QCOMPARE(reader.text(QStringLiteral("Software")), QStringLiteral("Brindolia " BRINDOLIA_VERSION));
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(saved, shown);
        QImage expected = canvas.copy(Canvas::VisibleRect);
        expected.setPixel(Dot - Canvas::VisibleRect.topLeft(), qRgb(255, 255, 255));
        QCOMPARE(saved, expected);
        QCOMPARE(saved.pixel(Sky - Canvas::VisibleRect.topLeft()), qRgb(255, 0, 0));

        QCOMPARE(window->TheCanvas()->Page()->Image(), canvas);
        QVERIFY(sounds_->names.isEmpty());
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(QDir(Pictures()).entryList(QDir::Files), QStringList{QStringLiteral("copia.png")});
    }

    // With no pictures folder yet, the dialog starts at home: the program
    // makes no folder of its own accord.
    void startsAtHomeWithoutPicturesFolder()
    {
        QVERIFY(QDir(Pictures()).removeRecursively());
        Disegna *window = Coloured(0);
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(asked_[0].folder, home->path());
        QVERIFY(!QDir(Pictures()).exists());
    }

    // A cancelled save writes nothing and says nothing; a file of that name
    // stays as it was.
    void cancelled()
    {
        Disegna *window = Coloured(1);
        QVERIFY(window);
        QFile old(Pictures() + QStringLiteral("/Estate.png"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("saved before");
        old.close();
        const QStringList before = Listing(home->path());
        answer_.clear();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(Listing(home->path()), before);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("saved before"));
        QVERIFY(boxes_.isEmpty());
    }

    // A failed save says why in a box with the warning sign, naming where
    // it tried; the canvas and the folders stay as they were.
    void failedSaveSaysWhy_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such folder") << "altrove/Inverno.png" << "La cartella non esiste.";
        QTest::newRow("a folder of that name") << "Inverno.png" << "Con questo nome c'è già una cartella.";
    }

    void failedSaveSaysWhy()
    {
        QFETCH(QString, where);
        QFETCH(QString, reason);
        Disegna *window = Coloured(3);
        QVERIFY(window);
        QVERIFY(QDir(Pictures()).mkdir(QStringLiteral("Inverno.png")));
        answer_ = Pictures() + QLatin1Char('/') + where;
        const QImage canvas = window->TheCanvas()->Page()->Image();
        const QStringList before = Listing(home->path());
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(boxes_.size(), 1);
        QCOMPARE(boxes_[0].flags, int(Platform::vbExclamation));
        QVERIFY2(boxes_[0].text.contains(reason), qPrintable(boxes_[0].text));
        QVERIFY2(boxes_[0].text.contains(answer_), qPrintable(boxes_[0].text));
        QVERIFY(boxes_[0].text.startsWith(QStringLiteral("Il disegno non è stato salvato")));
        QCOMPARE(Listing(home->path()), before);
        QCOMPARE(window->TheCanvas()->Page()->Image(), canvas);
        QVERIFY(sounds_->names.isEmpty());
    }

    // Ctrl+C puts on the clipboard what Ctrl+S would save; no sound, and
    // the canvas stays as it was.
    void copiesWhatTheScreenShows()
    {
        Disegna *window = Coloured(2);
        QVERIFY(window);
        QGuiApplication::clipboard()->clear();
        const QImage canvas = window->TheCanvas()->Page()->Image();
        const QImage shown = window->grab(Canvas::VisibleRect).toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), shown);
        QCOMPARE(window->TheCanvas()->Page()->Image(), canvas);
        QVERIFY(sounds_->names.isEmpty());
        QVERIFY(asked_.isEmpty());
    }
};

QTEST_MAIN(TestDisegnaSave)
#include "tst_disegna_save.moc"
