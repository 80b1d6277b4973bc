#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// "The sheet changed": raised by the window after every command that reached the view, from
// the form, the menu or the keyboard table, once the command has run. Companion windows listen
// to it to show the sheet as it now stands.
class SheetChangedHook {
public:
    // `listener` runs on every Raise for as long as `owner` lives.
    void Listen(QObject& owner, std::function<void()> listener);
    void Raise();

private:
    struct Listener {
        QPointer<QObject> owner;
        std::function<void()> call;
    };
    std::vector<Listener> m_listeners;
};
