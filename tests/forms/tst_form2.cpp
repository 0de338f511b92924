// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/AniPushButton.h"
#include "controls/ImageControl.h"
#include "fakes/FakeWaveOutput.h"
#include "forms/Form2.h"
#include "art/Artwork.h"

#include <QApplication>
#include <QTest>

// Form2 is reached only through Form2::Get(); these slots check that it is created once, stays
// hidden and hands out the seasons' drawings unchanged.
class TestForm2 : public QObject {
    Q_OBJECT

    static int StoresAlive()
    {
        // Counts the Form2 widgets alive in the application, so creation on first use can be
        // observed.
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            if (qobject_cast<Form2 *>(w))
                ++n;
        return n;
    }

private slots:
    // Runs first: nothing loads the store before its first use.
    void loadedOnFirstUseOnly()
    {
        // This slot is declared first and so runs first; at that point no Form2 may exist yet.
        QCOMPARE(StoresAlive(), 0);
        Form2 *store = Form2::Get();
        QVERIFY(store);
        QCOMPARE(StoresAlive(), 1);
        // Later calls return the same object without creating another.
        QCOMPARE(Form2::Get(), store);
        QCOMPARE(StoresAlive(), 1);
        QVERIFY(!store->isVisible());
    }

    void holdsTheDrawingsAtFullSize_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<QSize>("size");
        QTest::newRow("Image1 spring") << 0 << QSize(552, 472);
        QTest::newRow("Image2 summer") << 1 << QSize(552, 472);
        QTest::newRow("Image3 autumn") << 2 << QSize(553, 474);
        QTest::newRow("Image4 winter") << 3 << QSize(553, 474);
    }

    void holdsTheDrawingsAtFullSize()
    {
        QFETCH(int, season);
        QFETCH(QSize, size);
        Form2 *store = Form2::Get();
        // Season 0 to 3 maps to Image1 to Image4, in the order of the data rows.
        ImageControl *images[] = {store->Image1, store->Image2, store->Image3, store->Image4};
        ImageControl *image = images[season];
        QVERIFY(image->Stretch());
        // The control is narrower than a quarter of the drawing and stretches it, so it shows only
        // a thumbnail.
        QVERIFY(image->width() < size.width() / 4); // a thumbnail
        const Picture picture = image->GetPicture();
        QVERIFY(picture);
        QCOMPARE(picture->size(), size);
        // Handed out by reference: the same object every time.
        QCOMPARE(image->GetPicture().get(), picture.get());
        // The object name is "Image" plus season + 1, e.g. season 2 finds Image3.
        QCOMPARE(Form2::Get()->findChild<ImageControl *>(QStringLiteral("Image%1").arg(season + 1)), image);
        // The same pixels as the drawing loaded on its own.
        const Picture separate = Artwork::LoadSeasonDrawing(season);
        QVERIFY(separate.get() != picture.get());
        QCOMPARE(separate->convertToFormat(QImage::Format_RGB32), picture->convertToFormat(QImage::Format_RGB32));
    }

    void handingOutChangesNothing()
    {
        Form2 *store = Form2::Get();
        const Picture autumn = store->Image3->GetPicture();
        // copy() takes the pixels as they are now, to compare after the drawing has been handed
        // out.
        const QImage before = autumn->copy();
        {
            // The borrowed handle is released at the end of its scope, before the drawing is
            // checked again.
            Picture borrowed = store->Image3->GetPicture(); // as the colouring window takes it
            QCOMPARE(borrowed.get(), autumn.get());
        }
        QCOMPARE(*store->Image3->GetPicture(), before);
        QVERIFY(!store->isVisible());
    }

    // The help button never shows, and a press of it, were one to come,
    // does nothing: no sound, no window.
    void hiddenHelpButtonDoesNothing()
    {
        FakeWaveOutput sounds;
        Form2 *store = Form2::Get();
        AniPushButton *button = store->AniPushButton3;
        QVERIFY(button);
        QVERIFY(button->isHidden());
        QVERIFY(!store->isVisible());
        const QWidgetList before = QApplication::topLevelWidgets();
        button->click();
        // Lets any queued reaction to the click run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(sounds.names.isEmpty());
        // The list of top-level windows is unchanged and none of them is visible, so the click
        // opened and showed nothing.
        QCOMPARE(QApplication::topLevelWidgets(), before);
        for (QWidget *window : before)
            QVERIFY2(!window->isVisible(), qPrintable(window->objectName()));
    }
};

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
