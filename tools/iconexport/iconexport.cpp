// Writes the program icon as the PNG files the desktop's icon theme wants:
// <folder>/<size>x<size>/apps/brindolia.png for each size asked for.
// An icon the program does not carry yet writes nothing, so the install
// step can skip it instead of failing the build.
#include "modules/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTextStream>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream err(stderr);
    if (args.size() < 3) {
        err << "usage: iconexport FOLDER SIZE...\n";
        return 2;
    }
    const QIcon icon = Artwork::FilmStrip();
    const QString folder = args.at(1);
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size <= 0) {
            err << "iconexport: bad size " << args.at(i) << '\n';
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        const QString file = dir + QStringLiteral("/brindolia.png");
        if (icon.isNull()) {
            QFile::remove(file);
            continue;
        }
        QImage image = icon.pixmap(QSize(size, size)).toImage();
        if (image.size() != QSize(size, size))
            image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(dir) || !image.save(file, "PNG")) {
            err << "iconexport: cannot write " << file << '\n';
            return 1;
        }
    }
    return 0;
}
