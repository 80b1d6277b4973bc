/*
 * Keeps the saved attacks in memory, puts them on the sheet and lets the user edit them in a
 * window. One keeper, owned by the menu item, holds the book and its file; the window changes the
 * book through the keeper's Change and redraws when the keeper tells it. Reading, saving, import
 * and export run detached on job objects of their own, and 20 ms timers collect the results, so
 * the workers never touch the book itself. Nothing is read until the window opens or a Ctrl+number
 * key is pressed.
 */
#include "shell/qt/attacks/AttacksWindow.h"

#include "attacks/ApplyAttack.h"
#include "attacks/AttackGroup.h"
#include "log/RollRecorder.h"
#include "log/Target.h"
#include "shell/qt/Accessibility.h"
#include "shell/qt/DetachedJob.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ScreenReader.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "view/TarvexView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

namespace {

constexpr int kFirstKeys = 9;  // Ctrl+1 ... Ctrl+9

// The length is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "12d6+½ killing, OCV 5": what tells one attack from another at a glance.
QString AttackLine(const Attack& attack) {
    // The arg calls apply to the literal alone, before the name is joined on, so a "%1" inside an
    // attack's name stays as typed.
    QString line = FromUtf8(attack.name) + QStringLiteral(": %1d6%2 %3, OCV %4")
                                               .arg(attack.dice)
                                               .arg(ToQString(PartialDieName(attack.partialDie)))
                                               .arg(FromUtf8(DamageKey(attack.damage)))
                                               .arg(attack.ocv);
    if (attack.explosion) {
        line += QStringLiteral(", explosion");
    }
    if (attack.targetDcv) {
        line += QStringLiteral(", target DCV %1").arg(*attack.targetDcv);
    }
    return line;
}

// The prompts as real modal dialogs, used until SetPrompts puts others in their place.
class DialogPrompts final : public AttacksPrompts {
public:
    std::optional<QString> AskText(QWidget* owner, const QString& title, const QString& label,
                                   const QString& text) override {
        // Tells a cancelled dialog from an empty text that was accepted: the first gives nullopt,
        // the second an empty string. A note can be cleared that way.
        bool ok = false;
        const QString answer =
            QInputDialog::getText(owner, title, label, QLineEdit::Normal, text, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    }
    bool ConfirmDelete(QWidget* owner, const QString& what) override {
        return QMessageBox::question(owner, QStringLiteral("Delete"),
                                     QStringLiteral("Delete %1?").arg(what)) == QMessageBox::Yes;
    }
    QString AskExportFile(QWidget* owner, const QString& suggested) override {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Export Attacks"), suggested,
                                            QStringLiteral("Attacks (*.json)"));
    }
    QString AskImportFile(QWidget* owner) override {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Import Attacks"), QString(),
                                            QStringLiteral("Attacks (*.json)"));
    }
    ImportChoice AskImportChoice(QWidget* owner, const QString& name) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Import Attacks"),
                        QStringLiteral("A character named %1 exists.").arg(name),
                        QMessageBox::NoButton, owner);
        QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::AcceptRole);
        QPushButton* both = box.addButton(QStringLiteral("&Keep Both"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("&Skip"), QMessageBox::RejectRole);
        box.exec();
        // Anything but the first two buttons counts as Skip, closing the box included, so an
        // unanswered question leaves the existing character alone.
        return box.clickedButton() == replace ? ImportChoice::Replace
               : box.clickedButton() == both  ? ImportChoice::KeepBoth
                                              : ImportChoice::Skip;
    }
};

}  // namespace

// ---- The keeper ---------------------------------------------------------------------------------

struct AttacksKeeper::Job {
    // One read or save with all it works on. The job takes a copy of the store, and a save a copy
    // of the characters, so that its thread shares nothing with the keeper. Keeper and thread hold
    // it together by shared_ptr, which lets a stuck thread outlive the keeper.
    explicit Job(AttackStore from) : store(std::move(from)) {}
    AttackStore store;
    AttackStore::Opened opened;
    std::vector<Character> characters;
    FileSaveResult result;
    std::atomic<bool> done{false};
};

AttacksKeeper::AttacksKeeper(ViewMenu& menu, std::string path, QObject* parent)
    : QObject(parent), m_menu(menu), m_store(std::move(path)), m_watch(new QTimer(this)) {
    // The timer runs only while a read or a save is under way; Poll stops it when both are done.
    m_watch->setInterval(20);
    connect(m_watch, &QTimer::timeout, this, &AttacksKeeper::Poll);
}

AttacksKeeper::~AttacksKeeper() {
    // A change made while the one before it was being saved waits for that save: at the end it
    // would be lost. The last save is given a moment, as the settings' are; a stuck disk keeps
    // its thread, and the file keeps what was saved before.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The two seconds cover the running save and the one waiting behind it together. The loop ends
    // early when no save is left, or when the waiting one cannot be started.
    while (m_save != nullptr && std::chrono::steady_clock::now() < until) {
        if (!Finished(m_save)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Cleared first: with m_save still set, StartSave would only note that another save is
        // wanted and start nothing.
        m_save = nullptr;
        if (std::exchange(m_saveAgain, false)) {
            StartSave();
        }
    }
}

// Runs `then` at once when the book is there, otherwise keeps it until Poll has the book. The
// first call starts the read and later ones only join the queue. An empty function is allowed and
// just asks for the read.
void AttacksKeeper::WhenRead(std::function<void()> then) {
    if (m_read) {
        if (then) {
            then();
        }
        return;
    }
    if (then) {
        m_waiting.push_back(std::move(then));
    }
    if (m_open != nullptr) {
        return;
    }
    auto job = std::make_shared<Job>(m_store);
    // A non-empty text means that the thread did not start. m_open then stays nullptr and the
    // queue is kept, so the next call tries again.
    if (const std::string failed =
            StartDetached(job, [](Job& open) { open.opened = open.store.Open(); });
        !failed.empty()) {
        m_message = QStringLiteral("The attacks cannot be read: %1").arg(FromUtf8(failed));
        Tell();
        return;
    }
    m_open = std::move(job);
    m_watch->start();
}

// The one way to alter the book. Returns an empty text on success, otherwise the reason to show.
// Listeners redraw before it returns, so pointers into the book or to list items from before the
// call must not be used after it.
QString AttacksKeeper::Change(const std::function<std::string(AttackBook&)>& change) {
    if (!m_read) {
        return QStringLiteral("The attacks are still being read.");
    }
    if (!m_store.Writable()) {
        return QStringLiteral("The attacks file is open read only: nothing can be changed.");
    }
    // A change that returns a reason must have left the book as it was, because nothing is saved
    // or redrawn for it.
    const std::string refusal = change(m_book);
    if (!refusal.empty()) {
        return FromUtf8(refusal);
    }
    // Before Tell, so that when the save cannot be started, its message is already set as the
    // listeners redraw.
    StartSave();
    Tell();
    return {};
}

// At most one save runs at a time, so two never write the file together. Changes made meanwhile
// are gathered: three of them during one save lead to a single further save, which takes the book
// as it is by then.
void AttacksKeeper::StartSave() {
    if (m_save != nullptr) {
        m_saveAgain = true;
        return;
    }
    auto job = std::make_shared<Job>(m_store);
    // A copy taken now, so the book can be edited while the thread writes.
    job->characters = m_book.Characters();
    if (const std::string failed = StartDetached(job,
                                                 [](Job& save) {
                                                     save.result = save.store.Save(save.characters);
                                                     // Frees the copy on the worker, not later on the
                                                     // thread that collects the job.
                                                     save.characters = {};
                                                 });
        !failed.empty()) {
        m_message = QStringLiteral("The attacks could not be saved: %1").arg(FromUtf8(failed));
        return;
    }
    m_save = std::move(job);
    m_watch->start();
}

void AttacksKeeper::Poll() {
    if (Finished(m_open)) {
        // Moved out first, so m_open is already nullptr when the callbacks below run.
        const std::shared_ptr<Job> job = std::move(m_open);
        // Open ran on the job's copy of the store, so what it learned about the file has to be
        // brought back.
        m_store = job->store;
        m_book = AttackBook(std::move(job->opened.characters));
        m_message = FromUtf8(job->opened.message);
        // Set before the callbacks: ApplyNumbered asks for it again and would otherwise put itself
        // back in the queue, and Change would refuse.
        m_read = true;
        // Before the waiting calls, so that a key pressed during the read picks from the
        // remembered character, provided the settings are loaded by then.
        ChooseRemembered();
        // The queue is emptied before the first call, so a callback may call WhenRead without
        // altering the list being walked.
        for (const std::function<void()>& then : std::exchange(m_waiting, {})) {
            then();
        }
        Tell();
    }
    if (Finished(m_save)) {
        const std::shared_ptr<Job> job = std::move(m_save);
        if (!job->result.saved) {
            m_message = QStringLiteral(
                            "The attacks could not be saved to %1: %2. What was saved before "
                            "is kept.")
                            .arg(QDir::toNativeSeparators(FromUtf8(job->store.SavePath())),
                                 FromUtf8(job->result.reason));
        }
        // Comes after m_save was moved out, so the waiting save really starts. It runs after a
        // failed save too, which gives the newer state its own attempt.
        if (std::exchange(m_saveAgain, false)) {
            StartSave();
        }
        Tell();
    }
    // A save started just above keeps the timer going.
    if (m_open == nullptr && m_save == nullptr) {
        m_watch->stop();
    }
}

// Takes the index as it is; ChosenAttack and Refresh check it against the book. It does not call
// Tell, so the caller redraws, and Refresh itself can call it without going round in circles.
void AttacksKeeper::Choose(std::size_t character) {
    m_chosen = character;
    const std::vector<Character>& characters = m_book.Characters();
    Settings* settings = m_menu.Sheet().settings;
    // Remembered by name, since an index would point to someone else after a move. While the book
    // is not read there is no name to store, so the one from the last run is kept.
    if (settings != nullptr && m_read && character < characters.size()) {
        settings->Set(remembered::kChosenCharacter, FromUtf8(characters[character].name));
    }
}

void AttacksKeeper::ChooseRemembered() {
    Settings* settings = m_menu.Sheet().settings;
    if (settings == nullptr) {
        return;
    }
    // May run later than the read, when the settings arrive after the book; that is why it tells
    // the listeners itself. The first character with the name is taken, and with no match the
    // choice stays as it was.
    settings->WhenLoaded(*this, [this, settings] {
        const std::string name = settings->Get(remembered::kChosenCharacter).toStdString();
        const std::vector<Character>& characters = m_book.Characters();
        for (std::size_t at = 0; at < characters.size(); ++at) {
            if (characters[at].name == name) {
                m_chosen = at;
                Tell();
                return;
            }
        }
    });
}

void AttacksKeeper::Tell() {
    if (m_changed) {
        m_changed();
    }
}

// Returns false when there is no hand or the sheet refuses a field; the target is then left alone.
// An attack without a target DCV keeps the one that is set.
bool AttacksKeeper::Apply(const Attack& attack) {
    const ViewSheet& sheet = m_menu.Sheet();
    if (sheet.hand == nullptr) {
        return false;
    }
    // Each click of the hand gives its control the focus, as the mouse does, and a dialog on
    // the way hands the activation to the frame: the user's focus goes back where it was, in
    // the form and in the window that had it.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    // The frame's own focus widget is known even while another window is active. Both are held as
    // QPointers because the clicks or a dialog may delete a widget before the focus is given back.
    const QPointer<QWidget> formFocused = sheet.frame.focusWidget();
    if (!ApplyAttack(attack, sheet.view, *sheet.hand)) {
        return false;
    }
    // The form comes first and the active window second, so that the user ends in the window they
    // started from.
    if (formFocused && sheet.frame.focusWidget() != formFocused) {
        formFocused->setFocus(Qt::OtherFocusReason);
    }
    if (focused && QApplication::focusWidget() != focused) {
        focused->activateWindow();
        focused->setFocus(Qt::OtherFocusReason);
    }
    if (attack.targetDcv && sheet.target != nullptr) {
        sheet.target->Set(*attack.targetDcv);
    }
    return true;
}

// `number` counts from 0 within the chosen character. The pointer leads into the book and holds
// only until the book next changes, so callers copy the attack when something may happen in
// between.
const Attack* AttacksKeeper::ChosenAttack(std::size_t number) const {
    const std::vector<Character>& characters = m_book.Characters();
    if (m_chosen >= characters.size() || number >= characters[m_chosen].attacks.size()) {
        return nullptr;
    }
    return &characters[m_chosen].attacks[number];
}

bool AttacksKeeper::ApplyNumbered(std::size_t number) {
    if (!m_read) {
        // Before the book is read the key press is kept and this method is run again afterwards.
        // The false returned now means only that nothing has been applied yet.
        WhenRead([this, number] { ApplyNumbered(number); });
        return false;
    }
    const Attack* chosen = ChosenAttack(number);
    if (chosen == nullptr) {
        return false;
    }
    // A copy, because applying can bring up a dialog, and the book may change while it is open.
    const Attack attack = *chosen;
    const bool applied = Apply(attack);
    Announce(Applied(attack, applied));
    return applied;
}

// Shared by the keys and the Apply button, so both report in the same words.
QString AttacksKeeper::Applied(const Attack& attack, bool applied) {
    return applied ? QStringLiteral("Applied %1.").arg(FromUtf8(attack.name))
                   : QStringLiteral("The sheet refused a field; the attack stopped there.");
}

void AttacksKeeper::Announce(const QString& text) const {
    if (ScreenReaderNotes* notes = m_menu.Sheet().notes) {
        notes->Tell(text);
    }
}

// ---- The window ---------------------------------------------------------------------------------

struct AttacksWindow::FileJob {
    // Chooses which half of the job is used: an export fills `bytes` and reads `saved`, an import
    // reads `read`. `fileName` is for showing, `path` is the same name in the file system's
    // encoding.
    bool import = false;
    QString fileName;
    std::string path;
    std::string bytes;     // an export's
    FileSaveResult saved;  // an export's
    AttacksRead read;      // an import's
    std::atomic<bool> done{false};
};

AttacksWindow::AttacksWindow(AttacksKeeper& keeper, QWidget* parent)
    : QWidget(parent),
      m_keeper(keeper),
      m_keeperAlive(&keeper),
      m_characters(new QListWidget(this)),
      m_attacks(new QListWidget(this)),
      m_attackers(new QSpinBox(this)),
      m_status(new QLabel(this)),
      m_jobWatch(new QTimer(this)) {
    m_jobWatch->setInterval(20);
    connect(m_jobWatch, &QTimer::timeout, this, &AttacksWindow::FileJobDone);
    setObjectName(QStringLiteral("AttacksWindow"));
    setWindowTitle(QStringLiteral("Tarvex Attacks"));
    m_characters->setObjectName(QStringLiteral("AttackCharacters"));
    m_characters->setAccessibleName(QStringLiteral("Characters"));
    m_attacks->setObjectName(QStringLiteral("AttackList"));
    m_attacks->setAccessibleName(QStringLiteral("Attacks"));
    m_attackers->setObjectName(QStringLiteral("AttackersBox"));
    m_attackers->setAccessibleName(QStringLiteral("Attackers"));
    m_attackers->setRange(kMinGroupAttackers, kMaxGroupAttackers);
    m_status->setObjectName(QStringLiteral("AttacksStatus"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);

    auto* charactersLabel = new QLabel(QStringLiteral("&Characters:"), this);
    charactersLabel->setBuddy(m_characters);
    auto* attacksLabel = new QLabel(QStringLiteral("&Attacks:"), this);
    attacksLabel->setBuddy(m_attacks);
    auto* attackersLabel = new QLabel(QStringLiteral("Attac&kers:"), this);
    attackersLabel->setBuddy(m_attackers);

    struct ButtonRow {
        const char* objectName;
        const char* caption;
        // Only methods without parameters fit the table; Move and Export take one and get their
        // buttons one by one below.
        void (AttacksWindow::*act)();
    };
    static constexpr ButtonRow kButtons[]{
        {"NewCharacterButton", "&New Character...", &AttacksWindow::NewCharacter},
        {"SaveSheetButton", "&Save Sheet as Attack...", &AttacksWindow::SaveSheetAsAttack},
        {"ApplyButton", "A&pply", &AttacksWindow::ApplyCurrent},
        {"RenameButton", "&Rename...", &AttacksWindow::Rename},
        {"NoteButton", "N&ote...", &AttacksWindow::EditNote},
        {"DuplicateButton", "D&uplicate", &AttacksWindow::Duplicate},
        {"DeleteButton", "De&lete...", &AttacksWindow::Delete},
        {"ImportButton", "&Import...", &AttacksWindow::Import},
    };
    auto* buttons = new QVBoxLayout;
    for (const ButtonRow& row : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(row.caption), this);
        button->setObjectName(QString::fromUtf8(row.objectName));
        connect(button, &QPushButton::clicked, this, [this, act = row.act] { (this->*act)(); });
        buttons->addWidget(button);
    }
    auto* up = new QPushButton(QStringLiteral("&Move Up"), this);
    up->setObjectName(QStringLiteral("MoveUpButton"));
    connect(up, &QPushButton::clicked, this, [this] { Move(-1); });
    auto* down = new QPushButton(QStringLiteral("Move &Down"), this);
    down->setObjectName(QStringLiteral("MoveDownButton"));
    connect(down, &QPushButton::clicked, this, [this] { Move(1); });
    buttons->addWidget(up);
    buttons->addWidget(down);
    auto* exportOne = new QPushButton(QStringLiteral("&Export Character..."), this);
    exportOne->setObjectName(QStringLiteral("ExportCharacterButton"));
    connect(exportOne, &QPushButton::clicked, this, [this] { Export(false); });
    auto* exportAll = new QPushButton(QStringLiteral("E&xport All..."), this);
    exportAll->setObjectName(QStringLiteral("ExportAllButton"));
    connect(exportAll, &QPushButton::clicked, this, [this] { Export(true); });
    buttons->addWidget(exportOne);
    buttons->addWidget(exportAll);
    auto* last = new QPushButton(QStringLiteral("Apply Las&t Attack"), this);
    last->setObjectName(QStringLiteral("ApplyLastButton"));
    connect(last, &QPushButton::clicked, this, [this] {
        const ViewSheet& sheet = m_keeper.Menu().Sheet();
        // A sheet without a roll log and a log without an attack give the same answer: nothing was
        // rolled yet.
        const std::optional<Attack> attack =
            sheet.rolls != nullptr ? LastRolledAttack(*sheet.rolls, sheet.view) : std::nullopt;
        if (!attack) {
            Tell(QStringLiteral("No attack was rolled yet."));
        } else if (!m_keeper.Apply(*attack)) {
            Tell(QStringLiteral("The sheet refused a field; the attack stopped there."));
        }
    });
    buttons->addWidget(last);
    buttons->addStretch();
    auto* group = new QPushButton(QStringLiteral("Roll &Group"), this);
    group->setObjectName(QStringLiteral("RollGroupButton"));
    connect(group, &QPushButton::clicked, this, &AttacksWindow::RollGroup);
    // Made with the lists, "Attackers" is reached where it stands: in the row below the buttons.
    setTabOrder(last, m_attackers);
    setTabOrder(m_attackers, group);

    auto* grid = new QGridLayout(this);
    grid->addWidget(charactersLabel, 0, 0);
    grid->addWidget(attacksLabel, 0, 1);
    grid->addWidget(m_characters, 1, 0);
    grid->addWidget(m_attacks, 1, 1);
    grid->addLayout(buttons, 1, 2);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(attackersLabel);
    groupRow->addWidget(m_attackers);
    groupRow->addWidget(group);
    groupRow->addStretch();
    grid->addLayout(groupRow, 2, 0, 1, 3);
    grid->addWidget(m_status, 3, 0, 1, 3);

    connect(m_characters, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no current item; cast to an unsigned index it would become a huge number,
        // so it is not passed on.
        if (row >= 0) {
            m_keeper.Choose(static_cast<std::size_t>(row));
        }
        Refresh();
    });
    connect(m_attacks, &QListWidget::itemActivated, this, [this] { ApplyCurrent(); });
    // A button takes the focus from the lists: the one that had it last is the one it acts on.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == m_characters || now == m_attacks) {
            m_onCharacters = now == m_characters;
            // Readers hear the list, then the item the user is at.
            auto* list = static_cast<QListWidget*>(now);
            // Queued, so the item is told after the focus change has been dealt with. The list is
            // the call's target, so the call is dropped if the list is deleted first.
            QMetaObject::invokeMethod(
                list, [list] { TellCurrentItem(*list); }, Qt::QueuedConnection);
        }
    });
    // The box is the group's size for the Odds window while the window is there.
    if (GroupSize* size = m_keeper.Menu().Sheet().groupSize) {
        // valueChanged reports only later changes, so the starting value is handed over here.
        size->Set(m_attackers->value());
        connect(m_attackers, &QSpinBox::valueChanged, this,
                [size](int attackers) { size->Set(attackers); });
    }
    // Set before the read is asked for, so that Poll's Tell finds this window. If the book was
    // read earlier, by a key for instance, the empty WhenRead does nothing and the Refresh below
    // fills the lists.
    m_keeper.SetChanged([this] { Refresh(); });
    m_status->setText(QStringLiteral("Reading the attacks..."));
    m_keeper.WhenRead({});
    Refresh();
}

AttacksWindow::~AttacksWindow() {
    // The focus moves while the widgets go, after this part of the window is gone.
    disconnect(m_focusWatch);
    if (m_keeperAlive) {
        // The callback holds a pointer to this window, so the keeper must drop it. The keeper may
        // be gone first when the whole frame is torn down, hence the test.
        m_keeper.SetChanged({});
    }
}

// The prompts stay the caller's and must live as long as the window may ask; nullptr brings back
// the real dialogs.
void AttacksWindow::SetPrompts(AttacksPrompts* prompts) {
    m_prompts = prompts;
}

AttacksPrompts& AttacksWindow::Prompts() {
    if (m_prompts != nullptr) {
        return *m_prompts;
    }
    if (!m_ownPrompts) {
        m_ownPrompts = std::make_unique<DialogPrompts>();
    }
    return *m_ownPrompts;
}

bool AttacksWindow::OnCharacters() const {
    // With no current attack an action falls to the character. So whenever this is false the
    // attack row is 0 or more, which the casts in Duplicate and Delete rely on.
    return m_onCharacters || m_attacks->currentRow() < 0;
}

// Shows the text and has it read out. An empty text, which is what Change returns on success,
// clears the line and is not announced.
void AttacksWindow::Tell(const QString& text) {
    m_status->setText(text);
    if (!text.isEmpty() && m_keeperAlive) {
        m_keeper.Announce(text);
    }
}

// Rebuilds both lists from the book and puts the selection back. It is the answer to every Tell of
// the keeper, so it must not cause another one.
void AttacksWindow::Refresh() {
    const std::vector<Character>& characters = m_keeper.Book().Characters();
    std::size_t chosen = m_keeper.Chosen();
    // After a deletion the index may lie past the end: with 3 characters and the last chosen,
    // removing it leaves 2 and the choice moves from 2 to 1. An empty book gives 0.
    if (chosen >= characters.size()) {
        chosen = characters.empty() ? 0 : characters.size() - 1;
        m_keeper.Choose(chosen);
    }
    // clear and setCurrentRow would emit currentRowChanged, whose handler calls Refresh again. The
    // blocker holds until the function ends; the attack list has no such handler.
    const QSignalBlocker quiet(m_characters);
    m_characters->clear();
    for (const Character& character : characters) {
        auto* item = new QListWidgetItem(FromUtf8(character.name), m_characters);
        item->setToolTip(FromUtf8(character.note));
        item->setData(Qt::AccessibleDescriptionRole, item->toolTip());
    }
    if (!characters.empty()) {
        m_characters->setCurrentRow(static_cast<int>(chosen));
    }
    // Read before clear, which resets the current row to -1.
    const int attackRow = m_attacks->currentRow();
    m_attacks->clear();
    if (chosen < characters.size()) {
        const std::vector<Attack>& attacks = characters[chosen].attacks;
        for (std::size_t i = 0; i < attacks.size(); ++i) {
            QString line = AttackLine(attacks[i]);
            if (i < kFirstKeys) {
                line += QStringLiteral(" (Ctrl+%1)").arg(i + 1);
            }
            auto* item = new QListWidgetItem(line, m_attacks);
            item->setToolTip(FromUtf8(attacks[i].note));
            // Readers read an item's description, never its tooltip.
            item->setData(Qt::AccessibleDescriptionRole, item->toolTip());
        }
        if (!attacks.empty()) {
            // Keeps the user's place where possible: row 4 of a list that now has four attacks
            // becomes 3, and -1 becomes 0. An empty list is left out because clamp needs an upper
            // bound not below the lower one.
            m_attacks->setCurrentRow(
                std::clamp(attackRow, 0, static_cast<int>(attacks.size()) - 1));
        }
    }
    if (!m_keeper.Read()) {
        m_status->setText(QStringLiteral("Reading the attacks..."));
    } else if (!m_keeper.Message().isEmpty()) {
        // Only the "Reading" text is cleared once the book is there; any other line, such as the
        // result of the last action, stays.
        m_status->setText(m_keeper.Message());
    } else if (m_status->text() == QStringLiteral("Reading the attacks...")) {
        m_status->clear();
    }
}

void AttacksWindow::NewCharacter() {
    const std::optional<QString> name = Prompts().AskText(this, QStringLiteral("New Character"),
                                                          QStringLiteral("Name:"), QString());
    if (!name) {
        return;
    }
    const QString refusal =
        m_keeper.Change([&](AttackBook& book) { return book.AddCharacter(name->toStdString()); });
    if (!refusal.isEmpty()) {
        Tell(refusal);
        return;
    }
    // The new character is the last in the book. Change has already redrawn with the old choice,
    // so a second Refresh is needed to show the new one.
    m_keeper.Choose(m_keeper.Book().Characters().size() - 1);
    Refresh();
}

void AttacksWindow::SaveSheetAsAttack() {
    // An attack needs a character to belong to, so an empty book asks for one first; if it is
    // still empty, the user cancelled or the name was refused. While the book is being read this
    // is skipped, and Change gives the reason further down.
    if (m_keeper.Read() && m_keeper.Book().Empty()) {
        NewCharacter();
        if (m_keeper.Book().Empty()) {
            return;
        }
    }
    // Read after NewCharacter, which may have moved the choice.
    const std::size_t chosen = m_keeper.Chosen();
    const std::size_t count = chosen < m_keeper.Book().Characters().size()
                                  ? m_keeper.Book().Characters()[chosen].attacks.size()
                                  : 0;
    const std::optional<QString> name =
        Prompts().AskText(this, QStringLiteral("Save Sheet as Attack"), QStringLiteral("Name:"),
                          QStringLiteral("Attack %1").arg(count + 1));
    if (!name) {
        return;
    }
    // The sheet is read after the name is given, so a cancelled dialog costs nothing.
    Attack attack = ReadAttack(m_keeper.Menu().Sheet().view);
    attack.name = name->toStdString();
    const QString refusal =
        m_keeper.Change([&](AttackBook& book) { return book.AddAttack(chosen, attack); });
    if (!refusal.isEmpty()) {
        Tell(refusal);
        return;
    }
    // Change has already refilled the list through the keeper's Tell, so the new attack stands in
    // its last row.
    m_attacks->setCurrentRow(m_attacks->count() - 1);
    // Screen readers present the new current attack as focused: the focus goes there too, so
    // that Enter applies what they just read.
    m_attacks->setFocus();
}

const Attack* AttacksWindow::CurrentAttack() const {
    const int row = m_attacks->currentRow();
    return row < 0 ? nullptr : m_keeper.ChosenAttack(static_cast<std::size_t>(row));
}

void AttacksWindow::ApplyCurrent() {
    const Attack* current = CurrentAttack();
    if (current == nullptr) {
        return;
    }
    const Attack attack = *current;
    Tell(AttacksKeeper::Applied(attack, m_keeper.Apply(attack)));
}

void AttacksWindow::Rename() {
    EditText(false);
}

void AttacksWindow::EditNote() {
    EditText(true);
}

void AttacksWindow::EditText(bool note) {
    const std::size_t chosen = m_keeper.Chosen();
    const std::vector<Character>& characters = m_keeper.Book().Characters();
    if (chosen >= characters.size()) {
        return;
    }
    // Settled before the dialog opens, along with the row, so that the answer goes to the entry
    // whose text was shown.
    const bool character = OnCharacters();
    // Without a current attack the row is -1; it becomes 0 to keep the cast in range and is not
    // used then, since OnCharacters is true.
    const auto row = static_cast<std::size_t>(std::max(m_attacks->currentRow(), 0));
    const Character& owner = characters[chosen];
    // A copy of the text, independent of the book while the dialog is open.
    const std::string now = character
                                ? (note ? owner.note : owner.name)
                                : (note ? owner.attacks.at(row).note : owner.attacks.at(row).name);
    const std::optional<QString> typed =
        note ? Prompts().AskText(this, QStringLiteral("Note"), QStringLiteral("Note:"),
                                 FromUtf8(now))
             : Prompts().AskText(this, QStringLiteral("Rename"), QStringLiteral("Name:"),
                                 FromUtf8(now));
    if (!typed) {
        return;
    }
    Tell(m_keeper.Change([&](AttackBook& book) {
        std::string text = typed->toStdString();
        if (character) {
            return note ? book.SetCharacterNote(chosen, std::move(text))
                        : book.RenameCharacter(chosen, std::move(text));
        }
        return note ? book.SetAttackNote(chosen, row, std::move(text))
                    : book.RenameAttack(chosen, row, std::move(text));
    }));
}

void AttacksWindow::Move(int by) {
    const std::size_t chosen = m_keeper.Chosen();
    const bool character = OnCharacters();
    const int from = character ? static_cast<int>(chosen) : m_attacks->currentRow();
    const int to = from + by;
    // Tested before the casts: moving the first entry up gives 0 - 1 = -1, which as an unsigned
    // index would be huge. The far end is left to the book, which refuses it.
    if (from < 0 || to < 0) {
        return;
    }
    const QString refusal = m_keeper.Change([&](AttackBook& book) {
        return character ? book.MoveCharacter(static_cast<std::size_t>(from),
                                              static_cast<std::size_t>(to))
                         : book.MoveAttack(chosen, static_cast<std::size_t>(from),
                                           static_cast<std::size_t>(to));
    });
    if (!refusal.isEmpty()) {
        return;  // at an end of the list
    }
    if (character) {
        // The choice follows the moved character. Change redrew while the index still had its old
        // value, so the list is drawn once more; for an attack it is enough to move the current
        // row.
        m_keeper.Choose(static_cast<std::size_t>(to));
        Refresh();
    } else {
        m_attacks->setCurrentRow(to);
    }
}

void AttacksWindow::Duplicate() {
    const std::size_t chosen = m_keeper.Chosen();
    const bool character = OnCharacters();
    // May be -1, but then OnCharacters is true and the row is not used.
    const int row = m_attacks->currentRow();
    Tell(m_keeper.Change([&](AttackBook& book) {
        return character ? book.DuplicateCharacter(chosen)
                         : book.DuplicateAttack(chosen, static_cast<std::size_t>(row));
    }));
}

void AttacksWindow::Delete() {
    const std::size_t chosen = m_keeper.Chosen();
    const std::vector<Character>& characters = m_keeper.Book().Characters();
    if (chosen >= characters.size()) {
        return;
    }
    const bool character = OnCharacters();
    const int row = m_attacks->currentRow();
    // Names what will go, attacks included for a character, so that the question is asked about
    // the same entry that is removed below.
    const QString what =
        character
            ? QStringLiteral("the character %1 and its attacks")
                  .arg(FromUtf8(characters[chosen].name))
            : QStringLiteral("the attack %1")
                  .arg(FromUtf8(characters[chosen].attacks.at(static_cast<std::size_t>(row)).name));
    if (!Prompts().ConfirmDelete(this, what)) {
        return;
    }
    Tell(m_keeper.Change([&](AttackBook& book) {
        return character ? book.RemoveCharacter(chosen)
                         : book.RemoveAttack(chosen, static_cast<std::size_t>(row));
    }));
}

void AttacksWindow::RollGroup() {
    const ViewSheet& sheet = m_keeper.Menu().Sheet();
    // The group needs the hand to work the sheet, the recorder to mark the rolls and the log to
    // sum them up; without one of them the button does nothing.
    if (sheet.hand == nullptr || sheet.groups == nullptr || sheet.rolls == nullptr) {
        return;
    }
    // The chosen attack first, when there is one; else the sheet as it stands. Only a refusal is
    // told: the group's summary is what readers hear.
    if (const Attack* current = CurrentAttack(); current != nullptr && !m_keeper.Apply(*current)) {
        Tell(QStringLiteral("The sheet refused a field; the attack stopped there."));
    }
    const GroupSummary summary =
        ::RollGroup(m_attackers->value(), *sheet.hand, *sheet.groups, *sheet.rolls);
    // Readers hear the summary from the rolls' announcer, once: here only the line.
    m_status->setText(QString::fromStdString(GroupSummaryText(summary)));
}

void AttacksWindow::Export(bool all) {
    const std::vector<Character>& characters = m_keeper.Book().Characters();
    const std::size_t chosen = m_keeper.Chosen();
    if (Busy() || characters.empty() || (!all && chosen >= characters.size())) {
        return;
    }
    // A view into the book, not a copy: the whole list, or the one chosen character as a span of
    // length 1. The test above guarantees that the index is in range.
    const std::span<const Character> exported =
        all ? std::span<const Character>(characters)
            : std::span<const Character>(&characters[chosen], 1);
    const QString fileName = Prompts().AskExportFile(
        this, (all ? QStringLiteral("attacks") : FromUtf8(characters[chosen].name)) +
                  QStringLiteral(".json"));
    if (fileName.isEmpty()) {
        return;
    }
    auto job = std::make_shared<FileJob>();
    job->fileName = fileName;
    job->path = QFile::encodeName(fileName).toStdString();
    // The text is built here, so the worker needs only the job's own bytes and path and never the
    // book.
    job->bytes = AttacksFileText(exported);
    // As with the keeper's jobs, a non-empty text means that the work did not start; the job is
    // then dropped and the timer stays off.
    if (const std::string failed = SaveDetached(job); !failed.empty()) {
        Tell(FromUtf8(failed));
        return;
    }
    m_job = std::move(job);
    m_jobWatch->start();
    Tell(QStringLiteral("Exporting to %1...").arg(QDir::toNativeSeparators(fileName)));
}

void AttacksWindow::Import() {
    // One file job at a time. The book must be read already, since Change would refuse the result
    // after the user had picked a file.
    if (Busy() || !m_keeper.Read()) {
        return;
    }
    const QString fileName = Prompts().AskImportFile(this);
    if (fileName.isEmpty()) {
        return;
    }
    auto job = std::make_shared<FileJob>();
    job->import = true;
    job->fileName = fileName;
    job->path = QFile::encodeName(fileName).toStdString();
    if (const std::string failed =
            StartDetached(job, [](FileJob& read) { read.read = ReadAttacksFile(read.path); });
        !failed.empty()) {
        Tell(FromUtf8(failed));
        return;
    }
    m_job = std::move(job);
    m_jobWatch->start();
    Tell(QStringLiteral("Reading %1...").arg(QDir::toNativeSeparators(fileName)));
}

void AttacksWindow::FileJobDone() {
    if (!Finished(m_job)) {
        return;
    }
    // Stopped before anything else, because an import may open dialogs whose event loop would keep
    // the timer firing.
    m_jobWatch->stop();
    const std::shared_ptr<FileJob> job = std::move(m_job);
    const QString file = QDir::toNativeSeparators(job->fileName);
    if (!job->import) {
        Tell(job->saved.saved ? QStringLiteral("Exported to %1.").arg(file)
                              : QStringLiteral("Could not export to %1: %2.")
                                    .arg(file, FromUtf8(job->saved.reason)));
        return;
    }
    if (!job->read.Read()) {
        Tell(QStringLiteral("Could not import %1: %2.").arg(file, FromUtf8(job->read.error)));
        return;
    }
    // Filled inside the change. If Change refuses before running it, the counts stay untouched and
    // the refusal is shown in their place.
    AttackBook::ImportCounts counts;
    const QString refusal = m_keeper.Change([&](AttackBook& book) {
        // The book asks about each clash while the import is under way, so the dialogs run inside
        // the change. The empty text returned afterwards makes it count as done, and it is saved
        // once for the whole file.
        counts = book.Import(std::move(job->read.characters),
                             [this](const Character& existing, const Character&) {
                                 return Prompts().AskImportChoice(this, FromUtf8(existing.name));
                             });
        return std::string();
    });
    Tell(!refusal.isEmpty()
             ? refusal
             : QStringLiteral("Imported from %1: %2 added, %3 replaced, %4 kept beside, %5 "
                              "skipped.")
                   .arg(file)
                   .arg(counts.added)
                   .arg(counts.replaced)
                   .arg(counts.keptBoth)
                   .arg(counts.skipped));
}

// Returns nullptr when the item has no direct child of that name or the child is of another type;
// OpenAttacksWindow then does nothing.
AttacksKeeper* KeeperOf(const QAction& item) {
    // No meta-object of its own to find it by its class: by its name, then its type.
    return dynamic_cast<AttacksKeeper*>(
        item.findChild<QObject*>(QStringLiteral("AttacksKeeper"), Qt::FindDirectChildrenOnly));
}

void BindAttacks(ViewMenu& menu, QAction& item) {
    // Owned by the menu item and made with it, so the number keys work before the window was ever
    // opened, and the attacks outlive the window. No file is read here.
    auto* keeper = new AttacksKeeper(menu, DefaultAttacksPath(), &item);
    keeper->setObjectName(QStringLiteral("AttacksKeeper"));
    FrameWindow& frame = menu.Sheet().frame;
    for (int number = 1; number <= kFirstKeys; ++number) {
        auto* key = new QAction(&frame);
        key->setObjectName(QStringLiteral("ID_APPLY_ATTACK_%1").arg(number));
        // The digit keys have consecutive codes, so Key_0 + 3 is Key_3. Ctrl+1 stands for attack 0
        // of the chosen character, hence the number - 1 below.
        key->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)));
        // From every window of the program; a modal dialog still blocks it.
        key->setShortcutContext(Qt::ApplicationShortcut);
        // An action in no menu has a working shortcut only once it is added to a widget.
        frame.addAction(key);
        QObject::connect(key, &QAction::triggered, keeper, [keeper, number] {
            keeper->ApplyNumbered(static_cast<std::size_t>(number - 1));
        });
    }
}

void OpenAttacksWindow(ViewMenu& menu, bool /*checked*/) {
    QAction* item = menu.Action("ID_VIEW_ATTACKS");
    AttacksKeeper* keeper = item != nullptr ? KeeperOf(*item) : nullptr;
    if (keeper == nullptr) {
        return;
    }
    // The name must match the row's `companion` in the View menu, under which place and open state
    // are remembered. The maker runs only when there is no such window yet; otherwise the existing
    // one is shown again.
    menu.ShowCompanion("attacks", [keeper](ViewMenu&) -> std::unique_ptr<QWidget> {
        return std::make_unique<AttacksWindow>(*keeper);
    });
}
