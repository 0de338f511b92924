// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace Platform {
namespace {

SaveDialogAnswerer &Answerer()
{
    static SaveDialogAnswerer answerer;
    return answerer;
}

} // namespace

void SetSaveDialogAnswerer(SaveDialogAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

QString GetSaveFileName(QWidget *parent, const SaveDialogRequest &request)
{
    if (Answerer())
        return Answerer()(request);

    // The toolkit's dialog reads and writes its state in the user's settings
    // under the toolkit's name whenever one goes away. The program keeps no
    // settings: the user's settings of this process are pointed at a folder
    // that can never be made, so nothing is read from there or written.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));

    QFileDialog dialog(parent, request.title);
    // Before anything else is set: a desktop's own dialog would speak the
    // desktop's language and keep a list of recent files.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(request.filter);
    const QString suffix = request.fileName.section(QLatin1Char('.'), -1);
    if (suffix != request.fileName)
        dialog.setDefaultSuffix(suffix);
    dialog.setDirectory(request.folder);
    dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}

} // namespace Platform
