#include "shell/qt/ViewMenu.h"

#include "shell/qt/Accessibility.h"
#include "shell/qt/CompanionWindow.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/attacks/AttacksWindow.h"
#include "shell/qt/odds/OddsCompanion.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "shell/qt/speech/SpokenResults.h"
#include "shell/qt/target/TargetDialog.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

constexpr std::array kRows{
    ViewMenuRow{"ID_VIEW_ODDS", "Odds", Qt::Key_F2, false, &OpenOddsWindow, nullptr},
    ViewMenuRow{"ID_VIEW_SESSION_LOG", "Session Log", Qt::Key_F3, false, &OpenSessionLogWindow,
                nullptr},
    ViewMenuRow{"ID_VIEW_TARGET_DCV", "Target DCV\u2026", Qt::Key_F4, false, &OpenTargetDialog,
                nullptr},
    // The spoken results listen to the item itself (SpokenResults::Bind).
    ViewMenuRow{"ID_VIEW_SPEAK_RESULTS", "Speak Results", 0, true, [](ViewMenu&, bool) {},
                [](ViewMenu& menu, QAction& item) {
                    if (SpokenResults* speech = menu.Sheet().speech) {
                        speech->Bind(menu.Menu(), item);
                    }
                }},
    ViewMenuRow{"ID_VIEW_ATTACKS", "Attacks", Qt::Key_F5, false, &OpenAttacksWindow, &BindAttacks},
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
        QObject::connect(action, &QAction::triggered, m_menu,
                         [this, act = row.act](bool checked) { act(*this, checked); });
        if (row.bind != nullptr) {
            row.bind(*this, *action);
        }
    }
    sheet.frame.InsertViewMenu(*m_menu);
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
        PlaceCompanion(*window, m_sheet.frame);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QWidget* ViewMenu::Companion(const std::string& name) const {
    const auto it = m_companions.find(name);
    return it == m_companions.end() ? nullptr : it->second.data();
}
