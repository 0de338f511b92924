// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Platform {
namespace {

MessageBoxAnswerer &Answerer()
{
    // This is made on first use. It stays empty, meaning the real dialog, until
    // SetMessageBoxAnswerer sets one.
    static MessageBoxAnswerer answerer;
    return answerer;
}

QString ResolvedTitle(const QString &title)
{
    // An empty title becomes ApplicationTitle, so the answerer and the real dialog see the same
    // caption.
    return title.isEmpty() ? ApplicationTitle : title;
}

} // namespace

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

void ConfigureMessageBox(QMessageBox &box, const QString &text, int flags, const QString &title)
{
    box.setWindowTitle(ResolvedTitle(title));
    box.setText(text);
    // Plain text, so characters such as < in the message show as typed.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);

    // Bits 0x70 choose the icon. For example, flags 4+32+256 = 292, and 292 & 0x70 = 32, which is
    // vbQuestion. A value like 16 gets no icon.
    switch (flags & 0x70) {
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }

    // The 256 bit only matters in a yes/no box, where it makes No the default.
    const bool secondDefault = (flags & vbDefaultButton2) != 0;
    // The low four bits choose the buttons: only 4 gives Yes and No, and every other value gives
    // OK alone.
    if ((flags & 0x0F) == vbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(secondDefault ? QMessageBox::No : QMessageBox::Yes);
        // Closing a yes/no box with Escape or its close box means No.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
}

int MsgBox(const QString &text, int flags, const QString &title)
{
    if (Answerer())
        return Answerer()(MessageBoxRequest{text, flags, ResolvedTitle(title)});

    QMessageBox box(QApplication::activeWindow());
    ConfigureMessageBox(box, text, flags, title);
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes))
        return vbYes;
    if (clicked == box.button(QMessageBox::No))
        return vbNo;
    // A yes/no box closed with no button matched counts as No. Any other box answers OK.
    if ((flags & 0x0F) == vbYesNo)
        return vbNo;
    return vbOK;
}

} // namespace Platform
