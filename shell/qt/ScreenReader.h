#pragma once

#include <QPointer>
#include <QString>

class CTarvexView;
class QWidget;

// What the window tells a screen reader beyond its controls' own names: on "KB Options" the
// knockback options in force, which nothing else on the form shows, and after each roll its
// one-line summary, kept on a status line a reader can read at any time and shown anew as a
// notification in that line, which readers speak wherever the focus is: they leave a text or
// name change of anything but the focused control unsaid.
class ScreenReaderNotes {
public:
    // The status line is a child of `window` that paints nothing and lies behind the rest.
    ScreenReaderNotes(QWidget& window, QWidget* kbOptions);
    ~ScreenReaderNotes();
    ScreenReaderNotes(const ScreenReaderNotes&) = delete;
    ScreenReaderNotes& operator=(const ScreenReaderNotes&) = delete;

    // After every command: the options may have changed.
    void Update(const CTarvexView& view);
    void Announce(const QString& summary);
    // What the program did for the user besides a roll ("Applied Knife."): spoken by readers as
    // the notice shows it, the status line left to the rolls.
    void Tell(const QString& text);

    // Live as long as the notes do. The notice is hidden until the first roll.
    QWidget* StatusLine() const { return m_status; }
    QWidget* Notice() const { return m_notice; }

private:
    QPointer<QWidget> m_status;
    QPointer<QWidget> m_notice;
    QPointer<QWidget> m_kbOptions;
    QString m_shownOptions;
};

// "Knock back options in force: Double Knock Back, Target in Air", or "...: none"; the options'
// captions as the dialog shows them, in its order.
QString KnockBackOptionsText(const CTarvexView& view);
