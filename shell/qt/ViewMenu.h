#pragma once

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class CForm;
class CTarvexView;
class FrameWindow;
class QAction;
class RollLog;
class RollRecorder;
class ScreenReaderNotes;
class Settings;
class SessionKeeper;
class SheetChangedHook;
class SheetHand;
class SpokenResults;
class GroupSize;
class TargetLine;
class TargetSetting;
class ViewMenu;

// What the View menu's rows work on: the frame, the sheet as the view holds it, the form the
// view reads its check boxes from, the hook that tells of every command that reached it, the
// session's rolls and their recorder, the spoken results and the target.
struct ViewSheet {
    FrameWindow& frame;
    CTarvexView& view;
    const CForm& form;
    SheetChangedHook& sheetChanged;
    // The session's rolls: read by the companions, cleared by the Session Log window.
    RollLog* rolls = nullptr;
    // What a roll would record as its settings if it started now.
    const RollRecorder* recorder = nullptr;
    SpokenResults* speech = nullptr;
    // The target's DCV the rolls to hit are judged against: set by the View menu's dialog and
    // the Odds window's box.
    TargetSetting* target = nullptr;
    // What is remembered between runs (Settings.h); nullptr remembers nothing.
    Settings* settings = nullptr;
    // "Keep Session Logs" and the session's journal.
    SessionKeeper* sessions = nullptr;
    // The user's hand on the window that a saved attack is applied by, and the recorder that
    // marks a group of attackers' rolls.
    SheetHand* hand = nullptr;
    RollRecorder* groups = nullptr;
    // The attackers of the next group, as the Attacks window's box has them; for the Odds window.
    GroupSize* groupSize = nullptr;
    // What screen readers are told wherever the focus is (ScreenReaderNotes::Tell), and the
    // frame's line of the target, whose words they are told when the target is set.
    ScreenReaderNotes* notes = nullptr;
    const TargetLine* targetLine = nullptr;
};

// One item of the View menu. The menu is the window's own, beside the frame's menu table: the
// headless sheet takes none of its commands and the keyboard table has none of its keys.
struct ViewMenuRow {
    const char* objectName;  // the action's object name
    const char* caption;
    int key;  // a Qt::Key, 0 for none
    bool checkable;
    // A plain row opens its companion window; a checkable one is told its new state.
    void (*act)(ViewMenu& menu, bool checked);
    // Given the row's item once it is made, for a feature that follows the item itself; or
    // nullptr.
    void (*bind)(ViewMenu& menu, QAction& item);
    // The name `act` gives ShowCompanion, for a row whose window's place, and whether it was open
    // at the end of the run, are remembered; nullptr for none.
    const char* companion = nullptr;
};

// The rows, in menu order.
std::span<const ViewMenuRow> ViewMenuRows();

// The top-level "&View" menu (Alt+V), built from its rows and placed by the frame between "Attack
// Options" and "&Help". Its items exist from the start, so that their keys work before the menu
// was ever opened.
class ViewMenu final {
public:
    explicit ViewMenu(ViewSheet sheet);
    ~ViewMenu();
    ViewMenu(const ViewMenu&) = delete;
    ViewMenu& operator=(const ViewMenu&) = delete;

    const ViewSheet& Sheet() const { return m_sheet; }
    QMenu& Menu() const { return *m_menu; }
    QAction* Action(std::string_view objectName) const;

    // The companion window named `name`: made by `make` the first time, made a tool window of
    // the frame and placed where it was last (remembered), or else beside the frame
    // (CompanionWindow.h), then shown, raised and activated. A window `make` cannot build is
    // nullptr and nothing shows.
    using CompanionMaker = std::function<std::unique_ptr<QWidget>(ViewMenu&)>;
    QWidget* ShowCompanion(const std::string& name, const CompanionMaker& make);
    // nullptr until ShowCompanion made it.
    QWidget* Companion(const std::string& name) const;

private:
    // The companions open at the end of the last run, opened again behind the frame.
    void Reopen();

    ViewSheet m_sheet;
    QPointer<QMenu> m_menu;
    std::map<std::string, QPointer<QWidget>, std::less<>> m_companions;
    bool m_reopening = false;
    // While the frame closes, and the open companions with it.
    bool m_frameClosing = false;
};
