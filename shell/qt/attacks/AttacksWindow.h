#pragma once

#include "attacks/AttackBook.h"
#include "attacks/AttackStore.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class ViewMenu;

// The seam in front of the Attacks window's modal questions, so that a test can answer them.
class AttacksPrompts {
public:
    virtual ~AttacksPrompts() = default;
    // A line of text, `text` offered; nullopt when the user cancelled.
    virtual std::optional<QString> AskText(QWidget* owner, const QString& title,
                                           const QString& label, const QString& text) = 0;
    virtual bool ConfirmDelete(QWidget* owner, const QString& what) = 0;
    // A file to export to, or to import from, from the standard file dialog; empty when the user
    // cancelled.
    virtual QString AskExportFile(QWidget* owner, const QString& suggested) = 0;
    virtual QString AskImportFile(QWidget* owner) = 0;
    // What an import does with a character whose name the list has.
    virtual ImportChoice AskImportChoice(QWidget* owner, const QString& name) = 0;
};

// The characters and their attacks of the window: the book, read from its file on a thread of
// its own when first needed, and written back whole on a thread of its own after each change, so
// that a slow or stuck disk never holds the window. Lives as long as the View menu's item.
class AttacksKeeper final : public QObject {
public:
    AttacksKeeper(ViewMenu& menu, std::string path, QObject* parent);
    ~AttacksKeeper() override;

    ViewMenu& Menu() const { return m_menu; }
    // Starts reading the file the first time; `then` runs once it is read (at once after).
    void WhenRead(std::function<void()> then);
    bool Read() const { return m_read; }
    const AttackBook& Book() const { return m_book; }
    // What the user is to be told: the file's problem once read, a failed save; empty when none.
    const QString& Message() const { return m_message; }

    // A change of the book, then saved; the refusal, empty when done.
    QString Change(const std::function<std::string(AttackBook&)>& change);
    // Told of every change of the book or the message.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    bool Saving() const { return m_save != nullptr; }

    // The character the keys Ctrl+1 ... Ctrl+9 apply the attacks of, remembered by name between
    // runs (`remembered::kChosenCharacter`).
    std::size_t Chosen() const { return m_chosen; }
    void Choose(std::size_t character);
    // The chosen character's attack `number` (from 0); nullptr when it has none.
    const Attack* ChosenAttack(std::size_t number) const;

    // Sets the sheet to the attack by the user's hand, and the target to its target if it has
    // one; the focus stays where it was. False when the sheet refused a field on the way (its
    // control then has the focus).
    bool Apply(const Attack& attack);
    // The chosen character's attack `number` (from 0), if it has one; readers are told.
    bool ApplyNumbered(std::size_t number);
    // What Apply did, in words: "Applied Knife." or the refusal.
    static QString Applied(const Attack& attack, bool applied);
    // Told to screen readers wherever the focus is, the Attacks window open or not.
    void Announce(const QString& text) const;

private:
    struct Job;
    void StartSave();
    void Poll();
    void Tell();
    // The remembered character chosen again, once the book and the settings are read.
    void ChooseRemembered();

    ViewMenu& m_menu;
    AttackStore m_store;
    AttackBook m_book;
    bool m_read = false;
    std::vector<std::function<void()>> m_waiting;
    std::shared_ptr<Job> m_open;
    std::shared_ptr<Job> m_save;
    bool m_saveAgain = false;
    QTimer* m_watch;
    QString m_message;
    std::size_t m_chosen = 0;
    std::function<void()> m_changed;
};

// "Tarvex Attacks": the characters on the left, the chosen one's attacks on the right. Enter or a
// double click applies an attack; the buttons save the sheet as a new attack, rename, change the
// note, move up and down, duplicate and delete (after asking) the attack or, when the list of
// characters had the focus last, the character; "Roll Group" rolls the chosen attack for the number
// of attackers beside it, each roll a record of its own in the log.
class AttacksWindow final : public QWidget {
public:
    explicit AttacksWindow(AttacksKeeper& keeper, QWidget* parent = nullptr);
    ~AttacksWindow() override;

    // nullptr: the real dialogs.
    void SetPrompts(AttacksPrompts* prompts);

    QListWidget& Characters() const { return *m_characters; }
    QListWidget& Attacks() const { return *m_attacks; }
    QLabel& Status() const { return *m_status; }

    void NewCharacter();
    void SaveSheetAsAttack();
    void ApplyCurrent();
    void Rename();
    void EditNote();
    // The chosen character's or current attack's name, or its note, as the user types it again.
    void EditText(bool note);
    void Move(int by);
    void Duplicate();
    void Delete();
    void RollGroup();
    // The chosen character, or all of them, as an attacks file; written on a thread of its own.
    void Export(bool all);
    // The characters of an attacks file, read on a thread of its own, added to the list.
    void Import();
    bool Busy() const { return m_job != nullptr; }

private:
    struct FileJob;
    void FileJobDone();
    AttacksPrompts& Prompts();
    // The lists as the book holds them, the current rows kept where they can be.
    void Refresh();
    bool OnCharacters() const;
    // The attack of the list's current row; nullptr when no row is current.
    const Attack* CurrentAttack() const;
    // On the window's line, and told to screen readers wherever the focus is.
    void Tell(const QString& text);

    AttacksKeeper& m_keeper;
    // The keeper goes with the View menu's item, which may go before this window does.
    QPointer<AttacksKeeper> m_keeperAlive;
    bool m_onCharacters = false;  // the list of characters had the focus last
    QMetaObject::Connection m_focusWatch;
    AttacksPrompts* m_prompts = nullptr;
    std::unique_ptr<AttacksPrompts> m_ownPrompts;
    QListWidget* m_characters;
    QListWidget* m_attacks;
    QSpinBox* m_attackers;
    QLabel* m_status;
    std::shared_ptr<FileJob> m_job;  // an export or an import under way
    QTimer* m_jobWatch;
};

// The View menu's "Attacks" row: the keeper on the item and the keys Ctrl+1 ... Ctrl+9 on the
// frame (bind), and the window (act).
void BindAttacks(ViewMenu& menu, QAction& item);
// The keeper BindAttacks gave the item.
AttacksKeeper* KeeperOf(const QAction& item);
void OpenAttacksWindow(ViewMenu& menu, bool checked);
