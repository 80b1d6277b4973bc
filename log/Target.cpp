/*
 * Holds the target DCV and tells registered observers when it changes. Set checks the range,
 * stores the value and then calls TargetChanged; the destructor calls TargetSettingDestroyed
 * instead. TargetListener registers itself when built and passes each change on to a function. Its
 * pointer to the setting turns null when the setting goes first, and that tells its destructor
 * whether there is still something to deregister from.
 */
#include "log/Target.h"

#include <algorithm>
#include <utility>

TargetSetting::~TargetSetting() {
    // The list is moved out and emptied before the calls, so an observer that calls RemoveObserver
    // from its callback does not alter the list this loop walks.
    const std::vector<TargetObserver*> observers = std::move(m_observers);
    m_observers.clear();
    for (TargetObserver* observer : observers) {
        observer->TargetSettingDestroyed();
    }
}

bool TargetSetting::Set(std::optional<std::int32_t> dcv) {
    if (dcv && (*dcv < kLowestTargetDcv || *dcv > kHighestTargetDcv)) {
        return false;
    }
    if (dcv == m_dcv) {
        return true;
    }
    m_dcv = dcv;
    // An observer may remove itself, or another, while it is told.
    const std::vector<TargetObserver*> observers = m_observers;
    for (TargetObserver* observer : observers) {
        if (std::ranges::find(m_observers, observer) != m_observers.end()) {
            // Passes m_dcv, not the argument: when an observer calls Set from its callback, the
            // rest of this loop hands out the newer value.
            observer->TargetChanged(m_dcv);
        }
    }
    return true;
}

void TargetSetting::AddObserver(TargetObserver* observer) {
    if (observer != nullptr && std::ranges::find(m_observers, observer) == m_observers.end()) {
        m_observers.push_back(observer);
    }
}

void TargetSetting::RemoveObserver(TargetObserver* observer) {
    std::erase(m_observers, observer);
}

TargetListener::TargetListener(TargetSetting& setting, Changed changed)
    : m_setting(&setting), m_changed(std::move(changed)) {
    m_setting->AddObserver(this);
}

TargetListener::~TargetListener() {
    if (m_setting != nullptr) {
        m_setting->RemoveObserver(this);
    }
}

void TargetListener::TargetChanged(std::optional<std::int32_t> dcv) {
    if (m_changed) {
        m_changed(dcv);
    }
}
