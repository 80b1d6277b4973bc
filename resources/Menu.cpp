// The frame's menu IDR_MAINFRAME. Shortcut texts are not part of the captions: a front end
// shows the key that the keyboard table really binds to each command.
#include "resources/Templates.h"

#include "sheet/Resource.h"

#include <array>
#include <vector>

namespace {

// An item that can be chosen has a command and no children; a popup has command 0 and a span over
// another array.
constexpr std::array kFile{MenuItem{"E&xit", ID_APP_EXIT, {}}};

constexpr std::array kMentalPowers{
    MenuItem{"Ego Attack", ID_POWER_EGO_ATTACK, {}},
    MenuItem{"Mental Illusions", ID_POWER_MENTAL_ILLUSIONS, {}},
    MenuItem{"Mind Control", ID_POWER_MIND_CONTROL, {}},
    MenuItem{"Mind Scan", ID_POWER_MIND_SCAN, {}},
    MenuItem{"Telepathy", ID_POWER_TELEPATHY, {}},
};

constexpr std::array kAdjustmentPowers{
    MenuItem{"Aid", ID_POWER_AID, {}},           MenuItem{"Dispel", ID_POWER_DISPEL, {}},
    MenuItem{"Drain", ID_POWER_DRAIN, {}},       MenuItem{"Suppress", ID_POWER_SUPPRESS, {}},
    MenuItem{"Transfer", ID_POWER_TRANSFER, {}}, MenuItem{"Transform", ID_POWER_TRANSFORM, {}},
};

// The spans only refer to the child arrays, so each child array must be declared before its parent
// and keep static storage. The captions here are menu text alone: the effect button gets its own
// from the table in rules/EffectRoll.cpp, where "Mental Illusions" is "M. Illusions".
constexpr std::array kPowers{
    MenuItem{"Flash", ID_POWER_FLASH, {}},
    MenuItem{"PRE Attack", ID_POWER_PRE_ATTACK, {}},
    MenuItem{"Mental Powers", 0, kMentalPowers},
    MenuItem{"Absorption ", ID_POWER_ABSORPTION, {}},
    MenuItem{"Adjustment Powers", 0, kAdjustmentPowers},
    MenuItem{"Entangle", ID_POWER_ENTANGLE, {}},
};

constexpr std::array kSpecialHitLocation{
    MenuItem{"Head Shot", ID_LOCATION_HEAD_SHOT, {}},
    MenuItem{"High Shot", ID_LOCATION_HIGH_SHOT, {}},
    MenuItem{"Body Shot", ID_LOCATION_BODY_SHOT, {}},
    MenuItem{"Low Shot", ID_LOCATION_LOW_SHOT, {}},
    MenuItem{"Leg Shot", ID_LOCATION_LEG_SHOT, {}},
};

// The order here is the order shown, and MainMenuCommands keeps it too: Hands comes before Arms,
// unlike in the keyboard table.
constexpr std::array kPlacedShots{
    MenuItem{"Head", ID_PLACED_HEAD, {}},     MenuItem{"Hands", ID_PLACED_HANDS, {}},
    MenuItem{"Arms", ID_PLACED_ARMS, {}},     MenuItem{"Shoulders", ID_PLACED_SHOULDERS, {}},
    MenuItem{"Chest", ID_PLACED_CHEST, {}},   MenuItem{"Stomach", ID_PLACED_STOMACH, {}},
    MenuItem{"Vitals", ID_PLACED_VITALS, {}}, MenuItem{"Thighs", ID_PLACED_THIGHS, {}},
    MenuItem{"Legs", ID_PLACED_LEGS, {}},     MenuItem{"Feet", ID_PLACED_FEET, {}},
};

constexpr std::array kAreaHitOption{
    MenuItem{"Normal", ID_LOCATION_NORMAL, {}},
    MenuItem{"Special Hit Location", 0, kSpecialHitLocation},
    MenuItem{"Placed Shots", 0, kPlacedShots},
};

constexpr std::array kAttackOptions{
    MenuItem{"Effects/Power Rolls", 0, kPowers},
    MenuItem{"Area Hit Option", 0, kAreaHitOption},
};

constexpr std::array kHelp{MenuItem{"&About Tarvex...", ID_APP_ABOUT, {}}};

// The root of the tree. Its deepest items lie four levels down, such as Attack Options,
// Effects/Power Rolls, Mental Powers, Ego Attack.
constexpr std::array kMenu{
    MenuItem{"&File", 0, kFile},
    MenuItem{"Attack Options", 0, kAttackOptions},
    MenuItem{"&Help", 0, kHelp},
};

}  // namespace

std::span<const MenuItem> MainMenu() {
    return kMenu;
}

namespace {

// Walks the tree depth first. A popup adds no entry, but its children go in at its place: after
// PRE Attack come the five mental powers, then Absorption. An item without children passes an
// empty span, which ends the recursion.
void CollectCommands(std::span<const MenuItem> items, std::vector<int>& commands) {
    for (const MenuItem& item : items) {
        if (item.command != 0) {
            commands.push_back(item.command);
        }
        CollectCommands(item.children, commands);
    }
}

}  // namespace

std::span<const int> MainMenuCommands() {
    // Built on the first call and then kept, since the returned span needs storage that outlives
    // the call. The list has 33 commands, from ID_APP_EXIT to ID_APP_ABOUT; a new menu item joins
    // it without a change here.
    static const std::vector<int> kCommands = [] {
        std::vector<int> commands;
        CollectCommands(MainMenu(), commands);
        return commands;
    }();
    return kCommands;
}
