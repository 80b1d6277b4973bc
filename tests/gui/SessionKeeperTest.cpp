// "Keep Session Logs" and "Open Session...": the window's rolls journaled while the item is on,
// the choice remembered, an earlier session shown read only from its file, and a disk that takes
// nothing told once.
#include "tests/gui/WindowFixture.h"

#include "log/LogJson.h"
#include "log/RollLogTable.h"
#include "log/SessionJournal.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/sessionlog/SessionKeeper.h"
#include "shell/qt/sessionlog/SessionLogModel.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "tests/support/ScratchFilesystem.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary, so that the bytes compare exactly with a log's text, line ends included. A file that
// does not open gives an empty string.
std::string ReadAll(const QString& path) {
    std::ifstream file(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Answers the log window's questions from fields, so that no dialog waits for a user. A test sets
// the answers before the click that asks, and reads the errors afterwards.
struct OpeningPrompts final : SessionLogPrompts {
    QString session;
    QStringList saveAs;
    QStringList errors;
    QString AskSaveFileName(QWidget* /*owner*/) override {
        // Each question uses up one name from the front of the list; once the list is empty the
        // answer is a null string.
        return saveAs.isEmpty() ? QString() : saveAs.takeFirst();
    }
    bool ConfirmReplace(QWidget* /*owner*/, const QString& /*fileName*/) override { return true; }
    bool ConfirmClear(QWidget* /*owner*/, std::size_t /*rolls*/) override { return false; }
    void ShowSaveError(QWidget* /*owner*/, const QString& text) override { errors << text; }
    QString AskSessionFileName(QWidget* /*owner*/, const QString& /*folder*/) override {
        return session;
    }
};

// As a screen reader reads it: a window named by its title, every label with its text, and the
// Open Session button among the controls the keyboard reaches.
void ExpectReadable(QWidget& window) {
    // A failed ASSERT in this helper leaves the helper alone: the calling test goes on to its next
    // line.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), window.windowTitle());
    // A walk of the whole accessible tree with a stack of its own instead of recursion. The order
    // of the visits does not matter, since each object is checked by itself.
    std::vector<QAccessibleInterface*> pending{root};
    while (!pending.empty()) {
        QAccessibleInterface* object = pending.back();
        pending.pop_back();
        if (object->role() == QAccessible::StaticText) {
            EXPECT_FALSE(object->text(QAccessible::Name).isEmpty()) << "an empty label";
        }
        for (int i = 0; i < object->childCount(); ++i) {
            // The toolkit may return null for an index below childCount(), so such a child is
            // passed over.
            if (QAccessibleInterface* child = object->child(i)) {
                pending.push_back(child);
            }
        }
    }
    const auto* open = window.findChild<QPushButton*>(QStringLiteral("SessionLogOpenSession"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->text(), QStringLiteral("Open Session\u2026"));
    // A bit test, so that a wider policy such as StrongFocus, which contains TabFocus, passes too.
    EXPECT_TRUE(open->focusPolicy() & Qt::TabFocus);
}

class KeepSessionLogs : public WindowFixture {
protected:
    SessionKeeper& Keeper() const { return *m_frontEnd->Sessions(); }
    QAction& Item() const {
        return *m_frontEnd->GetViewMenu()->Action("ID_VIEW_KEEP_SESSION_LOGS");
    }
    void Roll(int times) {
        for (int i = 0; i < times; ++i) {
            OnWindow(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
        }
    }
    // Every roll so far in the journal's file.
    void WaitForTheJournal() {
        // The journal is not there at once after a roll: the pointer stays null until the keeper
        // has started it. Needs a roll made and the item on, or the wait runs out after 10
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Keeper().Journal() != nullptr; }, 10'000));
        // Finish() returns the error's text, empty when all was written. It may be called again on
        // the same journal after more rolls.
        ASSERT_EQ(Keeper().Journal()->Finish(), "");
    }
    SessionLogWindow& OpenLog() {
        SessionLogWindow* window = OpenSessionLog(&m_prompts);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // The answer is set before the click, which asks for it. The reading goes on after the click
    // returns, so the result is fetched once OpeningSession() is false; it is null when the file
    // could not be read.
    SessionLogWindow* OpenSession(SessionLogWindow& log, const QString& file) {
        m_prompts.session = file;
        log.findChild<QPushButton*>(QStringLiteral("SessionLogOpenSession"))->click();
        EXPECT_TRUE(QTest::qWaitFor([&log] { return !log.OpeningSession(); }, 10'000));
        return log.OpenedSession();
    }

    OpeningPrompts m_prompts;
};

TEST_F(KeepSessionLogs, IsOnAndJournalsEveryRollOfTheWindow) {
    EXPECT_TRUE(Item().isCheckable());
    EXPECT_TRUE(Item().isChecked());
    // Nothing is read at start-up: the first roll asks.
    QCoreApplication::processEvents();
    // The events were run first, so that a read queued at start-up would have had its chance to
    // make the keeper ready.
    EXPECT_FALSE(Keeper().Ready());
    Roll(3);
    // A fourth roll by another way than the key, which makes the 4 records expected below.
    OnWindow(Click(IDC_ROLL_3D6));
    WaitForTheJournal();
    EXPECT_TRUE(Keeper().CurrentFile().startsWith(QFile::decodeName(qgetenv("XDG_STATE_HOME")) +
                                                  QStringLiteral("/tarvex/sessions/session-")));
    const SessionRead read =
        ReadSessionFile(QFile::encodeName(Keeper().CurrentFile()).toStdString());
    EXPECT_EQ(read.seed, kSeed);
    // The log rebuilt from the file must give the same JSON as the one in memory, which compares
    // whole rolls and not just their number.
    EXPECT_EQ(LogJson(*read.ToLog()), LogJson(m_app->Rolls()));
    EXPECT_EQ(read.records.size(), 4U);
}

TEST_F(KeepSessionLogs, OffJournalsNothingAndIsRemembered) {
    Roll(2);
    WaitForTheJournal();
    // The item starts checked, so the trigger switches it off.
    Item().trigger();
    EXPECT_FALSE(Keeper().Keeping());
    Roll(2);
    // Finished again before counting: a roll journaled by mistake would now be in the file. Of the
    // 4 rolls made, the file must hold the first 2.
    ASSERT_EQ(Keeper().Journal()->Finish(), "");
    const std::string path = QFile::encodeName(Keeper().CurrentFile()).toStdString();
    EXPECT_EQ(ReadSessionFile(path).records.size(), 2U);
    // In the one settings file of the window.
    const auto remembered = [this] {
        // Read anew at each call. The default is true, so a missing key counts as on, and the wait
        // below ends only when a false has been stored.
        return QSettings(SettingsFile(), QSettings::IniFormat)
            .value(remembered::kKeepSessionLogs.key, true)
            .toBool();
    };
    // The choice is stored some time after the trigger, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !remembered(); }, 10'000));
    EXPECT_EQ(SettingsFile(), QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) +
                                  QStringLiteral("/tarvex/tarvex.conf"));

    // The next run starts with it off, as the View menu shows once it opens, and makes no file
    // until it is on again.
    TearDown();
    // A restart within one test. Pointers and references into the old window are dead from here,
    // so the menu, the item and the keeper are fetched again; the lambda above holds just the
    // fixture and stays usable.
    SetUp();
    QMenu& menu = m_frontEnd->GetViewMenu()->Menu();
    menu.popup(QPoint(0, 0));
    // Opening the menu starts the read of the remembered choice. Until the keeper is ready, the
    // item's check mark does not tell what was stored.
    ASSERT_TRUE(QTest::qWaitFor([this] { return Keeper().Ready(); }, 10'000));
    EXPECT_FALSE(Item().isChecked());
    menu.close();
    Roll(2);
    EXPECT_EQ(Keeper().Journal(), nullptr);
    // CurrentFile() names the session's file even while no such file exists.
    EXPECT_FALSE(QFile::exists(Keeper().CurrentFile()));
    Item().trigger();
    WaitForTheJournal();
    // The rolls made meanwhile too.
    EXPECT_EQ(
        ReadSessionFile(QFile::encodeName(Keeper().CurrentFile()).toStdString()).records.size(),
        2U);
    // The same question with the opposite answer: the item is on again, and that is stored too.
    ASSERT_TRUE(QTest::qWaitFor(remembered, 10'000));
}

TEST_F(KeepSessionLogs, OpenSessionShowsAnEarlierSessionReadOnlyWithItsSeed) {
    Roll(4);
    // This click picks the kind and the next one rolls, so the explosion is roll 5 of the session.
    OnWindow(Click(IDC_EXPLOSION));
    OnWindow(Click(IDC_ROLL));
    WaitForTheJournal();
    // File name, JSON and CSV are taken before the restart, after which the keeper and the
    // program's log belong to a new session.
    const QString earlierFile = Keeper().CurrentFile();
    const std::string earlierLog = LogJson(m_app->Rolls());
    const std::string earlierCsv = LogCsv(m_app->Rolls());
    // After a restart.
    TearDown();
    SetUp();
    SessionLogWindow& log = OpenLog();
    // One roll in the new session, so that its single row can be told from the 5 of the earlier
    // one.
    Roll(1);
    SessionLogWindow* earlier = OpenSession(log, earlierFile);
    ASSERT_NE(earlier, nullptr);
    EXPECT_TRUE(earlier->isVisible());
    EXPECT_TRUE(earlier->ReadOnly());
    EXPECT_FALSE(log.ReadOnly());
    EXPECT_TRUE(earlier->windowTitle().startsWith(QStringLiteral("Tarvex Session Log: ")));
    ExpectReadable(*earlier);
    ExpectReadable(log);
    const SessionLogModel& model = earlier->Model();
    ASSERT_NE(model.Log(), nullptr);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(LogJson(*model.Log()), earlierLog);
    EXPECT_EQ(model.RecordOfNumber(5)->kind, RollKind::Explosion);
    EXPECT_FALSE(earlier->findChild<QPushButton*>(QStringLiteral("SessionLogClear"))->isVisible());
    // The note exists just for a file with skipped lines; for a whole file there is no such label
    // at all, not a hidden one.
    EXPECT_EQ(earlier->findChild<QLabel*>(QStringLiteral("SessionLogNote")), nullptr);
    // The current session's window goes on with its own roll.
    EXPECT_EQ(log.Model().rowCount(), 1);

    // Save As... writes the earlier session as it wrote the current one.
    const QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("earlier.csv"));
    m_prompts.saveAs = {csv};
    earlier->findChild<QPushButton*>(QStringLiteral("SessionLogSaveAs"))->click();
    // Saving goes on after the click returns; the file is compared once it has ended and no error
    // was told.
    ASSERT_TRUE(QTest::qWaitFor([earlier] { return !earlier->Saving(); }, 10'000));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join(u'\n').toStdString();
    EXPECT_EQ(ReadAll(csv), earlierCsv);
}

TEST_F(KeepSessionLogs, DamagedLinesAreSkippedWithANoteAndTheFileKept) {
    Roll(4);
    WaitForTheJournal();
    const QString file = Keeper().CurrentFile();
    std::string text = ReadAll(file);
    // Roll 2 damaged, roll 4 torn.
    const std::size_t second = text.find("{\"n\":2,");
    ASSERT_NE(second, std::string::npos);
    text.replace(second, 12, "{");
    // Cuts the end of the last line together with its line feed, as a write broken off midway
    // would.
    text.resize(text.size() - 30);
    {
        // The block closes the stream, so that the damaged text is in the file before the window
        // reads it.
        std::ofstream out(QFile::encodeName(file).toStdString(),
                          std::ios::binary | std::ios::trunc);
        out << text;
    }
    SessionLogWindow& log = OpenLog();
    SessionLogWindow* earlier = OpenSession(log, file);
    ASSERT_NE(earlier, nullptr);
    ExpectReadable(*earlier);
    const SessionLogModel& model = earlier->Model();
    EXPECT_EQ(model.rowCount(), 2);
    // The rolls keep their numbers across the gap.
    ASSERT_NE(model.RecordOfNumber(3), nullptr);
    // Rows close up where numbers do not: rolls 1 and 3 are left, so roll 3 stands in row 1,
    // counted from 0.
    EXPECT_EQ(model.RecordOfNumber(3), model.RecordAt(model.index(1, 0)));
    EXPECT_EQ(model.RecordOfNumber(2), nullptr);
    EXPECT_EQ(model.RecordOfNumber(4), nullptr);
    const auto* note = earlier->findChild<QLabel*>(QStringLiteral("SessionLogNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("2 lines were skipped (lines 3 and 5): not whole rolls "
                                           "of the journal. The file was left as it is."));
    // Compared with the damaged text, so a repair of the file would fail here.
    EXPECT_EQ(ReadAll(file), text);
}

TEST_F(KeepSessionLogs, AFileThatCannotBeReadIsToldAndNothingOpens) {
    SessionLogWindow& log = OpenLog();
    const QTemporaryDir folder;
    // The folder is new and empty, so the name leads to no file.
    EXPECT_EQ(OpenSession(log, folder.filePath(QStringLiteral("none.jsonl"))), nullptr);
    // Must hold before front() is called, which an empty list does not allow.
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.front().endsWith(QStringLiteral("No such file or directory")))
        << m_prompts.errors.front().toStdString();
}

// At the session's first roll the folder is pruned off the window's thread to the newest 200
// sessions: the new one, the newest, and 199 before it.
TEST(SessionKeeperAtTheFirstRoll, PrunesTheFolderToTheNewest200) {
    using namespace std::chrono;
    const QTemporaryDir state;
    const QString folder = state.filePath(QStringLiteral("tarvex/sessions"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Empty files with start times one second apart, the last about 56 minutes ago. All lie in the
    // past, so the session started below is the newest.
    for (int session = 0; session < 205; ++session) {
        QFile file(folder + QLatin1Char('/') +
                   QString::fromStdString(SessionFileName(
                       system_clock::now() - hours(1) + seconds(session), 100 + session)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto sessions = [&folder] {
        return QDir(folder).entryList({QStringLiteral("session-*.jsonl")}, QDir::Files);
    };
    // The folder is listed by name, and the names sort by start time, so the first is the oldest
    // session.
    const QString oldest = sessions().front();
    const QString newest = sessions().back();
    const QByteArray before = qgetenv("XDG_STATE_HOME");
    // The keeper takes its folder from the environment while it is constructed, so the variable is
    // changed for that one line and then put back for the other tests.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    RollLog log;
    SessionKeeper keeper(log, nullptr, {});
    qputenv("XDG_STATE_HOME", before);
    QCoreApplication::processEvents();
    // Constructing the keeper and running the events removes nothing: pruning waits for a roll.
    EXPECT_EQ(sessions().size(), 205);
    log.Add(RollRecord{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.Journal() != nullptr; }, 10'000));
    EXPECT_EQ(keeper.Journal()->Finish(), "");
    // With the new file there are 206, so the six oldest go. A wait of its own, since a finished
    // journal does not mean that the pruning is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sessions().size() == 200; }, 10'000))
        << sessions().size();
    EXPECT_FALSE(sessions().contains(oldest));
    EXPECT_TRUE(sessions().contains(newest));
    EXPECT_EQ(folder + QLatin1Char('/') + sessions().back(), keeper.CurrentFile());
}

// A keeper of its own on a disk that takes nothing: one message however many rolls, and the log
// goes on.
TEST(SessionKeeperOnADisk, ThatTakesNothingTellsOnceAndTheLogGoesOn) {
    for (const auto kind : {ScratchFilesystem::Kind::Full, ScratchFilesystem::Kind::ReadOnly}) {
        ScratchFilesystem disk(kind);
        if (!disk.Mounted()) {
            // Ends the whole test, not just this round of the loop.
            GTEST_SKIP() << disk.Why();
        }
        const QByteArray state = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(disk.Path()));
        RollLog log;
        QStringList told;
        {
            // The inner block ends the keeper before the messages are counted, so one told during
            // its destruction would count as well. The log and the list are declared outside it
            // and outlive it.
            SessionKeeper keeper(log, nullptr, [&told](const QString& text) { told << text; });
            qputenv("XDG_STATE_HOME", state);
            for (int roll = 0; roll < 50; ++roll) {
                RollRecord record;
                record.kind = RollKind::ThreeD6;
                log.Add(std::move(record));
                // Run after each roll, so that a failure can arrive between rolls; a keeper that
                // told each one would then fill the list.
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 10'000));
            // Once the journal is off, whatever else it told is on its way.
            ASSERT_NE(keeper.Journal(), nullptr);
            // The journal object exists although nothing could be written, and Finish() gives the
            // error. The events run next deliver messages still queued.
            EXPECT_FALSE(keeper.Journal()->Finish().empty());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.front().contains(kind == ScratchFilesystem::Kind::Full
                                              ? QStringLiteral("No space left on device")
                                              : QStringLiteral("Read-only file system")))
            << told.front().toStdString();
        // The rolls stay in memory whatever the disk does, so all 50 are there.
        EXPECT_EQ(log.Size(), 50U);
    }
}

}  // namespace
