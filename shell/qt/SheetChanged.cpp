#include "shell/qt/SheetChanged.h"

#include <algorithm>

void SheetChangedHook::Listen(QObject& owner, std::function<void()> listener) {
    m_listeners.push_back({&owner, std::move(listener)});
}

void SheetChangedHook::Raise() {
    std::erase_if(m_listeners, [](const Listener& listener) { return listener.owner.isNull(); });
    // A listener may add another or close its own window; the round goes over those at hand.
    const std::vector<Listener> round = m_listeners;
    for (const Listener& listener : round) {
        if (!listener.owner.isNull()) {
            listener.call();
        }
    }
}
