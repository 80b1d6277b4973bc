/*
 * Shows a message in a modal box that lives on the stack for the length of the call.
 */
#include "shell/qt/MessageBoxes.h"

#include <QMessageBox>

void DesktopMessageBoxes::Show(QWidget* owner, const QString& caption, const QString& text,
                               MessageIcon icon) {
    QMessageBox box(
        icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::Information, caption,
        text, QMessageBox::Ok, owner);
    // Left to itself, Qt would render text that looks like HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
