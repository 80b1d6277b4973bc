/*
 * Shows a roll log as a table, with the dice and the explosion of one roll below it, and copies,
 * saves, clears and reopens logs. What the window shows comes through m_model: its row and reset
 * signals lead to RollsChanged, which sets the buttons and then calls ShowExplosion for the lower
 * lists. Saving and opening each hand a job to a detached thread, and a 20 ms timer on the
 * window's thread looks for its end and acts on the result. A session read from a file gets a
 * second window of the same class, which owns its log. Every question and error message goes
 * through Prompts(), so it can be answered without a desktop dialog.
 */
#include "shell/qt/sessionlog/SessionLogWindow.h"

#include "log/RollLogTable.h"
#include "log/RollRecord.h"
#include "log/SessionJournal.h"
#include "sheet/FileSave.h"
#include "shell/qt/Accessibility.h"
#include "shell/qt/CompanionWindow.h"
#include "shell/qt/DetachedJob.h"
#include "shell/qt/QtText.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/sessionlog/SessionLogModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kTitle = QStringLiteral("Tarvex Session Log");
const QString kSaveTitle = QStringLiteral("Save Session Log");
const QString kOpenTitle = QStringLiteral("Open Session");
// Ctrl+C's neighbour; the frame's keyboard table has no Ctrl+Shift+C to take it first.
const QKeySequence kCopyMarkdownKey(Qt::CTRL | Qt::SHIFT | Qt::Key_C);

// The prompts used where SetPrompts gave no others. Each call is modal and runs an event loop of
// its own, so timers fire and rolls may arrive before it returns; callers test their state again
// afterwards.
class DesktopPrompts final : public SessionLogPrompts {
public:
    QString AskSaveFileName(QWidget* owner) override {
        QFileDialog dialog(owner, kSaveTitle, QDir::homePath(),
                           QStringLiteral("CSV files (*.csv);;All files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Added to a name typed without a suffix: "rolls" comes back as "rolls.csv", so the
        // caller's test for an existing file sees the name that will be written.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // The window asks about replacing, once it has seen what is there.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(m_chosen.isEmpty() ? QStringLiteral("tarvex-session.csv") : m_chosen);
        // An empty string means cancelled. The name remembered from an earlier save is left alone
        // then, and is offered again next time.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return {};
        }
        m_chosen = dialog.selectedFiles().front();
        return m_chosen;
    }
    // Asked in the translation context of QFileDialog, so a loaded Qt translation supplies the
    // text. "No" is the default button, so Enter alone replaces nothing.
    bool ConfirmReplace(QWidget* owner, const QString& fileName) override {
        // The file dialog's own question, in its own words.
        return QMessageBox::warning(
                   owner, kSaveTitle,
                   QCoreApplication::translate("QFileDialog",
                                               "%1 already exists.\nDo you want to replace it?")
                       .arg(QFileInfo(fileName).fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }
    bool ConfirmClear(QWidget* owner, std::size_t rolls) override {
        return QMessageBox::question(
                   owner, kTitle,
                   QStringLiteral("Clear the session log? Its %1 rolls will be gone.").arg(rolls),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    }
    void ShowSaveError(QWidget* owner, const QString& text) override {
        QMessageBox::warning(owner, kTitle, text);
    }
    // Starts in the given folder every time; unlike the save dialog, it remembers no earlier
    // choice.
    QString AskSessionFileName(QWidget* owner, const QString& folder) override {
        QFileDialog dialog(owner, kOpenTitle, folder,
                           QStringLiteral("Session logs (session-*.jsonl);;All files (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return {};
        }
        return dialog.selectedFiles().front();
    }

private:
    QString m_chosen;
};

// The table enters at the newest roll, by the focus or by the first key, and stays where the user
// left it after that.
class LogTable final : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Qt's item view also asks for a cursor move when it gains focus without a current cell, so
    // this one test covers both focus and keys. With 120 rows and no current cell, any key leads
    // to row 119, column 0, whatever its direction. An empty table falls through to the base
    // class.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (!currentIndex().isValid() && model() != nullptr && model()->rowCount() > 0) {
            return model()->index(model()->rowCount() - 1, 0);
        }
        return QTableView::moveCursor(action, modifiers);
    }

    // A reader coming back to the table is told the cell it is at.
    void focusInEvent(QFocusEvent* event) override {
        QTableView::focusInEvent(event);
        // Queued, so that the reader is told after the focus change has been dealt with. The table
        // is the context object, so the call is dropped if the table is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { TellCurrentItem(*this); }, Qt::QueuedConnection);
    }
};

}  // namespace

// The log is not owned here and may go before the window; the methods ask m_model->Log() each time
// and handle nullptr. m_explosionRows keeps a reference to *m_model, so m_model has to be declared
// ahead of it in the class. The widgets and models are children of the window and are deleted with
// it.
SessionLogWindow::SessionLogWindow(RollLog& log, QWidget* parent)
    : QWidget(parent),
      m_model(new SessionLogModel(log, this)),
      m_explosionRows(new ExplosionRowsModel(*m_model, this)),
      m_table(new LogTable(this)),
      m_diceTitle(new QLabel(this)),
      m_diceRuns(new QStandardItemModel(this)),
      m_dice(new QListView(this)),
      m_explosionTitle(new QLabel(this)),
      m_explosion(new QListView(this)),
      m_seed(new QLabel(this)),
      m_dropped(new QLabel(this)),
      m_copyLast(new QPushButton(QStringLiteral("Copy Last Roll"), this)),
      m_copyMarkdown(new QPushButton(QStringLiteral("Copy as Markdown"), this)),
      m_saveAs(new QPushButton(QStringLiteral("Save As\u2026"), this)),
      m_clear(new QPushButton(QStringLiteral("Clear"), this)),
      m_openSession(new QPushButton(QStringLiteral("Open Session\u2026"), this)),
      m_saveWatch(new QTimer(this)),
      m_openWatch(new QTimer(this)) {
    setObjectName(QStringLiteral("SessionLogWindow"));
    setWindowTitle(kTitle);
    m_table->setObjectName(QStringLiteral("SessionLogTable"));
    m_diceTitle->setObjectName(QStringLiteral("SessionLogDiceTitle"));
    m_dice->setObjectName(QStringLiteral("SessionLogDice"));
    m_explosionTitle->setObjectName(QStringLiteral("SessionLogExplosionTitle"));
    m_explosion->setObjectName(QStringLiteral("SessionLogExplosion"));
    m_seed->setObjectName(QStringLiteral("SessionLogSeed"));
    m_dropped->setObjectName(QStringLiteral("SessionLogDropped"));
    m_copyLast->setObjectName(QStringLiteral("SessionLogCopyLast"));
    m_copyMarkdown->setObjectName(QStringLiteral("SessionLogCopyMarkdown"));
    m_saveAs->setObjectName(QStringLiteral("SessionLogSaveAs"));
    m_clear->setObjectName(QStringLiteral("SessionLogClear"));
    m_openSession->setObjectName(QStringLiteral("SessionLogOpenSession"));

    // Comes before the column sizing and before the connection to selectionModel() below: the
    // header has no sections without a model, and setModel() gives the view a new selection model.
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons; the arrow keys walk its cells.
    m_table->setTabKeyNavigation(false);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    // The roll's number is a column of its own. Every row is one line high, so that no row is
    // measured: the view's cost stays that of the rows it shows.
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed height taken from the font: a font 16 pixels high gives rows of 22.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView& header = *m_table->horizontalHeader();
    header.setStretchLastSection(false);
    header.setSectionResizeMode(QHeaderView::Interactive);
    header.setHighlightSections(false);
    SizeColumns();
    m_table->setAccessibleName(QStringLiteral("Session log"));

    m_explosion->setModel(m_explosionRows);
    // Lets the list measure one item and use its size for the rest, so an explosion of many rows
    // costs no more to lay out.
    m_explosion->setUniformItemSizes(true);
    m_explosion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_explosion->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_explosionTitle->setBuddy(m_explosion);
    // Runs in a list of a few rows' height, like the explosion's: a new roll's dice change its
    // rows, never the window's layout, which would paint the whole table again at every roll.
    m_dice->setModel(m_diceRuns);
    m_dice->setUniformItemSizes(true);
    m_dice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dice->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Four lines of text, the frame at both edges and 8 pixels over: with a font height of 16 and
    // a frame of 1, 64 + 2 + 8 = 74.
    m_dice->setFixedHeight(m_dice->fontMetrics().height() * 4 + 2 * m_dice->frameWidth() + 8);
    m_diceTitle->setBuddy(m_dice);

    // Selectable text: the seed is what a replay needs.
    m_seed->setText(QStringLiteral("Seed the dice started from: %1").arg(log.StartSeed()));
    m_seed->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copyLast);
    buttons->addWidget(m_copyMarkdown);
    buttons->addWidget(m_saveAs);
    buttons->addWidget(m_openSession);
    buttons->addStretch();
    buttons->addWidget(m_clear);
    // Made before "Open Session…", "Clear" still comes after it, as the row shows them.
    setTabOrder(m_openSession, m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_seed);
    layout->addWidget(m_dropped);
    layout->addWidget(m_table, 3);
    layout->addWidget(m_diceTitle);
    layout->addWidget(m_dice);
    layout->addWidget(m_explosionTitle);
    layout->addWidget(m_explosion, 1);
    layout->addLayout(buttons);

    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // The action belongs to the window and not to the table, so the key works whichever child has
    // the focus.
    copy->setShortcutContext(Qt::WindowShortcut);
    addAction(copy);
    connect(copy, &QAction::triggered, this, &SessionLogWindow::CopySelection);
    auto* markdown = new QAction(m_copyMarkdown->text(), this);
    markdown->setShortcut(kCopyMarkdownKey);
    markdown->setShortcutContext(Qt::WindowShortcut);
    addAction(markdown);
    connect(markdown, &QAction::triggered, this, &SessionLogWindow::CopyMarkdown);
    connect(m_copyMarkdown, &QPushButton::clicked, this, &SessionLogWindow::CopyMarkdown);
    m_copyMarkdown->setToolTip(QStringLiteral("Copy as Markdown (%1)")
                                   .arg(kCopyMarkdownKey.toString(QKeySequence::NativeText)));
    connect(m_copyLast, &QPushButton::clicked, this, &SessionLogWindow::CopyLastRoll);
    connect(m_saveAs, &QPushButton::clicked, this, &SessionLogWindow::SaveAs);
    connect(m_clear, &QPushButton::clicked, this, &SessionLogWindow::ClearAfterAsking);
    // The save's thread touches nothing of the window's; the window looks in on it.
    m_saveWatch->setInterval(20);
    connect(m_saveWatch, &QTimer::timeout, this, &SessionLogWindow::SaveFinished);
    connect(m_openSession, &QPushButton::clicked, this, &SessionLogWindow::OpenSession);
    m_openWatch->setInterval(20);
    connect(m_openWatch, &QTimer::timeout, this, &SessionLogWindow::OpenFinished);

    // The table connected to the model in setModel(), ahead of this, so it already knows the new
    // row when it is told to scroll. Scrolling does not move the current cell: the lists below
    // stay on the roll the user chose.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] {
        WidenNumbers();
        m_table->scrollToBottom();
        RollsChanged();
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &SessionLogWindow::RollsChanged);
    // A reset clears the current cell without currentRowChanged being emitted, so the lower lists
    // depend on this connection to let go of a roll that was cleared.
    connect(m_model, &QAbstractItemModel::modelReset, this, &SessionLogWindow::RollsChanged);
    // Follows the current row, not the selection: moving sideways within a row changes nothing
    // below, and of several selected rolls the current one is shown.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &SessionLogWindow::ShowExplosion);
    // The signals only tell of later changes; this fills the labels, buttons and lists for what
    // the log holds already.
    RollsChanged();
    m_table->scrollToBottom();
    // Needs the columns sized first, as sizeHint() adds up their widths.
    resize(sizeHint());
}

// Wide enough for all columns without a sideways scroll bar, with 24 pixels to spare, and at least
// 24 lines of text high: 384 pixels for a font height of 16. The layout's own hint wins where it
// is larger.
QSize SessionLogWindow::sizeHint() const {
    const QSize layout = QWidget::sizeHint();
    const int columns = m_table->horizontalHeader()->length() + m_table->frameWidth() * 2 + 24;
    const int rows = m_table->fontMetrics().height() * 24;
    return {std::max(layout.width(), columns), std::max(layout.height(), rows)};
}

// A window on a log read from a file, which it owns. The other constructor runs first and takes a
// reference to *earlier; moving the unique_ptr afterwards leaves the log at the same address, so
// that reference stays good.
SessionLogWindow::SessionLogWindow(std::unique_ptr<RollLog> earlier, const QString& title,
                                   const QString& note, QWidget* parent)
    : SessionLogWindow(*earlier, parent) {
    m_earlier = std::move(earlier);
    setObjectName(QStringLiteral("SessionLogEarlierWindow"));
    setWindowTitle(title);
    m_clear->hide();
    m_table->setAccessibleName(title);
    // What of its file was skipped, under the seed; no empty label when nothing was.
    if (!note.isEmpty()) {
        auto* label = new QLabel(note, this);
        label->setObjectName(QStringLiteral("SessionLogNote"));
        label->setWordWrap(true);
        // Index 1 is right after the seed label, which the other constructor put first. The cast
        // relies on that constructor having made the layout a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, label);
    }
    // The first run, in the other constructor, came before the window owned its log; the buttons
    // are set again now that it does.
    RollsChanged();
}

SessionLogWindow::~SessionLogWindow() = default;

// The text's width plus three average characters for the cell's margins: a text of 60 pixels in a
// font averaging 7 needs 81.
int SessionLogWindow::CellWidth(const QString& text) const {
    const QFontMetrics metrics = m_table->fontMetrics();
    return metrics.horizontalAdvance(text) + 3 * metrics.averageCharWidth();
}

// Returns a run of zeros to be measured, not a number to be shown. A next number of 1000 makes 999
// the largest so far and gives "000"; before any roll the result is "0". The test for more than 1
// also keeps the unsigned subtraction from wrapping.
QString SessionLogWindow::LargestNumber() const {
    const RollLog* log = m_model->Log();
    // As wide as the widest number of as many digits.
    const std::uint64_t largest =
        log != nullptr && log->NextNumber() > 1 ? log->NextNumber() - 1 : 0;
    return QString(QString::number(largest).size(), u'0');
}

// Sets every column anew, so widths the user dragged are lost; it runs at the start and on a font
// change, not when rolls arrive. It also sets m_numberDigits, which WidenNumbers compares against.
void SessionLogWindow::SizeColumns() {
    // Widths by the header and a typical roll, not by every row: measuring ten thousand rows
    // at each new roll would make a long session slow. The numbers are as wide as the largest.
    QHeaderView& header = *m_table->horizontalHeader();
    for (std::size_t column = 0; column < kShownLogColumns; ++column) {
        const QString headerText =
            m_model->headerData(static_cast<int>(column), Qt::Horizontal).toString();
        int width = std::max(CellWidth(headerText), CellWidth(ToQString(LogTypicalText(column))));
        if (column == LogNumber) {
            width = std::max(width, CellWidth(LargestNumber()));
        }
        header.resizeSection(static_cast<int>(column), width);
    }
    m_numberDigits = LargestNumber().size();
}

// Going from roll 99 to roll 100 raises the digits from 2 to 3 and measures once; rolls 101 to 999
// return at the first test. The column is only ever widened here, so a width the user made larger
// stays.
void SessionLogWindow::WidenNumbers() {
    // Only when the number gains a digit: once in ten times as many rolls.
    const QString largest = LargestNumber();
    if (largest.size() <= m_numberDigits) {
        return;
    }
    m_numberDigits = largest.size();
    const int width = CellWidth(largest);
    if (m_table->columnWidth(LogNumber) < width) {
        m_table->horizontalHeader()->resizeSection(LogNumber, width);
    }
}

void SessionLogWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The widths were measured in the font the window had; a window given to the frame, or a
    // desktop that changes its font, may show it in another.
    if (event->type() == QEvent::FontChange) {
        SizeColumns();
    }
}

// The prompts are not owned and must outlive their use by this window and by the session windows
// opened from it, which are given the same pointer. nullptr brings back the desktop's.
void SessionLogWindow::SetPrompts(SessionLogPrompts* prompts) {
    m_prompts = prompts;
}

SessionLogPrompts& SessionLogWindow::Prompts() {
    // Made at first use and shared by all windows without prompts of their own, so a file name
    // chosen for saving in one is offered in the next.
    static DesktopPrompts desktop;
    return m_prompts != nullptr ? *m_prompts : desktop;
}

// Works everything out from the log and the two jobs, so it can be called at any time and in any
// order. Whoever changes m_save or m_open has to call it afterwards, or the buttons keep their old
// state.
void SessionLogWindow::RollsChanged() {
    const RollLog* log = m_model->Log();
    const bool any = log != nullptr && !log->Empty();
    m_copyLast->setEnabled(any);
    m_copyMarkdown->setEnabled(any);
    m_saveAs->setEnabled(any && !Saving());
    m_clear->setEnabled(any && !ReadOnly());
    m_openSession->setEnabled(!OpeningSession());
    const std::uint64_t count = log != nullptr ? log->Dropped() : 0;
    // Hidden without drops, yet never an empty label for a reader that lists hidden ones.
    m_dropped->setVisible(count != 0);
    // With 3 rolls dropped and a capacity of 100: "3 older rolls were dropped; the log keeps the
    // newest 100."
    if (count != 0) {
        const QString dropped = count == 1
                                    ? QStringLiteral("1 older roll was dropped")
                                    : QStringLiteral("%1 older rolls were dropped").arg(count);
        m_dropped->setText(dropped +
                           QStringLiteral("; the log keeps the newest %1.").arg(log->Capacity()));
    } else {
        m_dropped->setText(QStringLiteral("No older rolls were dropped."));
    }
    // Last, since without a current row the lists show the newest roll, which may have just
    // changed.
    ShowExplosion();
}

// Shows the roll of the current row, or the newest one when there is no current row. Runs at every
// roll as well as at every move of the current row, so it leaves alone what has not changed.
void SessionLogWindow::ShowExplosion() {
    const RollLog* log = m_model->Log();
    const RollRecord* roll = m_model->RecordAt(m_table->currentIndex());
    if (roll == nullptr && log != nullptr && !log->Empty()) {
        roll = &log->Records().back();
    }
    // 0 stands for no roll and empties the list.
    m_explosionRows->ShowRoll(roll != nullptr ? roll->number : 0);
    QString title;
    if (roll == nullptr) {
        title = QStringLiteral("Explosion: no roll yet.");
    } else if (roll->explosionRows.empty()) {
        title = QStringLiteral("Roll #%1 has no explosion.").arg(roll->number);
    } else {
        title = QStringLiteral("Explosion of roll #%1, %2 rows:")
                    .arg(roll->number)
                    .arg(roll->explosionRows.size());
    }
    if (title != m_explosionTitle->text()) {
        m_explosionTitle->setText(title);
        m_explosion->setAccessibleName(title);
    }
    QString dice;
    if (roll == nullptr) {
        dice = QStringLiteral("Dice: no roll yet.");
    } else if (roll->dice.empty()) {
        dice = QStringLiteral("Roll #%1 drew no dice.").arg(roll->number);
    } else {
        dice = QStringLiteral("Dice of roll #%1, in the order drawn:").arg(roll->number);
    }
    const std::uint64_t number = roll != nullptr ? roll->number : 0;
    // While a row is current, new rolls end here and the dice list keeps its scroll position and
    // selection. The title is compared too: it is empty at the first call and equals none of the
    // texts above, so that call always fills the list.
    if (dice == m_diceTitle->text() && number == m_diceRoll) {
        return;
    }
    m_diceRoll = number;
    m_diceTitle->setText(dice);
    m_dice->setAccessibleName(dice);
    m_diceRuns->clear();
    if (roll != nullptr) {
        for (const DiceRun& run : DiceRuns(roll->dice)) {
            auto* item = new QStandardItem(ToQString(DiceRunText(run)));
            // A run may be longer than the list is wide; the tooltip has all of it.
            item->setToolTip(item->text());
            item->setEditable(false);
            m_diceRuns->appendRow(item);
        }
    }
}

// The pointers lead into the log's own records, so they are to be used at once, before the log
// adds, drops or clears anything.
std::vector<const RollRecord*> SessionLogWindow::SelectedRolls() const {
    // Each selected roll once, in the order of the log.
    std::set<std::uint64_t> numbers;
    // A selected row yields an index for each of its columns, in no promised order. The set folds
    // these into one number per roll, and the walk over the log below restores the order.
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes()) {
        if (const RollRecord* record = m_model->RecordAt(index)) {
            numbers.insert(record->number);
        }
    }
    std::vector<const RollRecord*> records;
    const RollLog* log = m_model->Log();
    if (numbers.empty() || log == nullptr) {
        return records;
    }
    for (const RollRecord& record : log->Records()) {
        if (numbers.contains(record.number)) {
            records.push_back(&record);
        }
    }
    return records;
}

void SessionLogWindow::CopySelection() {
    const std::vector<const RollRecord*> records = SelectedRolls();
    if (records.empty()) {
        return;
    }
    // Log() needs no test here: SelectedRolls returns nothing once the log is gone.
    QApplication::clipboard()->setText(
        QString::fromStdString(LogTsv(records, m_model->Log()->StartSeed())));
}

void SessionLogWindow::CopyLastRoll() {
    const RollLog* log = m_model->Log();
    if (log == nullptr || log->Empty()) {
        return;
    }
    QApplication::clipboard()->setText(ToQString(RollChatLine(log->Records().back())));
}

// Takes the selected rolls, or the newest one when none is selected. The log is known to have a
// roll by then, so back() is valid.
void SessionLogWindow::CopyMarkdown() {
    const RollLog* log = m_model->Log();
    if (log == nullptr || log->Empty()) {
        return;
    }
    std::vector<const RollRecord*> records = SelectedRolls();
    if (records.empty()) {
        records.push_back(&log->Records().back());
    }
    QApplication::clipboard()->setText(
        QString::fromStdString(LogMarkdown(records, log->StartSeed())));
}

// All that a save needs, copied out of the window and the log, so the thread reads neither. It is
// held by shared_ptr because the window may close while the thread is still writing. `saved` is
// read only after Finished() has said the job is over.
struct SessionLogWindow::SaveJob {
    QString fileName;
    std::string path;
    std::string bytes;
    FileSaveResult saved;
    std::atomic<bool> done{false};
};

// Asks until a save is tried or the dialog is cancelled. A refused target, or "No" to replacing a
// file, leads back to the dialog. The refusal is tested first, so nobody is asked to replace a
// file that cannot be written anyway.
void SessionLogWindow::SaveAs() {
    while (!Saving()) {
        const QString fileName = Prompts().AskSaveFileName(this);
        if (fileName.isEmpty()) {
            return;
        }
        const std::string refusal = SaveTargetRefusal(QFile::encodeName(fileName).toStdString());
        if (!refusal.empty()) {
            ShowSaveFailure(fileName, QString::fromStdString(refusal));
            continue;
        }
        if (QFileInfo::exists(fileName) && !Prompts().ConfirmReplace(this, fileName)) {
            continue;
        }
        SaveTo(fileName);
        return;
    }
}

void SessionLogWindow::SaveTo(const QString& fileName) {
    const RollLog* log = m_model->Log();
    if (log == nullptr || Saving()) {
        return;
    }
    auto job = std::make_shared<SaveJob>();
    job->fileName = fileName;
    job->path = QFile::encodeName(fileName).toStdString();
    // The whole text is made here, on the window's thread, while the log cannot change. Rolls made
    // during the writing are not in the file.
    job->bytes = LogCsv(*log);
    if (const std::string failed = SaveDetached(job); !failed.empty()) {
        ShowSaveFailure(fileName, QString::fromStdString(failed));
        return;
    }
    // Stored only once the job has started: a failed start leaves no save for the timer to wait
    // for.
    m_save = std::move(job);
    m_saveWatch->start();
    RollsChanged();
}

void SessionLogWindow::SaveFinished() {
    if (!Finished(m_save)) {
        return;
    }
    // The timer is stopped and m_save emptied before anything else. RollsChanged then finds no
    // save under way and enables the button again, and the error message's event loop cannot bring
    // the timer back here. A save that worked is not announced.
    m_saveWatch->stop();
    const std::shared_ptr<SaveJob> job = std::move(m_save);
    RollsChanged();
    if (!job->saved.saved) {
        ShowSaveFailure(job->fileName, QString::fromStdString(job->saved.reason));
    }
}

void SessionLogWindow::ShowSaveFailure(const QString& fileName, const QString& reason) {
    Prompts().ShowSaveError(this, QStringLiteral("The session log could not be saved to "
                                                 "%1.\n\n%2\n\nThe log keeps all its rolls.")
                                      .arg(QDir::toNativeSeparators(fileName), reason));
}

// The question comes last in the test, so it is not asked for an empty or read-only log. Clearing
// reaches the table and RollsChanged through the model's reset.
void SessionLogWindow::ClearAfterAsking() {
    RollLog* log = m_model->Log();
    if (log == nullptr || log->Empty() || ReadOnly() ||
        !Prompts().ConfirmClear(this, log->Size())) {
        return;
    }
    log->Clear();
}

struct SessionLogWindow::OpenJob {
    QString fileName;
    std::string path;
    SessionRead read;
    std::atomic<bool> done{false};
};

void SessionLogWindow::OpenSession() {
    if (OpeningSession()) {
        return;
    }
    const QString fileName =
        Prompts().AskSessionFileName(this, QFile::decodeName(SessionsFolder().c_str()));
    if (!fileName.isEmpty()) {
        OpenSessionFile(fileName);
    }
}

// Tests again for an open under way, as it may be reached without OpenSession, and that method's
// dialog lets events through. One file is read at a time.
void SessionLogWindow::OpenSessionFile(const QString& fileName) {
    if (OpeningSession()) {
        return;
    }
    auto job = std::make_shared<OpenJob>();
    job->fileName = fileName;
    job->path = QFile::encodeName(fileName).toStdString();
    // The lambda captures nothing and works on the job alone, so the reading does not depend on
    // the window still being there.
    if (const std::string failed =
            StartDetached(job, [](OpenJob& open) { open.read = ReadSessionFile(open.path); });
        !failed.empty()) {
        Prompts().ShowOpenError(
            this, QStringLiteral("The session log %1 could not be read.\n\n%2")
                      .arg(QDir::toNativeSeparators(fileName), QString::fromStdString(failed)));
        return;
    }
    m_open = std::move(job);
    m_openWatch->start();
    RollsChanged();
}

// Follows the order of SaveFinished: timer stopped, job taken out, buttons set, and only then a
// message or a new window.
void SessionLogWindow::OpenFinished() {
    if (!Finished(m_open)) {
        return;
    }
    m_openWatch->stop();
    const std::shared_ptr<OpenJob> job = std::move(m_open);
    RollsChanged();
    const SessionRead& read = job->read;
    const QString shownName = QDir::toNativeSeparators(job->fileName);
    if (!read.error.empty()) {
        Prompts().ShowOpenError(this, QStringLiteral("The session log %1 could not be read.\n\n%2")
                                          .arg(shownName, QString::fromStdString(read.error)));
        return;
    }
    // The title ends in the session's start time, or in the file's name when no start could be
    // read.
    const QString started = read.started ? ToQString(FormatLocalTime(*read.started))
                                         : QFileInfo(job->fileName).fileName();
    QString note;
    if (!read.skippedLines.empty()) {
        note = QString::fromStdString(read.SkipNote()) +
               QStringLiteral(" The file was left as it is.");
    }
    if (!read.seed) {
        // Put ahead of the note on skipped lines. When no lines were skipped, trimmed() takes off
        // the space left at the end.
        note = (QStringLiteral("Its first line, with the seed, is damaged. ") + note).trimmed();
    }
    auto* earlier =
        new SessionLogWindow(read.ToLog(), kTitle + QStringLiteral(": ") + started, note);
    earlier->SetPrompts(m_prompts);
    // The constructor has written the log's start seed into the label; with none read from the
    // file, that number would pass for the real one.
    if (!read.seed) {
        earlier->m_seed->setText(QStringLiteral("Seed the dice started from: unknown"));
    }
    // Beside the frame, as the current session's window is, and gone when closed.
    QWidget* frame = parentWidget() != nullptr ? parentWidget() : this;
    // Qt::Window keeps it a window of its own despite the parent. Setting a parent hides a widget,
    // so this has to come before show().
    earlier->setParent(frame, Qt::Window);
    earlier->setAttribute(Qt::WA_DeleteOnClose);
    ExposeAsWindow(*earlier);
    MakeCompanionOf(*earlier, *frame);
    PlaceCompanion(*earlier, *frame);
    m_opened = earlier;
    earlier->show();
    earlier->raise();
    earlier->activateWindow();
}

// The window is made on the sheet's own log, which it does not own, so it follows the running
// session and may clear it. A sheet without a log yields no window.
void OpenSessionLogWindow(ViewMenu& menu, bool /*checked*/) {
    menu.ShowCompanion("session-log", [](ViewMenu& owner) -> std::unique_ptr<QWidget> {
        RollLog* log = owner.Sheet().rolls;
        if (log == nullptr) {
            return nullptr;
        }
        return std::make_unique<SessionLogWindow>(*log);
    });
}
