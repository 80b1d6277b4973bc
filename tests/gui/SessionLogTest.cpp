// The Session Log window: its rows against the form, the clipboard, the saved file and its
// failures, clearing, and the dropped rolls.
#include "tests/gui/WindowFixture.h"

#include "headless/HeadlessSheet.h"
#include "headless/SheetOutput.h"
#include "log/RollLogTable.h"
#include "log/RollRecord.h"
#include "sheet/Resource.h"
#include "sheet/Text.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/sessionlog/SessionLogModel.h"
#include "shell/qt/sessionlog/SessionLogWindow.h"
#include "tests/support/CsvReader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <unistd.h>

#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Answers the window's questions as a test tells it to, and keeps what it was shown.
struct AnsweringPrompts final : SessionLogPrompts {
    QString fileName;
    bool clear = false;
    int clearAsked = 0;
    QStringList errors;
    QString AskSaveFileName(QWidget* /*owner*/) override { return fileName; }
    bool ConfirmClear(QWidget* /*owner*/, std::size_t /*rolls*/) override {
        ++clearAsked;
        return clear;
    }
    void ShowSaveError(QWidget* /*owner*/, const QString& text) override { errors << text; }
};

class SessionLog : public WindowFixture {
protected:
    SessionLogWindow& Open() {
        QTest::keyClick(Window().windowHandle(), Qt::Key_F3);
        auto* window =
            dynamic_cast<SessionLogWindow*>(m_frontEnd->GetViewMenu()->Companion("session-log"));
        EXPECT_NE(window, nullptr);
        window->SetPrompts(&m_prompts);
        return *window;
    }
    const RollLog& Rolls() const { return m_app->Rolls(); }
    std::vector<std::string> Summaries(const RollLog& log) const {
        std::vector<std::string> summaries;
        for (const RollRecord& record : log.Records()) {
            summaries.push_back(RollSummary(record));
        }
        return summaries;
    }
    // The model's cells of a top-level row, in UTF-8.
    std::vector<std::string> RowCells(const SessionLogModel& model, int row) const {
        std::vector<std::string> cells;
        for (int column = 0; column < model.columnCount(); ++column) {
            cells.push_back(Utf8(model.index(row, column).data().toString()));
        }
        return cells;
    }
    void Digits(std::string_view digits) {
        PressDigits(digits, [this](int button) { Both(Click(button)); });
    }

    AnsweringPrompts m_prompts;
};

TEST_F(SessionLog, F3OpensItBesideTheFrameWithTheStartingSeed) {
    ViewMenu& menu = *m_frontEnd->GetViewMenu();
    QAction* item = menu.Action("ID_VIEW_SESSION_LOG");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Session Log"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::Key_F3));
    ASSERT_GE(menu.Menu().actions().size(), 2);
    EXPECT_EQ(menu.Menu().actions()[0]->objectName(), QStringLiteral("ID_VIEW_ODDS"));
    EXPECT_EQ(menu.Menu().actions()[1], item);

    SessionLogWindow& log = Open();
    EXPECT_TRUE(log.isVisible());
    EXPECT_TRUE(log.isWindow());
    EXPECT_FALSE(log.isModal());
    EXPECT_EQ(log.windowTitle(), QStringLiteral("Tarvex Session Log"));
    const auto* seed = log.findChild<QLabel*>(QStringLiteral("SessionLogSeed"));
    ASSERT_NE(seed, nullptr);
    EXPECT_TRUE(seed->text().endsWith(QString::number(kSeed))) << Utf8(seed->text());
    EXPECT_EQ(Rolls().StartSeed(), kSeed);
    EXPECT_FALSE(log.findChild<QLabel*>(QStringLiteral("SessionLogDropped"))->isVisible());
    item->trigger();
    EXPECT_EQ(m_frontEnd->GetViewMenu()->Companion("session-log"), &log);
}

// Each kind of roll, from a button, a key and the menu, is one row, newest last, whose results
// are the texts the form shows; the main form goes on as its twin does.
TEST_F(SessionLog, EachRollIsOneRowWithTheTextsTheFormShows) {
    SessionLogWindow& log = Open();
    Digits("8");
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_USE_HIT_LOCATION));
    Both(Menu(ID_LOCATION_HEAD_SHOT));
    const std::vector<UserAction> rolls{
        Click(IDC_ROLL),
        Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control),
        Click(IDC_ROLL_3D6),
        Click(IDC_EFFECT_ROLL),
        Key(Qt::Key_N, Qt::ControlModifier, 'N', keymod::Control),
    };
    const SessionLogModel& model = log.Model();
    for (std::size_t i = 0; i < rolls.size(); ++i) {
        SCOPED_TRACE("roll " + std::to_string(i + 1));
        Both(rolls[i]);
        ASSERT_EQ(model.rowCount(), static_cast<int>(i + 1));
        const int row = model.rowCount() - 1;
        const RollRecord* record = model.RecordAt(model.index(row, 0));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->number, i + 1);
        for (std::size_t column = LogDcvHit; column < kShownLogColumns; ++column) {
            const int control = LogColumnControl(column);
            if (record->Result(control).has_value()) {
                EXPECT_EQ(Utf8(model.index(row, static_cast<int>(column)).data().toString()),
                          ShownText(control))
                    << LogColumnNames()[column];
            }
        }
        // Scrolled to the newest.
        const QRect newest = log.Table().visualRect(model.index(row, 0));
        EXPECT_TRUE(log.Table().viewport()->rect().intersects(newest));
    }
    EXPECT_EQ(model.index(0, LogRoll).data().toString(), QStringLiteral("attack"));
    EXPECT_EQ(model.index(2, LogRoll).data().toString(), QStringLiteral("3d6"));
    EXPECT_EQ(model.index(3, LogRoll).data().toString(), QStringLiteral("effect"));
    EXPECT_EQ(Summaries(Rolls()), Summaries(m_twin->sheet.App().Rolls()));
    ExpectSameAsTwin("after the rolls with the log open");
}

TEST_F(SessionLog, AnExplosionRowExpandsToItsTable) {
    SessionLogWindow& log = Open();
    Digits("6");
    Both(Click(IDC_KILLING_DAMAGE));
    Both(Click(IDC_EXPLOSION));
    Both(Click(IDC_ROLL));
    const SessionLogModel& model = log.Model();
    ASSERT_EQ(model.rowCount(), 1);
    const QModelIndex roll = model.index(0, 0);
    EXPECT_EQ(model.index(0, LogRoll).data().toString(), QStringLiteral("explosion"));
    const std::vector<std::string> shown = ShownRows(IDC_EXPLOSION_LIST);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(model.rowCount(roll), static_cast<int>(shown.size()));
    for (int row = 0; row < model.rowCount(roll); ++row) {
        EXPECT_EQ(Utf8(model.index(row, 0, roll).data().toString()),
                  shown[static_cast<std::size_t>(row)]);
        EXPECT_TRUE(log.Table().isFirstColumnSpanned(row, roll));
        EXPECT_EQ(model.parent(model.index(row, 0, roll)), roll);
    }
    log.Table().expand(roll);
    EXPECT_TRUE(log.Table().isExpanded(roll));
}

TEST_F(SessionLog, CtrlCCopiesTheSelectedRollsAsTabSeparatedTextWithAHeader) {
    SessionLogWindow& log = Open();
    Digits("3");
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    Both(Click(IDC_EFFECT_ROLL));
    log.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&log));
    QItemSelectionModel& selection = *log.Table().selectionModel();
    selection.select(log.Model().index(0, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(log.Model().index(2, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QApplication::clipboard()->clear();
    QTest::keyClick(&log.Table(), Qt::Key_C, Qt::ControlModifier);

    const std::vector<const RollRecord*> chosen{&Rolls().Records()[0], &Rolls().Records()[2]};
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(Utf8(copied), LogTsv(chosen));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("#\tTime\tRoll\tSettings\t")));
    EXPECT_EQ(copied.count(u'\n'), 3);
}

TEST_F(SessionLog, CopyLastRollPutsTheNewestSummaryOnTheClipboard) {
    SessionLogWindow& log = Open();
    auto* copyLast = log.findChild<QPushButton*>(QStringLiteral("SessionLogCopyLast"));
    ASSERT_NE(copyLast, nullptr);
    EXPECT_FALSE(copyLast->isEnabled());
    Digits("4");
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL));
    ASSERT_TRUE(copyLast->isEnabled());
    QTest::mouseClick(copyLast, Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(Utf8(copied), Cp1252ToUtf8(RollSummary(Rolls().Records().back())));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("#2 4d6+\u00BD normal, OCV 0: "))) << Utf8(copied);
}

TEST_F(SessionLog, SaveAsWritesTheWholeLogAsCsvThatReadsBack) {
    SessionLogWindow& log = Open();
    Digits("12");
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_ROLL));  // settings with commas and "½"
    Both(Click(IDC_EXPLOSION));
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    m_prompts.fileName = folder.filePath(QStringLiteral("session.csv"));
    {
        // The user's old file is replaced whole.
        QFile old(m_prompts.fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    QTest::mouseClick(log.findChild<QPushButton*>(QStringLiteral("SessionLogSaveAs")),
                      Qt::LeftButton);
    EXPECT_TRUE(m_prompts.errors.isEmpty());

    QFile saved(m_prompts.fileName);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const auto rows =
        ReadCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[0],
              std::vector<std::string>(LogColumnNames().begin(), LogColumnNames().end()));
    const SessionLogModel& model = log.Model();
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        std::vector<std::string> expected = RowCells(model, row);
        expected.push_back(
            Cp1252ToUtf8(LogCell(Rolls().Records()[static_cast<std::size_t>(row)], LogExplosion)));
        EXPECT_EQ((*rows)[static_cast<std::size_t>(row) + 1], expected);
    }
    EXPECT_EQ((*rows)[1][LogSettings], "12d6+\xC2\xBD normal, OCV 0");
    EXPECT_EQ((*rows)[2][LogExplosion].find("Body="), 0u);
    // Only the file: no temporary one is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("session.csv")});
}

struct FailedSaveCase {
    std::string name;
    // The file to save to, made under `folder`; empty to skip the case on this machine.
    std::function<QString(const QTemporaryDir& folder)> place;
};

// ctest names a row by this, not by its bytes.
void PrintTo(const FailedSaveCase& row, std::ostream* out) {
    *out << row.name;
}

class FailedSave : public SessionLog, public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, ShowsTheFileAndTheReasonAndKeepsTheLog) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fileName = GetParam().place(folder);
    if (fileName.isEmpty()) {
        GTEST_SKIP() << "this user can write there";
    }
    SessionLogWindow& log = Open();
    Both(Click(IDC_ROLL));
    Both(Click(IDC_ROLL_3D6));
    const std::vector<std::string> before = Summaries(Rolls());
    m_prompts.fileName = fileName;

    log.SaveAs();

    ASSERT_EQ(m_prompts.errors.size(), 1);
    const QString& message = m_prompts.errors.front();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(fileName))) << Utf8(message);
    // The reason is the system's, on a paragraph of its own after the file.
    const QStringList paragraphs = message.split(QStringLiteral("\n\n"));
    ASSERT_EQ(paragraphs.size(), 3) << Utf8(message);
    EXPECT_FALSE(paragraphs[1].trimmed().isEmpty());
    EXPECT_EQ(Summaries(Rolls()), before);
    EXPECT_EQ(log.Model().rowCount(), 2);
    EXPECT_FALSE(QFile::exists(fileName));
}

INSTANTIATE_TEST_SUITE_P(
    SessionLog, FailedSave,
    ::testing::Values(FailedSaveCase{"FolderIsAFile",
                                     [](const QTemporaryDir& folder) {
                                         const QString file =
                                             folder.filePath(QStringLiteral("plain"));
                                         QFile made(file);
                                         EXPECT_TRUE(made.open(QIODevice::WriteOnly));
                                         return file + QStringLiteral("/session.csv");
                                     }},
                      // Not even the superuser may make a file there.
                      FailedSaveCase{"ReadOnlySystemFolder",
                                     [](const QTemporaryDir&) {
                                         return QStringLiteral("/proc/tarvex-session.csv");
                                     }},
                      FailedSaveCase{
                          "ReadOnlyFolder",
                          [](const QTemporaryDir& folder) {
                              const QString locked = folder.filePath(QStringLiteral("locked"));
                              EXPECT_TRUE(QDir().mkdir(locked));
                              QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
                              // The superuser writes anyway; that user has the rows above.
                              return ::access(locked.toLocal8Bit().constData(), W_OK) == 0
                                         ? QString()
                                         : locked + QStringLiteral("/session.csv");
                          }}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& row) { return row.param.name; });

TEST_F(SessionLog, ClearEmptiesTheLogOnlyWhenTheUserSaysSo) {
    SessionLogWindow& log = Open();
    Both(Click(IDC_ROLL_3D6));
    Both(Click(IDC_ROLL_3D6));
    auto* clear = log.findChild<QPushButton*>(QStringLiteral("SessionLogClear"));
    ASSERT_NE(clear, nullptr);
    m_prompts.clear = false;
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(m_prompts.clearAsked, 1);
    EXPECT_EQ(Rolls().Size(), 2u);
    EXPECT_EQ(log.Model().rowCount(), 2);

    m_prompts.clear = true;
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(m_prompts.clearAsked, 2);
    EXPECT_TRUE(Rolls().Empty());
    EXPECT_EQ(log.Model().rowCount(), 0);
    EXPECT_FALSE(clear->isEnabled());

    Both(Click(IDC_ROLL_3D6));
    ASSERT_EQ(log.Model().rowCount(), 1);
    EXPECT_EQ(log.Model().index(0, LogNumber).data().toString(), QStringLiteral("3"));
}

TEST_F(SessionLog, SaysWhenOlderRollsWereDropped) {
    SessionLogWindow& log = Open();
    RollLog& rolls = m_app->Rolls();
    RollRecord record;
    record.kind = RollKind::ThreeD6;
    record.results = {{IDC_3D6_RESULT, "10"}};
    for (std::size_t i = 0; i < rolls.Capacity(); ++i) {
        rolls.Add(record);
    }
    const auto* dropped = log.findChild<QLabel*>(QStringLiteral("SessionLogDropped"));
    EXPECT_FALSE(dropped->isVisible());
    Both(Click(IDC_ROLL_3D6));
    Both(Click(IDC_ROLL_3D6));
    EXPECT_TRUE(dropped->isVisible());
    EXPECT_TRUE(dropped->text().startsWith(QStringLiteral("2 older rolls were dropped")))
        << Utf8(dropped->text());
    ASSERT_EQ(log.Model().rowCount(), static_cast<int>(rolls.Capacity()));
    EXPECT_EQ(log.Model().index(0, LogNumber).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(Utf8(log.Model().index(log.Model().rowCount() - 1, Log3d6).data().toString()),
              ShownText(IDC_3D6_RESULT));
}

}  // namespace

namespace {

// "time":"..." taken out: the two runs need not share a second.
std::string WithoutTimes(const std::string& logJson) {
    return std::regex_replace(logJson, std::regex(R"("time":"[^"]*")"), R"("time":"")");
}

// `tarvex --seed N` and `tarvex-sheet --seed N` with the same actions: the same session log.
TEST(SessionLogReplay, TheSameSeedAndActionsGiveTheSameLogInTheWindowAndTheSheet) {
    constexpr std::uint32_t kReplaySeed = 31337;
    RecordingMessageBoxes boxes;
    auto frontEnd = std::make_unique<QtFrontEnd>(boxes, [](const QString&) {});
    auto app = std::make_unique<CTarvexApp>(*frontEnd);
    CCommandLineInfo cmdInfo;
    cmdInfo.m_seed = kReplaySeed;
    ASSERT_TRUE(app->InitInstance(cmdInfo));
    FrameWindow& window = *frontEnd->Window();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Step {
        const char* line;               // for the sheet
        const char* control = nullptr;  // clicked in the window, or
        Qt::Key key = Qt::Key_unknown;  // pressed there
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const std::vector<Step> steps{
        {"click IDC_DIGIT_9", "IDC_DIGIT_9"},
        {"click IDC_HALF_DIE", "IDC_HALF_DIE"},
        {"click IDC_USE_HIT_LOCATION", "IDC_USE_HIT_LOCATION"},
        {"key Shift+U", nullptr, Qt::Key_U, Qt::ShiftModifier},
        {"click IDC_ROLL", "IDC_ROLL"},
        {"key Ctrl+R", nullptr, Qt::Key_R, Qt::ControlModifier},
        {"click IDC_KILLING_DAMAGE", "IDC_KILLING_DAMAGE"},
        {"click IDC_STUNX_PLUS2", "IDC_STUNX_PLUS2"},
        {"click IDC_ROLL", "IDC_ROLL"},
        {"click IDC_USE_HIT_LOCATION", "IDC_USE_HIT_LOCATION"},
        {"click IDC_EXPLOSION", "IDC_EXPLOSION"},
        {"click IDC_ROLL", "IDC_ROLL"},
        {"key Ctrl+H", nullptr, Qt::Key_H, Qt::ControlModifier},
        {"click IDC_EFFECT_ROLL", "IDC_EFFECT_ROLL"},
        {"key Ctrl+N", nullptr, Qt::Key_N, Qt::ControlModifier},
    };
    std::string script;
    for (const Step& step : steps) {
        script += step.line;
        script += '\n';
        if (step.control != nullptr) {
            QWidget* control = window.findChild<QWidget*>(QString::fromUtf8(step.control));
            ASSERT_NE(control, nullptr) << step.control;
            QTest::mouseClick(control, Qt::LeftButton);
        } else {
            QTest::keyClick(window.windowHandle(), step.key, step.modifiers);
        }
    }
    script += "log\n";
    const RollLog& windowLog = app->Rolls();
    ASSERT_EQ(windowLog.Size(), 7u);
    EXPECT_EQ(windowLog.StartSeed(), kReplaySeed);

    std::istringstream in(script);
    std::ostringstream out, err;
    SheetOptions options;
    options.seed = kReplaySeed;
    options.json = true;
    ASSERT_EQ(RunSheetScript(in, out, err, options), ExitAllTaken) << err.str();
    const std::string sheetOut = out.str();
    const auto lastLine = sheetOut.rfind('\n', sheetOut.size() - 2);
    const std::string sheetLog = sheetOut.substr(lastLine + 1, sheetOut.size() - lastLine - 2);
    ASSERT_TRUE(sheetLog.starts_with(R"({"type":"log","seed":31337,)")) << sheetLog;
    EXPECT_EQ(WithoutTimes(LogJson(windowLog)), WithoutTimes(sheetLog));

    app.reset();
    frontEnd.reset();
}

}  // namespace
