/*
 * Builds the View menu from a table of rows and manages the companion windows the rows open. A
 * triggered item runs its row's `act`; for a companion that leads to ShowCompanion, which makes
 * the window once, places it and shows it again on later calls. With settings present, event hooks
 * on the frame and on each companion record place and open state at closing, and Reopen brings
 * back the windows that were open once the settings are loaded. Two flags carry the context
 * between these paths: one while Reopen runs, one while the frame closes.
 */
#include "shell/qt/ViewMenu.h"

#include "shell/qt/Accessibility.h"
#include "shell/qt/CompanionWindow.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/Settings.h"
#include "shell/qt/attacks/AttacksWindow.h"
#include "shell/qt/odds/OddsCompanion.h"
#include "shell/qt/sessionlog/SessionKeeper.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "shell/qt/speech/SpokenResults.h"
#include "shell/qt/target/TargetDialog.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

namespace {

// The rows hold plain function pointers, so a lambda here can capture nothing and reaches all it
// needs through the menu's sheet. The sheet's pointers may be nullptr, hence the test before each
// use.
constexpr std::array kRows{
    ViewMenuRow{"ID_VIEW_ODDS", "Odds", Qt::Key_F2, false, &OpenOddsWindow, nullptr, "odds"},
    ViewMenuRow{"ID_VIEW_SESSION_LOG", "Session Log", Qt::Key_F3, false, &OpenSessionLogWindow,
                nullptr, "session-log"},
    ViewMenuRow{"ID_VIEW_TARGET_DCV", "Target DCV\u2026", Qt::Key_F4, false, &OpenTargetDialog,
                nullptr},
    // The spoken results listen to the item itself (SpokenResults::Bind).
    ViewMenuRow{"ID_VIEW_SPEAK_RESULTS", "Speak Results", 0, true, [](ViewMenu&, bool) {},
                [](ViewMenu& menu, QAction& item) {
                    if (SpokenResults* speech = menu.Sheet().speech) {
                        speech->Bind(menu.Menu(), item);
                    }
                    if (Settings* settings = menu.Sheet().settings) {
                        settings->Bind(remembered::kSpeakResults, item);
                    }
                }},
    ViewMenuRow{"ID_VIEW_KEEP_SESSION_LOGS", "Keep Session Logs", 0, true,
                [](ViewMenu& menu, bool checked) {
                    if (SessionKeeper* sessions = menu.Sheet().sessions) {
                        sessions->SetKeeping(checked);
                    }
                },
                [](ViewMenu& menu, QAction& item) {
                    // The keeper is loaded before the item gets its state and is bound to the
                    // settings. setChecked emits toggled but not triggered, so setting the state
                    // here does not run `act`.
                    if (SessionKeeper* sessions = menu.Sheet().sessions) {
                        sessions->LoadWith(menu.Menu());
                    }
                    Settings* settings = menu.Sheet().settings;
                    item.setChecked(settings != nullptr
                                        ? settings->Get(remembered::kKeepSessionLogs)
                                        : remembered::kKeepSessionLogs.fallback);
                    if (settings != nullptr) {
                        settings->Bind(remembered::kKeepSessionLogs, item);
                    }
                }},
    ViewMenuRow{"ID_VIEW_ATTACKS", "Attacks", Qt::Key_F5, false, &OpenAttacksWindow, &BindAttacks,
                "attacks"},
};

// Runs `seen` on each event of one object, before the object has it.
class EventHook final : public QObject {
public:
    // A child of the object it watches, so it goes with that object and needs no other owner.
    EventHook(QObject& watched, std::function<void(QEvent&)> seen)
        : QObject(&watched), m_seen(std::move(seen)) {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            m_seen(*event);
        }
        // The base class returns false, so the event still reaches the object: the hook only looks
        // on.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QEvent&)> m_seen;
};

}  // namespace

std::span<const ViewMenuRow> ViewMenuRows() {
    return kRows;
}

ViewMenu::ViewMenu(ViewSheet sheet)
    : m_sheet(sheet), m_menu(new QMenu(QStringLiteral("&View"), &sheet.frame)) {
    m_menu->setObjectName(QStringLiteral("IDM_VIEW"));
    for (const ViewMenuRow& row : ViewMenuRows()) {
        QAction* action = m_menu->addAction(QString::fromUtf8(row.caption));
        action->setObjectName(QString::fromUtf8(row.objectName));
        action->setCheckable(row.checkable);
        if (row.key != 0) {
            action->setShortcut(QKeySequence(row.key));
            // In every window of the program, so that F2 and F3 lead from one to the other; a
            // modal dialog still blocks them.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        // The menu is the context, so the connection ends with it. `act` is copied out of the row,
        // and `this` must stay valid for as long as an item can be triggered.
        QObject::connect(action, &QAction::triggered, m_menu,
                         [this, act = row.act](bool checked) { act(*this, checked); });
        // Called last, when the item already has its name, its key and its checkable state, which
        // a `bind` may rely on.
        if (row.bind != nullptr) {
            row.bind(*this, *action);
        }
    }
    sheet.frame.InsertViewMenu(*m_menu);
    if (Settings* settings = sheet.settings) {
        // The frame closes the open companions as it closes (FrameWindow): they were open at the
        // end of the run.
        new EventHook(sheet.frame, [this](QEvent& event) {
            if (event.type() == QEvent::Close) {
                m_frameClosing = true;
                // The flag is true while the frame handles the event and closes its companions. It
                // falls back on the next turn of the event loop, so that if the frame stays open
                // after all, a companion closed later by hand is not remembered as open.
                QTimer::singleShot(0, m_menu, [this] { m_frameClosing = false; });
            }
        });
        settings->WhenLoaded(*m_menu, [this] { Reopen(); });
    }
}

ViewMenu::~ViewMenu() = default;

QAction* ViewMenu::Action(std::string_view objectName) const {
    const QString name =
        QString::fromUtf8(objectName.data(), static_cast<qsizetype>(objectName.size()));
    const auto actions = m_menu->actions();
    const auto it = std::find_if(actions.begin(), actions.end(), [&name](const QAction* action) {
        return action->objectName() == name;
    });
    return it == actions.end() ? nullptr : *it;
}

QWidget* ViewMenu::ShowCompanion(const std::string& name, const CompanionMaker& make) {
    // A window that was only closed is still here and is shown again where it stands; one that was
    // deleted reads as nullptr and is made anew.
    QWidget* window = Companion(name);
    if (window == nullptr) {
        std::unique_ptr<QWidget> made = make(*this);
        if (!made) {
            return nullptr;
        }
        // Owned by the frame and kept above it; it goes when the frame goes and never keeps the
        // program running once the frame is closed.
        made->setParent(&m_sheet.frame, Qt::Window);
        ExposeAsWindow(*made);
        window = made.release();
        m_companions[name] = window;
        MakeCompanionOf(*window, m_sheet.frame);
        Settings* settings = m_sheet.settings;
        // Placed before it is first shown, so that it does not appear in one spot and jump to
        // another. Without settings, or when the remembered place is not taken, it goes beside the
        // frame.
        if (settings == nullptr ||
            !PlaceCompanionAt(*window, m_sheet.frame,
                              settings->Get(remembered::CompanionFrame(name)),
                              settings->Get(remembered::CompanionGeometry(name)))) {
            PlaceCompanion(*window, m_sheet.frame);
        }
        if (settings != nullptr) {
            new EventHook(*window, [this, settings, name, window](QEvent& event) {
                if (event.type() == QEvent::Close) {
                    settings->Set(remembered::CompanionFrame(name), window->frameGeometry());
                    settings->Set(remembered::CompanionGeometry(name), window->geometry());
                    // Closed by the user, the window is remembered as closed; closed along with
                    // the frame, as open. The hook runs before the window has the event, so the
                    // geometry is still that of the visible window.
                    settings->Set(remembered::CompanionOpen(name), m_frameClosing);
                }
            });
        }
    }
    if (m_sheet.settings != nullptr) {
        m_sheet.settings->Set(remembered::CompanionOpen(name), true);
    }
    if (m_reopening) {
        // Behind the frame, which keeps the focus.
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        // The attribute matters only during show(); it is taken off again so that a later call can
        // activate the window as usual.
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, false);
        return window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// Called only through the settings' WhenLoaded, so the settings pointer is not tested here.
void ViewMenu::Reopen() {
    QWidget* active = QApplication::activeWindow();
    bool reopened = false;
    for (const ViewMenuRow& row : ViewMenuRows()) {
        // A window the user opened before the settings were loaded is left as it is.
        if (row.companion != nullptr && Companion(row.companion) == nullptr &&
            m_sheet.settings->Get(remembered::CompanionOpen(row.companion))) {
            // `act` has no parameter for this, so the flag tells ShowCompanion to show the window
            // behind the frame. It holds for this one call only.
            m_reopening = true;
            reopened = true;
            row.act(*this, false);
            m_reopening = false;
        }
    }
    // A window system that activates what it maps anyway gives the focus back.
    if (reopened && active != nullptr) {
        active->activateWindow();
    }
}

QWidget* ViewMenu::Companion(const std::string& name) const {
    const auto it = m_companions.find(name);
    // An entry whose window was deleted gives nullptr as well, since the map holds QPointers.
    return it == m_companions.end() ? nullptr : it->second.data();
}
