// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/SaveDialog.h"
#include "support/FolderListing.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// The home folder of this test, made before the application starts so that
// every user folder lies in it.
QTemporaryDir *home = nullptr;

// Runs `answer` on the save dialog once it is up, then returns what
// GetSaveFileName returned.
QString Answer(const Platform::SaveDialogRequest &request, const std::function<void(QFileDialog *)> &answer)
{
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [&answer, timer = poll.get()] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            answer(dialog);
        }
    });
    poll->start(10);
    return Platform::GetSaveFileName(nullptr, request);
}

} // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT

    Platform::SaveDialogRequest request_;

public:
    static void initMain()
    {
        home = new QTemporaryDir;
        qputenv("HOME", QFile::encodeName(home->path()));
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            qunsetenv(name);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home->isValid());
        QVERIFY(QDir(home->path()).mkpath(QStringLiteral("Immagini")));
        // What another program of the toolkit left in the user's settings.
        QVERIFY(QDir(home->path()).mkpath(QStringLiteral(".config")));
        QFile settings(home->filePath(QStringLiteral(".config/QtProject.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[FileDialog]\nshortcuts=file:///elsewhere\nviewMode=List\n");
        settings.close();
        request_ = {QStringLiteral("Salva una copia del disegno"), home->filePath(QStringLiteral("Immagini")),
                    QStringLiteral("Primavera.png"), QStringLiteral("Immagini PNG (*.png)")};
    }

    void cleanupTestCase()
    {
        delete home; // and the folder with it
        home = nullptr;
    }

    // The toolkit's own dialog, for saving, in the folder and with the name
    // asked for, offering the kind of file asked for alone; a name typed
    // without extension gets the offered one.
    void asksWhereToSave()
    {
        QString title, folder, name;
        QStringList kinds;
        bool own = false, saving = false, list = true;
        QList<QUrl> sidebar;
        const QString chosen = Answer(request_, [&](QFileDialog *dialog) {
            own = dialog->testOption(QFileDialog::DontUseNativeDialog);
            saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            title = dialog->windowTitle();
            folder = dialog->directory().absolutePath();
            sidebar = dialog->sidebarUrls();
            list = dialog->viewMode() == QFileDialog::List;
            if (auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    kinds << types->itemText(i);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name = edit ? edit->text() : QString();
            if (edit) {
                edit->setText(QStringLiteral("copia"));
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        QVERIFY(own);
        QVERIFY(saving);
        QCOMPARE(title, request_.title);
        QCOMPARE(folder, request_.folder);
        QCOMPARE(name, request_.fileName);
        QCOMPARE(kinds, QStringList{request_.filter});
        QCOMPARE(chosen, request_.folder + QStringLiteral("/copia.png"));
        // Nothing read from the user's settings either.
        QVERIFY(!sidebar.contains(QUrl(QStringLiteral("file:///elsewhere"))));
        QVERIFY(!list);
    }

    void cancelled()
    {
        QCOMPARE(Answer(request_, [](QFileDialog *dialog) { dialog->reject(); }), QString());
    }

    // Whatever the dialogs went through, the home folder is as it was: no
    // settings, no recent folders, nothing.
    void remembersNothing()
    {
        const QStringList before = FolderListing(home->path());
        Answer(request_, [](QFileDialog *dialog) {
            dialog->setDirectory(QDir::rootPath());
            dialog->setViewMode(QFileDialog::List);
            dialog->reject();
        });
        Answer(request_, [](QFileDialog *dialog) { dialog->reject(); });
        QCOMPARE(FolderListing(home->path()), before);
    }
};

QTEST_MAIN(TestSaveDialog)
#include "tst_savedialog.moc"
