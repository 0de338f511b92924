// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// The dialog that asks where to save a file.
namespace Platform {

struct SaveDialogRequest {
    QString title;
    QString folder;   // where it starts
    QString fileName; // the name it offers
    QString filter;   // "Immagini PNG (*.png)"
};

// Tests answer the dialog without a person: the answerer returns the path
// chosen, or an empty string for a cancel. An empty answerer means the real
// dialog.
using SaveDialogAnswerer = std::function<QString(const SaveDialogRequest &)>;
void SetSaveDialogAnswerer(SaveDialogAnswerer answerer);

// Shows the toolkit's own save dialog, modal, and returns the path chosen,
// with the filter's extension when none was typed; empty when cancelled.
// The toolkit's dialog speaks the program's language, whatever the
// desktop's, and it remembers nothing: what it would keep of a visit (the
// folder, its history, its layout) is written nowhere.
QString GetSaveFileName(QWidget *parent, const SaveDialogRequest &request);

} // namespace Platform
