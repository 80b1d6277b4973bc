#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ExplosionRowsModel;
class QLabel;
class QListView;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class RollLog;
struct RollRecord;
class SessionLogModel;
class ViewMenu;

// The seam in front of the window's modal questions, so that a test can answer them.
class SessionLogPrompts {
public:
    virtual ~SessionLogPrompts() = default;
    // The file to save to, from the standard file dialog (the file chosen before, if any, chosen
    // again); empty when the user cancelled.
    virtual QString AskSaveFileName(QWidget* owner) = 0;
    // Whether an existing file may be replaced, asked once the file was found fit to be.
    virtual bool ConfirmReplace(QWidget* owner, const QString& fileName) = 0;
    virtual bool ConfirmClear(QWidget* owner, std::size_t rolls) = 0;
    virtual void ShowSaveError(QWidget* owner, const QString& text) = 0;
    // The session file to open, from the standard file dialog on the sessions folder; empty when
    // the user cancelled.
    virtual QString AskSessionFileName(QWidget* /*owner*/, const QString& /*folder*/) { return {}; }
    virtual void ShowOpenError(QWidget* owner, const QString& text) { ShowSaveError(owner, text); }
};

// "Tarvex Session Log": every roll of the session in a table, newest last and scrolled to, read
// cell by cell (Left and Right move between a roll's cells, each read with its column's header);
// below it the explosion of the current roll (of the newest while no roll is current); the seed
// the dice started from and how many older rolls were dropped. Ctrl+C copies the selected rolls
// as tab-separated text with a header line, "Copy Last Roll" the newest roll's summary, "Save
// As..." writes the whole log as CSV, "Clear" empties it after asking. A new roll moves neither
// the current cell nor the focus: its summary is spoken as it is made, never again by the log.
// "Open Session..." shows a session kept earlier (SessionJournal.h) in a window of its own.
// Below the table the current roll's dice (of the newest while no roll is current), run by run;
// "Copy as Markdown" (Ctrl+Shift+C) copies the selected rolls, or else the newest, as Markdown.
class SessionLogWindow final : public QWidget {
public:
    explicit SessionLogWindow(RollLog& log, QWidget* parent = nullptr);
    // An earlier session, read only: no Clear; `note` says what of its file was skipped.
    SessionLogWindow(std::unique_ptr<RollLog> earlier, const QString& title, const QString& note,
                     QWidget* parent = nullptr);
    ~SessionLogWindow() override;

    // nullptr: the real dialogs and boxes.
    void SetPrompts(SessionLogPrompts* prompts);

    // Room for the columns of a typical roll, a dozen rows and the explosion below them.
    QSize sizeHint() const override;

    QTableView& Table() const { return *m_table; }
    SessionLogModel& Model() const { return *m_model; }
    QListView& Explosion() const { return *m_explosion; }
    ExplosionRowsModel& ExplosionModel() const { return *m_explosionRows; }

    void CopySelection();
    // The newest roll's chat line: its summary and its dice.
    void CopyLastRoll();
    // The selected rolls as a Markdown table, one roll (or the newest while none is selected) as
    // a line.
    void CopyMarkdown();
    // Asks for a file, then saves to it. What is no file (a folder, a named pipe, a device, a
    // socket) is refused before the question whether to replace it, and the dialog asks again.
    void SaveAs();
    // The whole log as CSV into `fileName` by way of a temporary file renamed into place, written
    // on a thread of its own so that a slow or stuck disk never holds the window. A failure is
    // shown with the file and the system's reason once it is known, and leaves the log as it was.
    void SaveTo(const QString& fileName);
    // While a save is under way; "Save As..." waits for it.
    bool Saving() const { return m_save != nullptr; }
    void ClearAfterAsking();

    // Asks for a session file, then opens it.
    void OpenSession();
    // The session file read on a thread of its own, then shown in a window of its own beside the
    // frame; a file that cannot be read is shown with the system's reason.
    void OpenSessionFile(const QString& fileName);
    // While a file is being read.
    bool OpeningSession() const { return m_open != nullptr; }
    // The window of the session opened last, while it is open.
    SessionLogWindow* OpenedSession() const { return m_opened; }
    bool ReadOnly() const { return m_earlier != nullptr; }

private:
    struct SaveJob;
    struct OpenJob;

    void changeEvent(QEvent* event) override;

    SessionLogPrompts& Prompts();
    std::vector<const RollRecord*> SelectedRolls() const;
    // The columns' widths in the table's font.
    int CellWidth(const QString& text) const;
    // Zeros, as many as the largest number of the log has digits.
    QString LargestNumber() const;
    void SizeColumns();
    // "#" widened as the numbers gain a digit.
    void WidenNumbers();
    void RollsChanged();
    void ShowSaveFailure(const QString& fileName, const QString& reason);
    void SaveFinished();
    // The explosion below the table follows the current roll, or the newest.
    void ShowExplosion();
    void OpenFinished();

    SessionLogModel* m_model;
    ExplosionRowsModel* m_explosionRows;
    QTableView* m_table;
    QLabel* m_diceTitle;
    QStandardItemModel* m_diceRuns;
    QListView* m_dice;
    std::uint64_t m_diceRoll = 0;  // whose dice the list shows
    QLabel* m_explosionTitle;
    QListView* m_explosion;
    QLabel* m_seed;
    QLabel* m_dropped;
    QPushButton* m_copyLast;
    QPushButton* m_copyMarkdown;
    QPushButton* m_saveAs;
    QPushButton* m_clear;
    QPushButton* m_openSession;
    SessionLogPrompts* m_prompts = nullptr;
    std::shared_ptr<SaveJob> m_save;  // shared with its thread, which may outlive the window
    QTimer* m_saveWatch;
    std::shared_ptr<OpenJob> m_open;  // likewise
    QTimer* m_openWatch;
    QPointer<SessionLogWindow> m_opened;
    // An earlier session's own log; gone before the model, which forgets it.
    std::unique_ptr<RollLog> m_earlier;
    qsizetype m_numberDigits = 0;  // of the largest number when "#" was last measured
};

// The View menu's "Session Log": opens the window beside the frame, or raises it.
void OpenSessionLogWindow(ViewMenu& menu, bool checked);
