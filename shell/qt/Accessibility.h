#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;

// What a screen reader is told beyond the toolkit's own accessible interfaces: radio buttons
// whose exclusivity the form keeps are still radio buttons, and a widget can expose its text as a
// reader's text: a plain text, a status line, or a notification that readers speak when it shows
// wherever the focus is.
//
// Installs the interfaces once; every form does so before it makes its widgets.
void InstallFormAccessibility();

enum class AccessibleText { Plain, Status, Notification };

// The widget's accessible text is `text` from now on, with the role `kind` gives; a change is
// sent to the readers as one: the name and the text changed.
void SetAccessibleText(QWidget& widget, AccessibleText kind, const QString& text);

// A notification of `parent`'s, named `objectName`: it paints nothing, takes no focus or click,
// and stays hidden until the first `Notify`.
QWidget* MakeNotice(QWidget& parent, const QString& objectName);

// Readers speak a notification as it shows, so `notice` shows `text` anew each time; the reader's
// own interruption at the next key or click cuts off the one before.
void Notify(QWidget& notice, const QString& text);

// A top-level window that the toolkit would call a plain client area: readers are told it is a
// window, named by its title. Call before it first shows.
void ExposeAsWindow(QWidget& window);

// Readers are told a view took the focus, never which of its items has it, so one coming back to
// a list or a table would not say where it is: tells them the current item, when the view has the
// focus. Call once the view's own focus news is out (queued after its focus-in).
void TellCurrentItem(QAbstractItemView& view);
