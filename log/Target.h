#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The target's DCV: a setting of the program, not of the sheet, that every roll to hit is judged
// against while one is set. None at start.

// The DCVs a target takes: the Odds window's box, the View menu's dialog and `target` alike.
inline constexpr std::int32_t kLowestTargetDcv = -99;
inline constexpr std::int32_t kHighestTargetDcv = 99;

// Told of every change of the target.
class TargetObserver {
public:
    virtual ~TargetObserver() = default;
    // `dcv` is the target now; nullopt for none.
    virtual void TargetChanged(std::optional<std::int32_t> dcv) = 0;
    // The setting is going away; the observer is no longer registered.
    virtual void TargetSettingDestroyed() {}
};

class TargetSetting {
public:
    TargetSetting() = default;
    ~TargetSetting();
    TargetSetting(const TargetSetting&) = delete;
    TargetSetting& operator=(const TargetSetting&) = delete;

    std::optional<std::int32_t> Dcv() const { return m_dcv; }

    // The target is now `dcv` (nullopt: none), and the observers are told when that changed. A
    // DCV outside kLowestTargetDcv..kHighestTargetDcv is refused: false, and nothing changes.
    bool Set(std::optional<std::int32_t> dcv);

    // An observer stays registered until removed; it must outlive its registration. One removed
    // while the observers are told is not told afterwards.
    void AddObserver(TargetObserver* observer);
    void RemoveObserver(TargetObserver* observer);

private:
    std::optional<std::int32_t> m_dcv;
    std::vector<TargetObserver*> m_observers;
};

// Calls a function with each change of a setting until the listener or the setting goes,
// whichever is first: for an owner that may outlive the setting.
class TargetListener final : public TargetObserver {
public:
    using Changed = std::function<void(std::optional<std::int32_t>)>;
    TargetListener(TargetSetting& setting, Changed changed);
    ~TargetListener() override;
    TargetListener(const TargetListener&) = delete;
    TargetListener& operator=(const TargetListener&) = delete;

    // nullptr once the setting went.
    TargetSetting* Setting() const { return m_setting; }

    void TargetChanged(std::optional<std::int32_t> dcv) override;
    void TargetSettingDestroyed() override { m_setting = nullptr; }

private:
    TargetSetting* m_setting;
    Changed m_changed;
};
