// The Attacks window: the characters and their attacks kept in their file under the
// configuration home, applied by Enter, a double click or Ctrl+1 ... Ctrl+9 as the user's clicks
// would set the sheet (against the in-memory twin), edited, and a group of attackers rolled.
#include "tests/gui/WindowFixture.h"
#include "tests/support/Eventually.h"

#include "attacks/ApplyAttack.h"
#include "attacks/AttackGroup.h"
#include "attacks/AttackStore.h"
#include "attacks/MemoryHand.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/ScreenReader.h"
#include "shell/qt/Settings.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/attacks/AttacksWindow.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowName.h"
#include "view/TarvexView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScriptedPrompts final : AttacksPrompts {
    std::deque<std::optional<QString>> texts;
    std::deque<bool> deletes;
    std::optional<QString> AskText(QWidget*, const QString&, const QString&,
                                   const QString&) override {
        if (texts.empty()) {
            ADD_FAILURE() << "an unexpected question";
            return std::nullopt;
        }
        std::optional<QString> text = texts.front();
        texts.pop_front();
        return text;
    }
    bool ConfirmDelete(QWidget*, const QString&) override {
        if (deletes.empty()) {
            ADD_FAILURE() << "an unexpected question";
            return false;
        }
        const bool yes = deletes.front();
        deletes.pop_front();
        return yes;
    }
    QString AskExportFile(QWidget*, const QString& suggested) override {
        suggestions.push_back(suggested);
        return file;
    }
    QString AskImportFile(QWidget*) override { return file; }
    ImportChoice AskImportChoice(QWidget*, const QString& name) override {
        asked.push_back(name);
        if (choices.empty()) {
            ADD_FAILURE() << "an unexpected question";
            return ImportChoice::Skip;
        }
        const ImportChoice choice = choices.front();
        choices.pop_front();
        return choice;
    }
    QString file;  // the file the dialogs give
    QStringList suggestions;
    QStringList asked;
    std::deque<ImportChoice> choices;
};

class AttacksWindowTest : public WindowFixture {
protected:
    // The attacks file lies beside the settings file, in the configuration home the fixture
    // gives each test; a test may write it before SetUp.
    AttacksWindowTest() : m_home(m_config.path().toStdString()) {
        fs::create_directories(m_home / "tarvex");
    }

    fs::path File() const { return m_home / "tarvex" / "attacks.json"; }
    void WriteFile(const std::string& bytes) const {
        std::ofstream(File(), std::ios::binary) << bytes;
    }

    // F5, as the user opens it, then the file read.
    AttacksWindow& Open() {
        Window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QTest::keyClick(Window().windowHandle(), Qt::Key_F5);
        auto* window = dynamic_cast<AttacksWindow*>(
            Window().findChild<QWidget*>(QStringLiteral("AttacksWindow")));
        EXPECT_NE(window, nullptr);
        window->SetPrompts(&prompts);
        EXPECT_TRUE(QTest::qWaitFor([this] { return Keeper().Read(); }));
        return *window;
    }
    AttacksKeeper& Keeper() const {
        return *KeeperOf(*Window().findChild<QAction*>(QStringLiteral("ID_VIEW_ATTACKS")));
    }
    void WaitSaved() const {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !Keeper().Saving(); }));
    }
    // The same attack on the twin, by its own hand.
    void ApplyOnTwin(const Attack& attack) {
        MemoryHand hand(m_twin->sheet, &m_twin->modal);
        const MainWndScope mainWnd(&TwinView());
        ASSERT_TRUE(ApplyAttack(attack, TwinView(), hand));
    }

    ScriptedPrompts prompts;
    fs::path m_home;
};

Attack Knife() {
    Attack knife;
    knife.name = "Knife";
    knife.damage = DamageType::Killing;
    knife.dice = 3;
    knife.partialDie = PartialHalfDie;
    knife.ocv = 4;
    knife.knockback.martialArts = true;
    return knife;
}

TEST_F(AttacksWindowTest, SavesTheSheetAndAppliesItOnEnterAsTheClicksWouldAfterARestart) {
    AttacksWindow& window = Open();
    for (const int id :
         {IDC_KILLING_DAMAGE, IDC_DIGIT_3, IDC_HALF_DIE, IDC_OCV_UP, IDC_OCV_UP, IDC_STUNX_PLUS2}) {
        Both(Click(id));
    }
    prompts.texts = {QStringLiteral("Thug"), QStringLiteral("Knife")};
    window.SaveSheetAsAttack();
    WaitSaved();
    const AttacksRead saved = ReadAttacksFile(File().string());
    ASSERT_TRUE(saved.Read()) << saved.error;
    ASSERT_EQ(saved.characters.size(), 1u);
    const Attack attack = saved.characters[0].attacks.at(0);
    EXPECT_EQ(attack.name, "Knife");
    EXPECT_EQ(attack.dice, 3);
    EXPECT_EQ(attack.ocv, 2);

    Both(Click(IDC_CLEAR_ALL));
    Both(Click(IDC_NORMAL_DAMAGE));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Attacks().setFocus();
    QTest::keyClick(&window.Attacks(), Qt::Key_Return);
    ApplyOnTwin(attack);
    ExpectSameAsTwin("after Enter on the attack");

    // A start of the program later: the same characters.
    AttackStore again(File().string());
    EXPECT_EQ(again.Open().characters, saved.characters);
}

TEST_F(AttacksWindowTest, CtrlDigitsApplyTheChosenCharactersAttacksAndNeverReachTheKeypad) {
    Attack punch;
    punch.name = "Punch";
    punch.dice = 7;
    WriteFile(AttacksFileText(
        std::vector<Character>{{"Thug", "", {punch, Knife()}}, {"Boss", "", {Knife()}}}));
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    Both(Click(IDC_DIGIT_5));
    // Before the window was ever opened: the file is read first, then the attack applied.
    QTest::keyClick(Window().windowHandle(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return View().m_nDice == 3; })) << View().m_nDice;
    ApplyOnTwin(Knife());
    ExpectSameAsTwin("after Ctrl+2");
    QTest::keyClick(Window().windowHandle(), Qt::Key_1, Qt::ControlModifier);
    ApplyOnTwin(punch);
    ExpectSameAsTwin("after Ctrl+1");
    QTest::keyClick(Window().windowHandle(), Qt::Key_9, Qt::ControlModifier);  // none there
    ExpectSameAsTwin("after Ctrl+9");
}

// Tab goes through the window as it reads: the lists, the column of buttons top down, then the
// row below them, "Attackers" before the "Roll Group" it counts for.
TEST_F(AttacksWindowTest, TabGoesThroughTheWindowAsItReads) {
    AttacksWindow& window = Open();
    QStringList stops;
    QWidget* start = &window.Characters();
    for (QWidget* next = start; stops.size() < 40; next = next->nextInFocusChain()) {
        if (next->isVisibleTo(&window) && next->focusProxy() == nullptr &&
            (next->focusPolicy() & Qt::TabFocus) && !next->objectName().isEmpty()) {
            stops << next->objectName();
        }
        if (next->nextInFocusChain() == start) {
            break;
        }
    }
    const qsizetype attackers = stops.indexOf(QStringLiteral("AttackersBox"));
    ASSERT_GE(attackers, 0) << stops.join(u',').toStdString();
    EXPECT_EQ(stops.indexOf(QStringLiteral("ApplyLastButton")), attackers - 1)
        << stops.join(u',').toStdString();
    EXPECT_EQ(stops.indexOf(QStringLiteral("RollGroupButton")), attackers + 1)
        << stops.join(u',').toStdString();
}

// The chosen character and the window, open at the end of a run, are there in the next one:
// Ctrl+1 applies the remembered character's first attack, whose name is kept, not its place.
TEST_F(AttacksWindowTest, TheChosenCharacterAndTheOpenWindowAreRemembered) {
    Attack punch;
    punch.name = "Punch";
    punch.dice = 7;
    WriteFile(
        AttacksFileText(std::vector<Character>{{"Thug", "", {punch}}, {"Boss", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.Characters().setCurrentRow(1);
    ASSERT_EQ(Keeper().Chosen(), 1u);
    // The characters change places in the file meanwhile.
    WriteFile(
        AttacksFileText(std::vector<Character>{{"Boss", "", {Knife()}}, {"Thug", "", {punch}}}));
    ASSERT_EVENTUALLY(!m_frontEnd->GetSettings()->Busy());
    Restart();
    ASSERT_EVENTUALLY(m_frontEnd->GetSettings()->Loaded());
    ASSERT_EVENTUALLY(m_frontEnd->GetViewMenu()->Companion("attacks") != nullptr);
    ASSERT_EVENTUALLY(Keeper().Read());
    EXPECT_EQ(Keeper().Chosen(), 0u);
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(Window().windowHandle(), Qt::Key_1, Qt::ControlModifier);
    ApplyOnTwin(Knife());
    ExpectSameAsTwin("after Ctrl+1 in the next run");
}

TEST_F(AttacksWindowTest, EditsTheListsAndDeletesOnlyAfterAsking) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.Attacks().setCurrentRow(0);
    window.Attacks().setFocus();
    window.Duplicate();
    ASSERT_EQ(window.Attacks().count(), 2);
    window.Attacks().setCurrentRow(1);
    prompts.texts = {QStringLiteral("Knife")};
    window.Rename();  // the copy, to a name its character has
    EXPECT_EQ(window.Status().text(), QStringLiteral("'Thug' has an attack named 'Knife'"));
    prompts.texts = {QStringLiteral("Dagger"), QStringLiteral("poisoned")};
    window.Attacks().setCurrentRow(1);
    window.Rename();
    window.EditNote();
    window.Move(-1);
    prompts.deletes = {false, true};
    window.Attacks().setCurrentRow(1);
    window.Delete();  // asked, and kept
    ASSERT_EQ(Keeper().Book().Characters()[0].attacks.size(), 2u);
    window.Delete();
    WaitSaved();
    const AttacksRead saved = ReadAttacksFile(File().string());
    ASSERT_TRUE(saved.Read()) << saved.error;
    ASSERT_EQ(saved.characters.at(0).attacks.size(), 1u);
    EXPECT_EQ(saved.characters[0].attacks[0].name, "Dagger");
    EXPECT_EQ(saved.characters[0].attacks[0].note, "poisoned");
    EXPECT_TRUE(prompts.texts.empty() && prompts.deletes.empty());
}

TEST_F(AttacksWindowTest, AChangeMadeWhileTheOneBeforeIsSavedIsInTheFileAfterTheEnd) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.Attacks().setCurrentRow(0);
    window.Attacks().setFocus();
    window.Duplicate();
    window.Duplicate();  // the first copy's save not yet seen done: this one waits for it
    ASSERT_TRUE(Keeper().Saving());
    Restart();
    const AttacksRead saved = ReadAttacksFile(File().string());
    ASSERT_TRUE(saved.Read()) << saved.error;
    ASSERT_EQ(saved.characters.size(), 1u);
    EXPECT_EQ(saved.characters[0].attacks.size(), 3u);
}

TEST_F(AttacksWindowTest, KeepsADamagedFileAndSaysSoOnce) {
    const std::string damaged = "{\"format\":\"tarvex-attacks\",\"version\":1,";
    WriteFile(damaged);
    AttacksWindow& window = Open();
    EXPECT_TRUE(window.Status().text().contains(QString::fromStdString(File().string())))
        << window.Status().text().toStdString();
    EXPECT_TRUE(window.Status().text().contains(QStringLiteral("cannot be read as attacks")));
    prompts.texts = {QStringLiteral("Thug")};
    window.NewCharacter();
    WaitSaved();
    EXPECT_EQ(ReadAll(File()), damaged);
    EXPECT_TRUE(ReadAttacksFile((m_home / "tarvex" / "attacks-2.json").string()).Read());
}

TEST_F(AttacksWindowTest, RollsAGroupOfTheChosenAttackEachRollARecord) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.Attacks().setCurrentRow(0);
    window.findChild<QSpinBox*>("AttackersBox")->setValue(4);
    window.RollGroup();
    const RollLog& log = m_app->Rolls();
    ASSERT_EQ(log.Size(), 4u);
    for (const RollRecord& record : log.Records()) {
        EXPECT_EQ(record.group, 1u);
        EXPECT_EQ(record.settings.dice, 3);
    }
    EXPECT_TRUE(window.Status().text().startsWith(QStringLiteral("Group of 4: ")))
        << window.Status().text().toStdString();
}

// Enter presses the push button with the focus, as in a dialog.
TEST_F(AttacksWindowTest, EnterPressesTheFocusedButton) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Attacks().setCurrentRow(0);
    auto* group = window.findChild<QPushButton*>(QStringLiteral("RollGroupButton"));
    ASSERT_NE(group, nullptr);
    group->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([group] { return group->hasFocus(); }));
    QTest::keyClick(group, Qt::Key_Return);
    EXPECT_EQ(m_app->Rolls().Size(), 1u);
    EXPECT_TRUE(window.Status().text().startsWith(QStringLiteral("Group of 1: ")))
        << window.Status().text().toStdString();
}

}  // namespace

namespace {

// With "Speak Results" on, a group says its summary once, and none of its rolls on their own.
TEST_F(AttacksWindowTest, AGroupIsSpokenOnceByItsSummary) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    QAction* speak = m_frontEnd->GetViewMenu()->Action("ID_VIEW_SPEAK_RESULTS");
    ASSERT_NE(speak, nullptr);
    speak->trigger();
    window.Attacks().setCurrentRow(0);
    window.findChild<QSpinBox*>(QStringLiteral("AttackersBox"))->setValue(3);
    window.RollGroup();
    const QString said = QStringLiteral("say ") + window.Status().text();
    ASSERT_TRUE(window.Status().text().startsWith(QStringLiteral("Group of 3: ")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_speech->Calls().contains(said); }))
        << m_speech->Calls().join(u'|').toStdString();
    EXPECT_EQ(m_speech->Calls().filter(QStringLiteral("say ")), QStringList{said});
}

}  // namespace

namespace {

// One character exported and imported into another list: the same JSON both ways, a name that
// exists asking whether to replace it, keep both or skip it.
TEST_F(AttacksWindowTest, ExportsAndImportsAsTheUserChooses) {
    Attack punch;
    punch.name = "Punch";
    WriteFile(
        AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}, {"Boss", "", {punch}}}));
    AttacksWindow& window = Open();
    const fs::path shared = m_home / "thug.json";
    prompts.file = QString::fromStdString(shared.string());
    window.Export(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }));
    EXPECT_EQ(prompts.suggestions, QStringList{QStringLiteral("Thug.json")});
    const AttacksRead exported = ReadAttacksFile(shared.string());
    ASSERT_TRUE(exported.Read()) << exported.error;
    EXPECT_EQ(exported.characters, (std::vector<Character>{Keeper().Book().Characters().at(0)}));

    // Thug again, three times: kept beside, then replacing, then skipped.
    for (const ImportChoice choice :
         {ImportChoice::KeepBoth, ImportChoice::Replace, ImportChoice::Skip}) {
        prompts.choices = {choice};
        window.Import();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }));
    }
    EXPECT_EQ(prompts.asked, (QStringList{QStringLiteral("Thug"), QStringLiteral("Thug"),
                                          QStringLiteral("Thug")}));
    WaitSaved();
    const AttacksRead saved = ReadAttacksFile(File().string());
    ASSERT_TRUE(saved.Read()) << saved.error;
    std::vector<std::string> names;
    for (const Character& character : saved.characters) {
        names.push_back(character.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Thug", "Boss", "Thug (2)"}));
    EXPECT_TRUE(window.Status().text().contains(QStringLiteral("1 skipped")))
        << window.Status().text().toStdString();

    // A file that is no attacks file: said, and nothing changes.
    std::ofstream(shared, std::ios::binary) << "[1, 2";
    window.Import();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Busy(); }));
    EXPECT_TRUE(window.Status().text().startsWith(QStringLiteral("Could not import ")))
        << window.Status().text().toStdString();
    EXPECT_EQ(Keeper().Book().Characters(), saved.characters);
}

}  // namespace

namespace {

// The buttons act on the list that had the focus last, though a click takes the focus to them.
// Saved from its button by the keyboard, the new attack is current and has the focus, as screen
// readers present it: Enter then applies it.
TEST_F(AttacksWindowTest, SavingByTheKeyboardLeavesTheFocusOnTheNewAttackForEnter) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* save = window.findChild<QPushButton*>(QStringLiteral("SaveSheetButton"));
    ASSERT_NE(save, nullptr);
    save->setFocus();
    Both(Click(IDC_DIGIT_7));
    prompts.texts = {QStringLiteral("Punch")};
    QTest::keyClick(save, Qt::Key_Space);
    ASSERT_EQ(Keeper().Book().Characters().at(0).attacks.size(), 2u);
    EXPECT_EQ(window.Attacks().currentRow(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.Attacks().hasFocus(); }));
    const Attack punch = Keeper().Book().Characters().at(0).attacks.at(1);
    Both(Click(IDC_CLEAR_ALL));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ApplyOnTwin(punch);
    ExpectSameAsTwin("after Enter where the save left the focus");
    WaitSaved();
}

TEST_F(AttacksWindowTest, ButtonsActOnTheListThatHadTheFocusLast) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    AttacksWindow& window = Open();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Characters().setFocus();
    auto* rename = window.findChild<QPushButton*>(QStringLiteral("RenameButton"));
    ASSERT_NE(rename, nullptr);
    prompts.texts = {QStringLiteral("Goon")};
    QTest::mouseClick(rename, Qt::LeftButton);
    EXPECT_EQ(Keeper().Book().Characters().at(0).name, "Goon");
    window.Attacks().setFocus();
    prompts.texts = {QStringLiteral("Shiv")};
    QTest::mouseClick(rename, Qt::LeftButton);
    EXPECT_EQ(Keeper().Book().Characters().at(0).attacks.at(0).name, "Shiv");
    EXPECT_EQ(Keeper().Book().Characters().at(0).name, "Goon");
    WaitSaved();
}

}  // namespace

namespace {

// A group of three with many dice: the form's widgets stay as they were while its rolls run and
// show its last roll once at the end, so a reader is told one roll's changes. The form, the
// records and the sounds end as the in-memory form's.
TEST_F(AttacksWindowTest, AGroupShowsTheFormOnceAtItsEnd) {
    Attack fists;
    fists.name = "Fists";
    fists.dice = 8;
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {fists}}}));
    AttacksWindow& window = Open();
    window.Attacks().setCurrentRow(0);
    window.findChild<QSpinBox*>(QStringLiteral("AttackersBox"))->setValue(3);
    window.ApplyCurrent();
    ApplyOnTwin(fists);
    Both(Click(IDC_ROLL));

    // Every numbered control as its widget shows it.
    const auto shown = [this] {
        std::vector<std::string> texts;
        for (const ControlTemplate& control : TarvexFormTemplate().controls) {
            if (control.id <= 0) {
                continue;
            }
            std::string text = ShownText(control.id);
            for (const std::string& row : ShownRows(control.id)) {
                text += "|" + row;
            }
            const QWidget* widget = Control(control.id);
            const auto* button = qobject_cast<const QAbstractButton*>(widget);
            text += (widget->isEnabled() ? "|on" : "|off");
            text += (button != nullptr && button->isChecked() ? "|checked" : "");
            texts.push_back(std::move(text));
        }
        return texts;
    };
    // What the widgets show as each roll goes into the log.
    struct EachRoll final : RollLogObserver {
        explicit EachRoll(std::function<void()> roll) : rolled(std::move(roll)) {}
        void RollAdded(const RollRecord&) override { rolled(); }
        std::function<void()> rolled;
    };
    std::vector<std::vector<std::string>> seen{shown()};
    EachRoll each([&] { seen.push_back(shown()); });
    m_app->Rolls().AddObserver(&each);
    window.RollGroup();
    m_app->Rolls().RemoveObserver(&each);
    seen.push_back(shown());
    ASSERT_EQ(seen.size(), 5u);  // before, at the end of each roll, after the group
    // Each widget changes once at most: the states a reader is told of are the first and last.
    for (std::size_t roll = 1; roll <= 3; ++roll) {
        EXPECT_EQ(seen[roll], seen[0]) << "at the end of the group's roll " << roll;
    }
    EXPECT_NE(seen.back(), seen[0]);

    ApplyOnTwin(fists);
    {
        const MainWndScope mainWnd(&TwinView());
        MemoryHand hand(m_twin->sheet, &m_twin->modal);
        RollGroup(3, hand, *m_twin->sheet.App().Recorder(), m_twin->sheet.App().Rolls());
    }
    ExpectSameAsTwin("after the group");
    ASSERT_EQ(m_app->Rolls().Size(), 4u);
    EXPECT_EQ(m_app->Rolls().Records().back().group, 2u);
}

}  // namespace

namespace {

struct NumberKeyCase {
    const char* name;
    bool openedAndClosed;  // the Attacks window, before the key
};

class CtrlDigitNotice : public AttacksWindowTest,
                        public ::testing::WithParamInterface<NumberKeyCase> {};

// Ctrl+2 tells readers what it applied through the notice the Attacks window's Apply tells them
// through, the window open or not; the status line keeps the rolls' summaries.
TEST_P(CtrlDigitNotice, TellsReadersWhatWasApplied) {
    Attack punch;
    punch.name = "Punch";
    punch.dice = 7;
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {punch, Knife()}}}));
    if (GetParam().openedAndClosed) {
        AttacksWindow& window = Open();
        window.close();
        ASSERT_EVENTUALLY(!window.isVisible());
    }
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QWidget* notice = m_frontEnd->Notes()->Notice();
    ASSERT_NE(notice, nullptr);
    const Showings shown(*notice);
    QTest::keyClick(Window().windowHandle(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_EVENTUALLY_EQ(shown.names, QStringList{QStringLiteral("Applied Knife.")});
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(m_frontEnd->Notes()->StatusLine())
                    ->text(QAccessible::Name)
                    .isEmpty());
    ApplyOnTwin(Knife());
    ExpectSameAsTwin("after Ctrl+2");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, CtrlDigitNotice, ::testing::Values(
    NumberKeyCase{"WindowNeverOpened", false},
    NumberKeyCase{"WindowClosed", true}),
    RowName<NumberKeyCase>);
// clang-format on

struct ApplyFocusCase {
    const char* name;
    int formFocus;    // the form's control with the focus before
    bool fromWindow;  // Enter on the attack in the Attacks window, else Ctrl+1 on the form
};

class ApplyFocus : public AttacksWindowTest,
                   public ::testing::WithParamInterface<ApplyFocusCase> {};

// The attack's clicks (a dialog among them) leave the focus where it was: on the form's control,
// or in the Attacks window with the form's control the one the form comes back to.
TEST_P(ApplyFocus, StaysWhereItWas) {
    WriteFile(AttacksFileText(std::vector<Character>{{"Thug", "", {Knife()}}}));
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QWidget* had = Control(GetParam().formFocus);
    had->setFocus(Qt::OtherFocusReason);
    ASSERT_EVENTUALLY(had->hasFocus());
    QWidget* focus = had;
    if (GetParam().fromWindow) {
        AttacksWindow& window = Open();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        window.Attacks().setCurrentRow(0);
        window.Attacks().setFocus();
        ASSERT_EVENTUALLY(window.Attacks().hasFocus());
        focus = &window.Attacks();
        QTest::keyClick(&window.Attacks(), Qt::Key_Return);
    } else {
        QTest::keyClick(Window().windowHandle(), Qt::Key_1, Qt::ControlModifier);
    }
    ASSERT_EVENTUALLY(View().m_nDice == 3);
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), focus);
    EXPECT_EQ(Window().focusWidget(), had);
    ApplyOnTwin(Knife());
    ExpectSameAsTwin("after the attack");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Window, ApplyFocus, ::testing::Values(
    ApplyFocusCase{"CtrlDigitOnTheRollButton", IDC_ROLL, false},
    ApplyFocusCase{"CtrlDigitInTheDiceBox", IDC_DICE, false},
    ApplyFocusCase{"EnterInTheAttacksWindow", IDC_ROLL, true}),
    RowName<ApplyFocusCase>);
// clang-format on

}  // namespace
