// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// Modal message boxes with the classic flag arithmetic: a sum of a button
// set, an icon and a default-button choice, answering with a numeric code.
namespace Platform {

enum MsgBoxFlag : int {
    vbOKOnly = 0,
    vbYesNo = 4,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
};

enum MsgBoxAnswer : int {
    vbOK = 1,
    vbYes = 6,
    vbNo = 7,
};

// Caption of every message box shown without a title of its own.
inline const QString ApplicationTitle = QStringLiteral("Pintallo");

struct MessageBoxRequest {
    QString text;
    int flags = 0;
    QString title; // already resolved: never empty
};

// Tests answer message boxes without a person; an empty answerer means the
// real dialog.
using MessageBoxAnswerer = std::function<int(const MessageBoxRequest &)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Shows the box, waits for the answer and returns its code.
int MsgBox(const QString &text, int flags = vbOKOnly, const QString &title = {});

// Sets up a real dialog for the given text, flags and title, without showing
// it; MsgBox uses it, and tests inspect what it builds.
void ConfigureMessageBox(QMessageBox &box, const QString &text, int flags, const QString &title);

} // namespace Platform
