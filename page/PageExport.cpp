// SPDX-License-Identifier: GPL-3.0-or-later
#include "page/PageExport.h"

#include "platform/desktop/MessageBox.h"
#include "platform/desktop/SaveDialog.h"
#include "platform/files/SaveFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStandardPaths>

namespace PageExport {
namespace {

// Saves or copies the page's picture. Save asks for a path through the save dialog, starting in
// the pictures folder with the season's name plus ".png". It encodes the picture in memory with
// Png, writes it with SaveFile, and on failure shows a message box with Reason's sentence for the
// failure. Png returns an empty array when encoding fails, and Save treats that as a failure of
// kind Other. Copy hands the image to the clipboard unchanged.
QString Reason(Platform::SaveFailure failure)
{
    using Platform::SaveFailure;
    switch (failure) {
    case SaveFailure::NoFolder:
        return QStringLiteral("La cartella non esiste.");
    case SaveFailure::IsFolder:
        return QStringLiteral("Con questo nome c'è già una cartella.");
    case SaveFailure::FileReadOnly:
        return QStringLiteral("Con questo nome c'è già un file, che non si può sostituire.");
    case SaveFailure::FolderReadOnly:
        return QStringLiteral("Nella cartella non si può scrivere: è di sola lettura.");
    case SaveFailure::DiskFull:
        return QStringLiteral("Il disco è pieno.");
    // None and Other share the general sentence. Save never passes None, since it returns before
    // asking for a reason.
    case SaveFailure::None:
    case SaveFailure::Other:
        break;
    }
    return QStringLiteral("Il file non si è potuto scrivere.");
}

// The user's pictures folder, or the home folder when there is none yet:
// the program makes no folder of its own accord.
QString PicturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The location can name a folder that does not exist yet, so it is checked before use.
    return !pictures.isEmpty() && QDir(pictures).exists() ? pictures : QDir::homePath();
}

} // namespace

QString SeasonName(int season)
{
    static const char *const names[] = {"Primavera", "Estate", "Autunno", "Inverno"};
    // Only indices 0 to 3 have a name; any other index, NoSeason included, gives "Disegno".
    return season >= 0 && season < 4 ? QString::fromLatin1(names[season]) : QStringLiteral("Disegno");
}

QByteArray Png(const QImage &picture, int season)
{
    QByteArray data;
    QBuffer buffer(&data);
    // The buffer must be open for writing before the writer writes into `data`.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setText(QStringLiteral("Title"), SeasonName(season));
    // BRINDOLIA_VERSION is joined to the literal at compile time, so it must be a string literal.
    writer.setText(QStringLiteral("Software"), QStringLiteral("Brindolia " BRINDOLIA_VERSION));
    // A failed write returns an empty array, which callers read as failure.
    if (!writer.write(picture))
        return {};
    return data;
}

void Save(QWidget *parent, const QImage &picture, int season)
{
    const QString path = Platform::GetSaveFileName(
        parent, {QStringLiteral("Salva una copia del disegno"), PicturesFolder(),
                 SeasonName(season) + QStringLiteral(".png"), QStringLiteral("Immagini PNG (*.png)")});
    // An empty path means the dialog was cancelled: nothing is written and nothing is said.
    if (path.isEmpty())
        return;
    const QByteArray data = Png(picture, season);
    // An encoding failure skips SaveFile entirely, so no file at the path is touched.
    const Platform::SaveFailure failure =
        data.isEmpty() ? Platform::SaveFailure::Other : Platform::SaveFile(path, data);
    if (failure == Platform::SaveFailure::None)
        return;
    Platform::MsgBox(QStringLiteral("Il disegno non è stato salvato in\n%1\n\n%2")
                         .arg(QDir::toNativeSeparators(path), Reason(failure)),
                     Platform::vbExclamation);
}

void Copy(const QImage &picture)
{
    QGuiApplication::clipboard()->setImage(picture);
}

} // namespace PageExport
