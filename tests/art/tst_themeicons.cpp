// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/catalogue/ThemeIcons.h"

#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QXmlStreamReader>
#include <cstdlib>

// The theme icons in art/hicolor: rebuilt from source as committed, and the
// very film strip the windows carry at every size.
class TestThemeIcons : public QObject {
    Q_OBJECT

    static QString Committed(const QString &path) { return QStringLiteral(BRINDOLIA_ART_DIR "/hicolor/") + path; }

    static QString PngPath(int size) { return QStringLiteral("%1x%1/apps/brindolia.png").arg(size); }

    // The window icon's image of that size, as the program loads it.
    static QImage WindowIcon(int size)
    {
        QImageReader reader(QStringLiteral(":/art/filmstrip.ico"));
        do {
            const QImage img = reader.read();
            if (img.size() == QSize(size, size))
                return Opaque(img);
        } while (reader.jumpToNextImage());
        return {};
    }

    // ARGB with every see-through pixel the same, whatever colour it hides.
    static QImage Opaque(const QImage &image)
    {
        QImage img = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) == 0)
                    img.setPixel(x, y, 0);
        return img;
    }

    static int Difference(QRgb a, QRgb b)
    {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                         std::abs(qAlpha(a) - qAlpha(b))});
    }

private slots:
    void regeneratesCommittedFiles()
    {
        for (const ThemeIcons::ThemeFile &file : ThemeIcons::Generate()) {
            QFile committed(Committed(file.path));
            QVERIFY2(committed.open(QIODevice::ReadOnly), qPrintable(file.path + QStringLiteral(" is not in art/hicolor")));
            const QByteArray bytes = committed.readAll();
            if (file.path.endsWith(QStringLiteral(".svg"))) {
                QVERIFY2(bytes == file.bytes, qPrintable(file.path + QStringLiteral(" differs")));
                continue;
            }
            // PNG encoders may pack the same pixels differently: compare pictures.
            const QImage made = Opaque(QImage::fromData(file.bytes, "PNG"));
            const QImage stored = Opaque(QImage::fromData(bytes, "PNG"));
            QVERIFY2(!stored.isNull(), qPrintable(file.path));
            QVERIFY2(made == stored, qPrintable(file.path + QStringLiteral(" differs")));
        }
    }

    void pixelSizesAreTheWindowIcon_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("16") << 16;
        QTest::newRow("32") << 32;
    }

    void pixelSizesAreTheWindowIcon()
    {
        QFETCH(int, size);
        const QImage window = WindowIcon(size);
        QVERIFY(!window.isNull());
        QCOMPARE(Opaque(QImage(Committed(PngPath(size)))), window);
    }

    // The larger icons are the 32-pixel picture scaled: each of its pixels
    // matches the middle of its square in the larger one. Edges lie on the
    // grid, so shapes match exactly; the shading runs on between the
    // samples, so colours are allowed a few levels.
    void shapesFollowTheWindowIcon_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::newRow("shapes at 32") << ThemeIcons::DrawShapes(32);
        for (int size : {48, 64, 128, 256})
            QTest::newRow(qPrintable(QString::number(size))) << QImage(Committed(PngPath(size)));
    }

    void shapesFollowTheWindowIcon()
    {
        QFETCH(QImage, image);
        const QImage window = WindowIcon(32);
        QVERIFY(!window.isNull() && !image.isNull());
        QCOMPARE(image.width(), image.height());
        const QImage big = Opaque(image);
        const double scale = big.width() / 32.0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb want = window.pixel(x, y);
                const QRgb got = big.pixel(int((x + 0.5) * scale), int((y + 0.5) * scale));
                QVERIFY2(Difference(want, got) <= 8,
                         qPrintable(QStringLiteral("at %1,%2: %3 for %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(got, 8, 16, QLatin1Char('0'))
                                        .arg(want, 8, 16, QLatin1Char('0'))));
            }
    }

    void scalableIconIsOneSquareSvg()
    {
        QFile file(Committed(QStringLiteral("scalable/apps/brindolia.svg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QStringLiteral("svg"));
        QCOMPARE(xml.attributes().value(QStringLiteral("viewBox")), QStringLiteral("0 0 32 32"));
        int gradients = 0;
        int filled = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            gradients += xml.name() == QStringLiteral("linearGradient") ? 1 : 0;
            filled += xml.attributes().value(QStringLiteral("fill")).startsWith(QStringLiteral("url(#frame")) ? 1 : 0;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // One shaded frame for each colour of the strip.
        QCOMPARE(gradients, 4);
        QCOMPARE(filled, 4);
    }
};

QTEST_MAIN(TestThemeIcons)
#include "tst_themeicons.moc"
