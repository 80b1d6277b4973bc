#pragma once

#include "sheet/CommandMap.h"
#include "sheet/FormView.h"

#include <cstdint>
#include <span>
#include <string_view>

class DiceSource;

// The one view: the whole sheet and every rule of the program.
//
// One command, key to result: a button of the form, a menu item or a key of the keyboard table
// reaches OnCmdMsg with a command number; the command map picks the handler, which reads the
// fields below and the check boxes of the form at that moment, draws from the dice source in a
// fixed order and writes its results straight into the form's controls. For "Roll":
// OnRollAttack blanks the results, rolls to hit, plays a sound, then RollExplosion,
// RollKillingDamage or RollNormalDamage; the damage routines call RollHitLocation and
// RollKnockBack. The two number edits are read only when IDC_DICE loses the focus. The program's
// view is a CRecordedView (log/RollRecorder.h): its form is the roll recorder, which keeps what a
// roll writes, and every command ends there, with the record in the log and "the sheet changed".

// The hit-location option held in m_nHitLocation: 0..5 are rolled, 6..15 placed shots.
enum HitLocationMode : int {
    HitNormal,
    HitHeadShot,
    HitHighShot,
    HitBodyShot,
    HitLowShot,
    HitLegShot,
    PlacedHead,
    PlacedHands,
    PlacedArms,
    PlacedShoulders,
    PlacedChest,
    PlacedStomach,
    PlacedVitals,
    PlacedThighs,
    PlacedLegs,
    PlacedFeet,
};

// What RollHitLocation returns.
enum LocationClass : int {
    LocHead,
    LocHandFoot,
    LocArmLeg,
    LocShoulderChest,
    LocThigh,
    LocStomach,
    LocVitals,
};

// The partial die held in m_nPartialDie.
enum PartialDie : int { PartialNone, PartialHalfDie, PartialPlusOne, PartialMinusOne };

class CTarvexView : public CFormView {
public:
    explicit CTarvexView(DiceSource& dice);
    ~CTarvexView() override = default;

    bool OnCmdMsg(int id, int code) override;
    void OnInitialUpdate() override;

    // The command map OnCmdMsg walks.
    static std::span<const CommandMapEntry<CTarvexView>> MessageMap();

    DiceSource& Dice() const { return m_dice; }

    // The ranges the field exchange holds the number of dice and the OCV to.
    static constexpr std::int32_t kMinDice = 0;
    static constexpr std::int32_t kMaxDice = 100;
    static constexpr std::int32_t kMinOcv = 0;
    static constexpr std::int32_t kMaxOcv = 27;

    // ---- The sheet, in declaration order ----
    std::int32_t m_nDice;
    std::int32_t m_nOcv;
    std::int32_t m_nLocationPenalty;
    std::int32_t m_nDigits;
    std::int32_t m_nPartialDie;
    std::int32_t m_nHitLocation;
    std::int32_t m_bRolled;
    std::int32_t m_bInAir = 0;
    std::int32_t m_bClinging = 0;
    std::int32_t m_bMartialArts = 0;
    std::int32_t m_bRolledWithPunch = 0;
    std::int32_t m_bUnderwater = 0;
    std::int32_t m_bDoubleKnockback = 0;
    std::int32_t m_bSumEffect = 0;
    std::int32_t m_bCountEffect = 0;

    struct FieldEntry {
        const char* name;
        std::int32_t CTarvexView::*field;
    };
    // The fifteen fields with their names, in declaration order.
    static std::span<const FieldEntry> Fields();

    // ---- Sheet state and dice entry ----
    void AddDigit(int digit);
    void ClearDamageResults();
    void OnDigit0();
    void OnDigit1();
    void OnDigit2();
    void OnDigit3();
    void OnDigit4();
    void OnDigit5();
    void OnDigit6();
    void OnDigit7();
    void OnDigit8();
    void OnDigit9();
    void OnHalfDie();
    void OnPlusOne();
    void OnMinusOne();
    void OnClearDice();
    void OnClearAll();
    void OnKillFocusDice();
    void OnOcvUp();
    void OnOcvDown();
    void OnUseHitLocation();
    void OnExplosion();
    void OnNormalDamage();

    // ---- Attack roll and quick 3d6 ----
    void OnRollAttack();
    void OnRoll3d6();
    void OnClear3d6();

    // ---- Hit location ----
    void OnLocationNormal();
    void OnLocationHeadShot();
    void OnLocationHighShot();
    void OnLocationBodyShot();
    void OnLocationLowShot();
    void OnLocationLegShot();
    void OnPlacedHead();
    void OnPlacedHands();
    void OnPlacedArms();
    void OnPlacedShoulders();
    void OnPlacedChest();
    void OnPlacedStomach();
    void OnPlacedVitals();
    void OnPlacedThighs();
    void OnPlacedLegs();
    void OnPlacedFeet();
    int RollHitLocation();

    // ---- Damage ----
    void RollKillingDamage();
    void RollNormalDamage();
    void RollExplosion();

    // ---- Knockback ----
    void RollKnockBack(int body);
    void OnKnockBackOptions();

    // ---- Effect and power rolls ----
    void OnEffectRoll();
    void OnPowerFlash();
    void OnPowerPreAttack();
    void OnPowerEgoAttack();
    void OnPowerMentalIllusions();
    void OnPowerMindControl();
    void OnPowerMindScan();
    void OnPowerTelepathy();
    void OnPowerAbsorption();
    void OnPowerAid();
    void OnPowerDispel();
    void OnPowerDrain();
    void OnPowerSuppress();
    void OnPowerTransfer();
    void OnPowerTransform();
    void OnPowerEntangle();
    // The power command whose caption the effect roll button shows; 0 for none of them (the
    // form's own caption, before a power is chosen).
    static int PowerCommandOfCaption(std::string_view caption);

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void SetPartialDie(int partialDie);
    void SelectHitLocation(HitLocationMode mode);
    void SelectPower(int command);

    DiceSource& m_dice;
};
