#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// "The sheet changed": raised once at the end of every command that reached the view, from the
// form, the menu or the keyboard table, where the roll recorder ends it (after a roll's record is
// in the log). Companion windows and the screen readers' notes listen to it to show the sheet as
// it now stands.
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
