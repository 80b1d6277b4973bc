// A session of random commands on the in-memory form. After every roll its record must give back
// the texts the form shows, and at the end every export of the log (its cells, CSV, TSV and JSON)
// must carry, byte for byte, the texts the form showed after each roll.
#include "log/LogJson.h"
#include "log/RollLogTable.h"
#include "log/RollRecord.h"
#include "sheet/Dialog.h"
#include "sheet/Text.h"
#include "shell/MainFrame.h"
#include "tests/support/CsvReader.h"
#include "tests/support/SheetFixture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr LocalTime kTime{2026, 12, 24, 21, 5, 9};
constexpr int kCommands = 4000;

// What the form showed once a roll had ended: each result control the record says the roll
// wrote, and the explosion list's rows if it wrote the list.
struct Shown {
    std::map<int, std::string> texts;
    std::optional<std::vector<std::string>> rows;
};

// A user who clicks any button of the form, chooses any menu command but Exit, types dice and an
// OCV, and ticks the Knock Back Options at random when their dialog is open; and who rolls three
// times as often as anything else, every command of the table of roll commands alike.
class RandomUser final : public ModalHost {
public:
    RandomUser() {
        for (const ControlTemplate& control : TarvexFormTemplate().controls) {
            if (control.kind == ControlKind::PushButton || control.kind == ControlKind::CheckBox ||
                control.kind == ControlKind::RadioButton) {
                m_buttons.push_back(control.id);
            }
        }
        for (int command : MainMenuCommands()) {
            if (command != ID_APP_EXIT) {
                m_menu.push_back(command);
            }
        }
        for (const RollCommand& roll : RollCommands()) {
            if (std::ranges::find(m_rolls, roll.command) == m_rolls.end()) {
                m_rolls.push_back(roll.command);
            }
        }
        m_sheet.Dice().SeedDice(20'261'224);
    }

    void Step() {
        MemoryForm& form = m_sheet.Form();
        switch (Pick(10)) {
            case 0:
                m_sheet.Frame().OnCmdMsg(m_menu[Pick(m_menu.size())]);
                break;
            case 1:
                form.Paste(IDC_DICE, std::to_string(Pick(31)));
                break;
            case 2:
                form.Paste(IDC_OCV, std::to_string(Pick(16)));
                break;
            case 3:
            case 4:
            case 5:
                Roll(m_rolls[Pick(m_rolls.size())]);
                break;
            default:
                form.Click(m_buttons[Pick(m_buttons.size())]);
                break;
        }
    }

    void RunModalLoop(CDialog& dialog, MemoryForm& dialogForm) override {
        for (const ControlTemplate& control : dialogForm.Template().controls) {
            if (control.kind == ControlKind::CheckBox && Pick(2) == 0) {
                dialogForm.Click(control.id);
            }
        }
        dialog.OnCmdMsg(Pick(4) == 0 ? IDCANCEL : IDOK, BN_CLICKED);
    }

    const MemoryForm& Form() { return m_sheet.Form(); }
    const RollLog& Log() { return m_sheet.App().Rolls(); }

private:
    // A roll command by its button, or through the frame as its key or menu item sends it.
    void Roll(int command) {
        if (m_sheet.Form().FindControl(command) != nullptr) {
            m_sheet.Form().Click(command);
        } else {
            m_sheet.Frame().OnCmdMsg(command);
        }
    }

    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(m_random);
    }

    std::mt19937 m_random{7};
    std::vector<int> m_buttons;
    std::vector<int> m_menu;
    std::vector<int> m_rolls;  // the commands of the table of roll commands
    MemorySheet m_sheet{{.clock = 1, .modalHost = this, .localClock = [] { return kTime; }}};
};

// A result cell of the exports: the text the form showed, none for the form's padding; the
// explosion's rows are rows of their own.
std::string Utf8Cell(const Shown& shown, int control) {
    if (control == IDC_EXPLOSION_LIST) {
        return {};
    }
    const auto text = shown.texts.find(control);
    if (text == shown.texts.end() || text->second.find_first_not_of(' ') == std::string::npos) {
        return {};
    }
    return Cp1252ToUtf8(text->second);
}

// The cells of an explosion's row in the exports, read from the form's row apart from the
// program's reading: the roll's number, Body, Stun, the hex and the seed.
std::vector<std::string> HexCells(std::uint64_t number, const std::string& row,
                                  std::uint32_t seed) {
    static const std::regex kRow(R"(Body=(-?[0-9]+) Stun=(-?[0-9]+) +Hex=(-?[0-9]+))");
    std::smatch match;
    EXPECT_TRUE(std::regex_match(row, match, kRow)) << row;
    std::vector<std::string> cells(kLogColumns);
    cells[LogNumber] = std::to_string(number);
    cells[LogBody] = match[1];
    cells[LogStun] = match[2];
    cells[LogHex] = match[3];
    cells[LogSeed] = std::to_string(seed);
    return cells;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

TEST(RecordedSession, EveryExportCarriesTheTextsTheFormShowed) {
    RandomUser user;
    std::vector<Shown> shown;
    std::map<RollKind, int> kinds;
    for (int command = 0; command < kCommands; ++command) {
        const std::uint64_t next = user.Log().NextNumber();
        user.Step();
        if (user.Log().NextNumber() == next) {
            continue;
        }
        const RollRecord& record = user.Log().Records().back();
        SCOPED_TRACE("roll " + std::to_string(record.number) + ": " + RollSummary(record));
        ++kinds[record.kind];
        Shown now;
        for (const ResultControl& control : ResultControls()) {
            if (const std::optional<std::string> text = record.Result(control.id)) {
                EXPECT_EQ(*text, user.Form().GetDlgItemText(control.id)) << control.name;
                now.texts[control.id] = *text;
            }
        }
        if (record.wroteExplosionList) {
            now.rows = user.Form().Rows(IDC_EXPLOSION_LIST);
            EXPECT_EQ(record.explosionRows.ToVector(), *now.rows);
        }
        shown.push_back(std::move(now));
    }
    const RollLog& log = user.Log();
    ASSERT_EQ(log.Size(), shown.size());
    // The session rolled every kind, and met the texts that are no plain number.
    for (const RollCommand& roll : RollCommands()) {
        EXPECT_GE(kinds[roll.kind], 20) << roll.name;
    }
    int natural = 0, negative = 0, located = 0;
    for (const Shown& roll : shown) {
        for (const auto& [control, text] : roll.texts) {
            natural += text.starts_with("Nat") ? 1 : 0;
            negative += text.starts_with('-') ? 1 : 0;
            located += control == IDC_LOCATION_RESULT && text.find_first_not_of(' ') != text.npos;
        }
    }
    EXPECT_GT(natural, 0);
    EXPECT_GT(negative, 0);
    EXPECT_GT(located, 0);

    const auto csv = ReadCsv(LogCsv(log));
    ASSERT_TRUE(csv.has_value());
    std::size_t hexes = 0;
    for (const Shown& roll : shown) {
        hexes += roll.rows ? roll.rows->size() : 0;
    }
    EXPECT_GT(hexes, 0u);
    ASSERT_EQ(csv->size(), 1 + log.Size() + hexes);
    std::vector<const RollRecord*> all;
    for (const RollRecord& record : log.Records()) {
        all.push_back(&record);
    }
    const std::vector<std::string> tsv = Split(LogTsv(all, log.StartSeed()), '\n');
    // The header, the rows, and after the last end.
    ASSERT_EQ(tsv.size(), 1 + log.Size() + hexes + 1);
    const nlohmann::json json = nlohmann::json::parse(LogJson(log));
    ASSERT_EQ(json["rolls"].size(), log.Size());

    std::size_t line = 1;
    for (std::size_t r = 0; r < log.Size(); ++r) {
        const RollRecord& record = log.Records()[r];
        SCOPED_TRACE("roll " + std::to_string(record.number) + ": " + RollSummary(record));
        const std::vector<std::string> tsvCells = Split(tsv[line], '\t');
        ASSERT_EQ(tsvCells.size(), kLogColumns);
        ASSERT_EQ((*csv)[line].size(), kLogColumns);
        for (std::size_t column = 0; column < kLogColumns; ++column) {
            const int control = LogColumnControl(column);
            if (control == 0) {
                continue;
            }
            const std::string expected = Utf8Cell(shown[r], control);
            EXPECT_EQ((*csv)[line][column], expected) << LogColumnNames()[column];
            EXPECT_EQ(tsvCells[column], expected) << LogColumnNames()[column];
            if (control != IDC_EXPLOSION_LIST) {
                const auto text = shown[r].texts.find(control);
                EXPECT_EQ(Cp1252ToUtf8(LogCell(record, column)),
                          text != shown[r].texts.end() ? Cp1252ToUtf8(text->second) : "")
                    << LogColumnNames()[column];
            }
        }
        EXPECT_EQ((*csv)[line][LogSeed], std::to_string(log.StartSeed()));
        EXPECT_EQ((*csv)[line][LogNumber], std::to_string(record.number));
        EXPECT_EQ((*csv)[line][LogDice], RollDiceText(record.dice));
        ++line;
        for (const std::string& row : shown[r].rows.value_or(std::vector<std::string>{})) {
            const std::vector<std::string> expected = HexCells(record.number, row, log.StartSeed());
            EXPECT_EQ((*csv)[line], expected) << row;
            EXPECT_EQ(Split(tsv[line], '\t'), expected) << row;
            ++line;
        }
        // The JSON names exactly the controls the roll wrote, each with its text or rows.
        nlohmann::json expected = nlohmann::json::object();
        for (const auto& [control, text] : shown[r].texts) {
            const auto slot = static_cast<std::size_t>(ResultControlIndex(control));
            expected[std::string(ResultControls()[slot].name)] = Cp1252ToUtf8(text);
        }
        if (shown[r].rows) {
            nlohmann::json rows = nlohmann::json::array();
            for (const std::string& row : *shown[r].rows) {
                rows.push_back(Cp1252ToUtf8(row));
            }
            expected["IDC_EXPLOSION_LIST"] = rows;
        }
        EXPECT_EQ(json["rolls"][r]["results"], expected);
    }
}

}  // namespace
