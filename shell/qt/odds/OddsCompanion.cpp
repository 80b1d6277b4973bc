#include "shell/qt/odds/OddsCompanion.h"

#include "attacks/AttackGroup.h"
#include "log/RollRecorder.h"
#include "log/Target.h"
#include "rules/Odds.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "shell/qt/ModuleFiles.h"
#include "shell/qt/SheetChanged.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsWindow.h"
#include "view/TarvexView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include <memory>
#include <optional>

namespace {

QString& FixedModuleFile() {
    static QString file;
    return file;
}

QString FindModule() {
    if (!FixedModuleFile().isEmpty()) {
        return FixedModuleFile();
    }
    return FindFileInDirs(OddsModuleFileName(),
                          OddsModuleDirs(QCoreApplication::applicationDirPath()));
}

// The window from its module; on failure, why, and nullptr.
OddsWindow* LoadOddsWindow(QString& why) {
    const QString path = FindModule();
    if (path.isEmpty()) {
        why =
            QStringLiteral("The odds window's module %1 was not found.").arg(OddsModuleFileName());
        return nullptr;
    }
    // Kept loaded for the rest of the run: the window's code lives in it.
    const LoadedModule module = LoadModule(path, kOddsWindowInterface);
    if (module.refusal == LoadedModule::Refusal::OtherVersion) {
        why = QStringLiteral("The odds window's module %1 is of another version.").arg(path);
        return nullptr;
    }
    if (module.factory == nullptr) {
        why = QStringLiteral("The odds window's module could not be loaded: %1").arg(module.error);
        return nullptr;
    }
    OddsWindow* window = module.As<OddsWindowFactory>()();
    if (window == nullptr) {
        why = QStringLiteral("The odds window's module made no window.");
    }
    return window;
}

// Shown in place of the charts when the module is missing, so that the menu item still says
// something instead of doing nothing.
std::unique_ptr<QWidget> MissingModuleWindow(const QString& why) {
    qWarning("%s", qUtf8Printable(why));
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("IDD_ODDS"));
    window->setWindowTitle(QStringLiteral("Tarvex Odds"));
    auto* layout = new QVBoxLayout(window.get());
    auto* label = new QLabel(why, window.get());
    label->setWordWrap(true);
    layout->addWidget(label);
    return window;
}

// Keeps an Odds window up to date: after a command the page is made again once the events at
// hand are in, so that a burst of commands costs one refresh and no command waits for the
// charts. A hidden window is refreshed when it shows again.
class OddsFeeder final : public QObject {
public:
    OddsFeeder(OddsWindow& window, const ViewSheet& sheet)
        : QObject(&window), m_window(window), m_sheet(sheet), m_groupSize(sheet.groupSize) {
        sheet.sheetChanged.Listen(*this, [this] { Later(); });
        if (m_groupSize != nullptr) {
            m_groupListener = m_groupSize->Listen(
                {.changed = [this] { Later(); }, .gone = [this] { m_groupSize = nullptr; }});
        }
        window.installEventFilter(this);
        // The box is the program's target: it shows it, and the user's DCV there sets it.
        if (sheet.target != nullptr) {
            m_target = std::make_unique<TargetListener>(*sheet.target,
                                                        [this](std::optional<std::int32_t> dcv) {
                                                            m_window.ShowTarget(dcv);
                                                            Later();
                                                        });
            window.ShowTarget(sheet.target->Dcv());
            window.OnTargetChosen([this](int dcv) {
                if (TargetSetting* setting = m_target->Setting()) {
                    setting->Set(dcv);
                }
            });
        }
    }

    ~OddsFeeder() override {
        if (m_groupSize != nullptr) {
            m_groupSize->Forget(m_groupListener);
        }
    }

    void Refresh() {
        SetPending(false);
        const std::string caption = m_sheet.view.GetDlgItemText(IDC_EFFECT_ROLL);
        std::optional<RollSettings> current;
        if (m_sheet.recorder != nullptr) {
            current = m_sheet.recorder->CurrentSettings(m_sheet.view);
        }
        SheetOdds odds = OddsOf(m_sheet.view, Target());
        if (m_groupSize != nullptr) {
            AddGroupHits(odds, m_groupSize->Attackers().value_or(0));
        }
        m_window.ShowPage(MakeOddsPage(odds, current ? &*current : nullptr, m_sheet.rolls,
                                       QString::fromStdString(Cp1252ToUtf8(caption))));
    }

protected:
    // Shown by the program, first or again after it was closed: the sheet may have changed
    // meanwhile. The desktop's own showing of a minimised window finds it up to date.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            Refresh();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::optional<std::int32_t> Target() const {
        const TargetSetting* setting = m_target ? m_target->Setting() : nullptr;
        return setting != nullptr ? setting->Dcv() : std::nullopt;
    }

    void Later() {
        if (!m_pending && m_window.isVisible()) {
            SetPending(true);
            QTimer::singleShot(0, this, [this] { Refresh(); });
        }
    }
    // Also a property of the window, for whoever must know that it shows the sheet of now.
    void SetPending(bool pending) {
        m_pending = pending;
        m_window.setProperty(kRefreshPending, pending);
    }

    OddsWindow& m_window;
    const ViewSheet& m_sheet;
    std::unique_ptr<TargetListener> m_target;
    GroupSize* m_groupSize;  // nullptr once it went
    int m_groupListener = 0;
    bool m_pending = false;
};

}  // namespace

QStringList OddsModuleDirs(const QString& executableDir) {
    return ModuleDirs(executableDir, QStringLiteral(TARVEX_ODDS_MODULE_FROM_BIN));
}

QString OddsModuleFileName() {
    return QStringLiteral(TARVEX_ODDS_MODULE_FILE);
}

void SetOddsModuleFile(const QString& path) {
    FixedModuleFile() = path;
}

void OpenOddsWindow(ViewMenu& menu, bool /*checked*/) {
    menu.ShowCompanion("odds", [](ViewMenu& owner) -> std::unique_ptr<QWidget> {
        QString why;
        OddsWindow* made = LoadOddsWindow(why);
        if (made == nullptr) {
            return MissingModuleWindow(why);
        }
        new OddsFeeder(*made, owner.Sheet());
        return std::unique_ptr<QWidget>(made);
    });
}
