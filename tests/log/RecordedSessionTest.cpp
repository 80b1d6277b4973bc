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
#include "tests/support/FileBytes.h"
#include "tests/support/RandomDialogAnswer.h"
#include "tests/support/RandomUserChoices.h"
#include "tests/support/SheetFixture.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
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
    explicit RandomUser(std::uint32_t userSeed = 7, std::uint32_t diceSeed = 20'261'224,
                        DiceSource* dice = nullptr)
        : m_random(userSeed),
          m_sheet(
              {.clock = 1, .dice = dice, .modalHost = this, .localClock = [] { return kTime; }}) {
        for (const RollCommand& roll : RollCommands()) {
            if (std::ranges::find(m_rolls, roll.command) == m_rolls.end()) {
                m_rolls.push_back(roll.command);
            }
        }
        m_sheet.Dice().SeedDice(diceSeed);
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
        AnswerAtRandom(dialog, dialogForm, [this](std::size_t count) { return Pick(count); });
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

    std::mt19937 m_random;
    const std::vector<int> m_buttons = FormClickables();
    const std::vector<int> m_menu = MenuCommandsButExit();
    std::vector<int> m_rolls;  // the commands of the table of roll commands
    MemorySheet m_sheet;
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
        // The dice in runs of one purpose and kind, as drawn.
        nlohmann::json dice = nlohmann::json::array();
        for (std::size_t die = 0; die < record.dice.size(); ++die) {
            const DrawnDie drawn = record.dice[die];
            const std::string purpose(DicePurposeName(drawn.Purpose()));
            const std::string kind(DieKindName(drawn.Kind()));
            if (dice.empty() || dice.back()["for"] != purpose || dice.back()["die"] != kind) {
                dice.push_back(
                    {{"for", purpose}, {"die", kind}, {"faces", nlohmann::json::array()}});
            }
            dice.back()["faces"].push_back(drawn.Face());
        }
        EXPECT_EQ(json["rolls"][r]["dice"], dice);
    }
}

// ---- The dice explain every result ----
//
// The rules written out again here, from what they say rather than from the routines: which dice
// a roll draws, in which order, and what each result is made of.

// The values the dice source gave, one per die.
class RawDice final : public DiceSource {
public:
    int RandomValue() override {
        const int value = DiceSource::RandomValue();
        values.push_back(value);
        return value;
    }
    std::vector<int> values;
};

// How a hit-location option makes its number: that many dice plus a constant.
struct LocationRule {
    int dice;
    int plus;
};
constexpr std::array<LocationRule, 16> kLocationRules{{
    {3, 0},
    {1, 3},
    {2, 1},
    {2, 4},
    {2, 7},
    {1, 12},  // rolled: normal, head ... leg shot
    {0, 3},
    {0, 6},
    {0, 7},
    {0, 9},
    {0, 10},
    {0, 12},
    {0, 13},
    {0, 14},
    {0, 15},
    {0, 17},
}};
constexpr int kRolledOptions = 6;

struct LocationRow {
    int upTo;
    const char* text;
    bool sided;
    int stunMultiple;      // killing damage
    int stunFactorHalves;  // normal damage
};
constexpr std::array<LocationRow, 10> kLocationRows{{
    {5, "Head  BodyX = 2", false, 5, 4},
    {6, "Hand  BodyX = \xBD", true, 1, 1},
    {8, "Arm  BodyX = \xBD", true, 2, 1},
    {9, "Shoulder", true, 3, 2},
    {11, "Chest", false, 3, 2},
    {12, "Stomach", false, 4, 3},
    {13, "Vitals  BodyX = 2", false, 4, 3},
    {14, "Thigh", true, 2, 2},
    {16, "Leg  BodyX = \xBD", true, 2, 1},
    {18, "Foot  BodyX = \xBD", true, 1, 1},
}};

int BodyOf(int face) {
    return face == 6 ? 2 : face == 1 || face <= 0 ? 0 : 1;
}

// What SetDlgItemInt shows of a number written unsigned.
std::string Unsigned(int value) {
    return std::to_string(static_cast<std::uint32_t>(value));
}

// The record's runs of dice, taken in the order the rules draw them.
class DiceTaken {
public:
    explicit DiceTaken(const RollRecord& record) : m_runs(DiceRuns(record.dice)) {}

    // The next `count` dice, which must be one run drawn for `purpose`; none are taken for none.
    std::vector<int> Take(DicePurpose purpose, DieKind kind, int count) {
        if (count <= 0) {
            return {};
        }
        if (m_next >= m_runs.size()) {
            ADD_FAILURE() << "no dice for " << DicePurposeName(purpose);
            return std::vector<int>(static_cast<std::size_t>(count), 1);
        }
        const DiceRun& run = m_runs[m_next++];
        EXPECT_EQ(DicePurposeName(run.purpose), DicePurposeName(purpose));
        EXPECT_EQ(DieKindName(run.kind), DieKindName(kind)) << DicePurposeName(purpose);
        EXPECT_EQ(run.faces.size(), static_cast<std::size_t>(count)) << DicePurposeName(purpose);
        std::vector<int> faces = run.faces;
        faces.resize(static_cast<std::size_t>(count), 1);
        return faces;
    }
    int TakeOne(DicePurpose purpose, DieKind kind) { return Take(purpose, kind, 1).front(); }
    void ExpectAllTaken() const {
        EXPECT_EQ(m_next, m_runs.size()) << "dice left: " << m_runs.size() - m_next;
    }

private:
    std::vector<DiceRun> m_runs;
    std::size_t m_next = 0;
};

int Sum(const std::vector<int>& faces) {
    return std::accumulate(faces.begin(), faces.end(), 0);
}

void ExpectResult(const RollRecord& record, int control, const std::string& text) {
    EXPECT_EQ(record.Result(control).value_or("(not written)"), text)
        << ResultControls()[static_cast<std::size_t>(ResultControlIndex(control))].name;
}

// The to-hit dice and the DCV hit they make.
void ExplainToHit(const RollRecord& record, DiceTaken& dice) {
    const RollSettings& settings = record.settings;
    const int total = Sum(dice.Take(DicePurpose::ToHit, DieKind::D6, 3));
    const int penalty = settings.useHitLocation ? settings.locationPenalty : 0;
    ExpectResult(record, IDC_DCV_HIT,
                 total == 3    ? "Nat 3"
                 : total == 18 ? "Nat 18"
                               : std::to_string(settings.ocv + 11 - total - penalty));
}

// The location's dice, its text, and the row it fell on.
const LocationRow& ExplainLocation(const RollRecord& record, DiceTaken& dice) {
    const int option = record.settings.hitLocation;
    const LocationRule& rule = kLocationRules.at(static_cast<std::size_t>(option));
    const int number =
        std::min(rule.plus + Sum(dice.Take(DicePurpose::Location, DieKind::D6, rule.dice)), 18);
    const LocationRow& row = *std::ranges::find_if(
        kLocationRows, [number](const LocationRow& candidate) { return number <= candidate.upTo; });
    std::string text = row.text;
    if (row.sided && option < kRolledOptions) {
        text = (dice.TakeOne(DicePurpose::Side, DieKind::Coin) == 0 ? "Right " : "Left ") + text;
    }
    ExpectResult(record, IDC_LOCATION_RESULT, text);
    return row;
}

void ExplainKnockback(const RollRecord& record, DiceTaken& dice, int body, bool killing) {
    const KnockbackOptions& options = record.settings.knockback;
    const int count = 2 - options.inAir + options.clinging + options.martialArts -
                      options.rolledWithPunch + options.underwater + (killing ? 1 : 0);
    const int sum = Sum(dice.Take(DicePurpose::Knockback, DieKind::D6, count));
    const int against = options.doubled ? 2 * body : body;
    ExpectResult(record, IDC_KNOCKBACK, Unsigned(sum > against ? 0 : against - sum));
}

// What the Stun Multiple buttons add to a multiple, and to an explosion's die.
int MultipleRaise(StunMultiple multiple) {
    return multiple == StunMultiple::Plus1   ? 1
           : multiple == StunMultiple::Plus2 ? 2
           : multiple == StunMultiple::Plus3 ? 3
                                             : 0;
}

void ExplainKilling(const RollRecord& record, DiceTaken& dice) {
    const RollSettings& settings = record.settings;
    int body = 0;
    int penetrating = 0;
    if (settings.partialDie == PartialHalfDie) {
        body = dice.TakeOne(DicePurpose::HalfDie, DieKind::D3);
        penetrating = body >= 2 ? 1 : 0;
    } else if (settings.partialDie == PartialPlusOne) {
        body = 1;
    } else if (settings.partialDie == PartialMinusOne && settings.dice != 0) {
        body = -1;
    }
    for (const int face : dice.Take(DicePurpose::Damage, DieKind::D6, settings.dice)) {
        body += face;
        penetrating += face >= 2 ? 1 : 0;
    }
    // A die less one, which the location replaces.
    int multiple = dice.TakeOne(DicePurpose::StunMultiple, DieKind::D6) - 1;
    if (settings.useHitLocation) {
        multiple = ExplainLocation(record, dice).stunMultiple;
    }
    if (settings.stunMultiple == StunMultiple::Base && multiple == 0) {
        multiple = 1;
    }
    multiple += MultipleRaise(settings.stunMultiple);
    ExplainKnockback(record, dice, body, true);
    ExpectResult(record, IDC_BODY, Unsigned(body));
    ExpectResult(record, IDC_STUN, Unsigned(multiple * body));
    ExpectResult(record, IDC_PEN_BODY, Unsigned(penetrating));
    ExpectResult(record, IDC_PEN_STUN, Unsigned(multiple * penetrating));
}

void ExplainNormal(const RollRecord& record, DiceTaken& dice) {
    const RollSettings& settings = record.settings;
    const int halves = settings.useHitLocation ? ExplainLocation(record, dice).stunFactorHalves : 2;
    int stun = 0;
    int body = 0;
    if (settings.partialDie == PartialHalfDie) {
        const int half = dice.TakeOne(DicePurpose::HalfDie, DieKind::D3);
        stun += half;
        body += BodyOf(half);
    } else if (settings.partialDie == PartialPlusOne) {
        stun += 1;
    }
    for (const int face : dice.Take(DicePurpose::Damage, DieKind::D6, settings.dice)) {
        stun += face;
        body += BodyOf(face);
    }
    ExplainKnockback(record, dice, body, false);
    ExpectResult(record, IDC_BODY, Unsigned(body));
    ExpectResult(record, IDC_STUN, Unsigned(stun * halves / 2));
    ExpectResult(record, IDC_PEN_STUN, Unsigned(body * halves / 2));
}

std::string HexRow(int body, int stun, int hex) {
    return "Body=" + std::to_string(body) + " Stun=" + std::to_string(stun) +
           "     Hex=" + std::to_string(hex);
}

// An explosion's table of dice: the partial die first, then the attack's dice.
std::vector<int> ExplosionDice(const RollSettings& settings, DiceTaken& dice) {
    std::vector<int> table;
    if (settings.partialDie == PartialHalfDie) {
        table.push_back(dice.TakeOne(DicePurpose::HalfDie, DieKind::D3));
    } else if (settings.partialDie == PartialPlusOne) {
        table.push_back(1);
    }
    for (const int face : dice.Take(DicePurpose::Damage, DieKind::D6, settings.dice)) {
        table.push_back(face);
    }
    return table;
}

// The dice in the order they wear away: the highest first, the first drawn among equals.
std::vector<std::size_t> WearOrder(const std::vector<int>& table) {
    std::vector<std::size_t> order(table.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(
        order, [&table](std::size_t a, std::size_t b) { return table[a] > table[b]; });
    return order;
}

void ExplainExplosion(const RollRecord& record, DiceTaken& dice) {
    const RollSettings& settings = record.settings;
    std::vector<std::string> rows;
    int hex = 0;
    if (settings.damage == DamageType::Killing) {
        std::vector<int> table = ExplosionDice(settings, dice);
        // The die of the checked button, less one for "Base", never below 1.
        int multiple = 0;
        if (settings.stunMultiple != StunMultiple::None) {
            multiple = std::max(dice.TakeOne(DicePurpose::StunMultiple, DieKind::D6) - 1 +
                                    MultipleRaise(settings.stunMultiple),
                                1);
        }
        const auto body = [&table] { return Sum(table); };
        rows.push_back(HexRow(body(), multiple * body(), hex));
        // A die of 2 or more: its face less 1, then half of that rounded up, then nothing.
        for (const std::size_t slot : WearOrder(table)) {
            if (table[slot] != 1) {
                table[slot] -= 1;
                rows.push_back(HexRow(body(), multiple * body(), ++hex));
                table[slot] = (table[slot] + 1) / 2;
                rows.push_back(HexRow(body(), multiple * body(), ++hex));
            }
            table[slot] = 0;
            rows.push_back(HexRow(body(), multiple * body(), ++hex));
        }
    } else if (settings.damage == DamageType::Normal) {
        std::vector<int> table = ExplosionDice(settings, dice);
        const auto body = [&table] {
            return std::accumulate(table.begin(), table.end(), 0,
                                   [](int sum, int face) { return sum + BodyOf(face); });
        };
        rows.push_back(HexRow(body(), Sum(table), ++hex));
        // The highest die goes at each hex until one is left.
        const std::vector<std::size_t> order = WearOrder(table);
        for (std::size_t pick = 0; pick + 1 < order.size(); ++pick) {
            table[order[pick]] = 0;
            rows.push_back(HexRow(body(), Sum(table), ++hex));
        }
    }
    EXPECT_EQ(record.explosionRows.ToVector(), rows);
}

void ExplainEffect(const RollRecord& record, DiceTaken& dice) {
    const RollSettings& settings = record.settings;
    int total = 0;
    if (settings.countEffect) {
        if (settings.partialDie == PartialHalfDie) {
            total = dice.TakeOne(DicePurpose::HalfDie, DieKind::Coin);
        }
        for (const int face : dice.Take(DicePurpose::Effect, DieKind::D6, settings.dice)) {
            total += BodyOf(face);
        }
    } else {
        if (settings.partialDie == PartialHalfDie) {
            total = dice.TakeOne(DicePurpose::HalfDie, DieKind::D3);
        } else if (settings.partialDie == PartialPlusOne) {
            total = 1;
        }
        total += Sum(dice.Take(DicePurpose::Effect, DieKind::D6, settings.dice));
    }
    ExpectResult(record, IDC_EFFECT_RESULT, Unsigned(total));
}

void ExplainRoll(const RollRecord& record) {
    DiceTaken dice(record);
    switch (record.kind) {
        case RollKind::Attack:
            ExplainToHit(record, dice);
            if (record.settings.damage == DamageType::Killing) {
                ExplainKilling(record, dice);
            } else if (record.settings.damage == DamageType::Normal) {
                ExplainNormal(record, dice);
            }
            break;
        case RollKind::Explosion:
            ExplainToHit(record, dice);
            ExplainExplosion(record, dice);
            break;
        case RollKind::ThreeD6:
            ExpectResult(record, IDC_3D6_RESULT,
                         std::to_string(Sum(dice.Take(DicePurpose::ThreeD6, DieKind::D6, 3))));
            break;
        case RollKind::Effect:
            ExplainEffect(record, dice);
            break;
    }
    dice.ExpectAllTaken();
}

// A face as the remainder of the source's value makes it.
int FaceOf(DieKind kind, int value) {
    switch (kind) {
        case DieKind::D6:
            break;
        case DieKind::D3:
            return value % 3 + 1;
        case DieKind::Coin:
            return value % 2;
    }
    return value % 6 + 1;
}

constexpr int kSessions = 1000;
constexpr int kSessionCommands = 150;

// Each die of each roll is the next value of the dice source, and with the roll's settings the
// dice make every result the roll wrote.
TEST(RecordedSession, TheDiceExplainEveryResult) {
    std::map<std::string, int> met;
    for (int session = 0; session < kSessions; ++session) {
        RawDice source;
        RandomUser user(static_cast<std::uint32_t>(session) + 100,
                        static_cast<std::uint32_t>(session) * 2'654'435'761u, &source);
        for (int command = 0; command < kSessionCommands; ++command) {
            const std::uint64_t next = user.Log().NextNumber();
            const std::size_t drawn = source.values.size();
            user.Step();
            const std::size_t values = source.values.size() - drawn;
            if (user.Log().NextNumber() == next) {
                ASSERT_EQ(values, 0u) << "a command without a record drew dice";
                continue;
            }
            const RollRecord& record = user.Log().Records().back();
            SCOPED_TRACE("session " + std::to_string(session) + ", roll " +
                         std::to_string(record.number) + ": " + RollSummary(record) +
                         " (dice: " + RollDiceText(record.dice) + ")");
            ASSERT_EQ(record.dice.size(), values);
            for (std::size_t die = 0; die < values; ++die) {
                EXPECT_EQ(record.dice[die].Face(),
                          FaceOf(record.dice[die].Kind(), source.values[drawn + die]));
            }
            ExplainRoll(record);
            if (::testing::Test::HasFailure()) {
                return;
            }
            const RollSettings& settings = record.settings;
            const RollCommand& roll = RollCommandOf(record.kind);
            std::string kind(roll.name);
            if (roll.toHit) {
                kind += " " + std::string(DamageName(settings.damage));
                kind +=
                    settings.useHitLocation && record.kind == RollKind::Attack ? " located" : "";
            } else if (roll.effect) {
                kind += settings.countEffect ? " count" : " sum";
            }
            kind += roll.sheetDice && settings.partialDie == PartialHalfDie ? " half" : "";
            ++met[kind];
        }
    }
    // Every kind of roll and of damage, with and without a location and a half die.
    for (const char* kind : {"attack normal", "attack killing", "attack normal located half",
                             "attack killing located half", "explosion normal",
                             "explosion killing half", "3d6", "effect sum", "effect count half"}) {
        EXPECT_GE(met[kind], 10) << kind;
    }
}

// The spreadsheet from the system's packages, or nothing.
std::optional<std::filesystem::path> Spreadsheet() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const std::size_t end = std::min(dirs.find(':'), dirs.size());
        const std::filesystem::path program =
            std::filesystem::path(dirs.substr(0, end)) / "soffice";
        if (::access(program.c_str(), X_OK) == 0) {
            return program;
        }
        dirs.remove_prefix(std::min(end + 1, dirs.size()));
    }
    return std::nullopt;
}

// A session's CSV read by the spreadsheet, as a user opens it (commas, quotes, UTF-8; numbers
// as numbers, dates as the text they are), saved as its own file and written back as CSV: the
// same cells, one column per field, an empty cell where the form was blank, the hexes as rows.
TEST(RecordedSession, ItsCsvComesBackFromTheSpreadsheetCellForCell) {
    const std::optional<std::filesystem::path> soffice = Spreadsheet();
    if (!soffice) {
        GTEST_SKIP() << "no soffice on the PATH (Debian: libreoffice-calc-nogui)";
    }
    RandomUser user;
    for (int command = 0; command < 400; ++command) {
        user.Step();
    }
    const std::string csv = LogCsv(user.Log());
    const auto written = ReadCsv(csv);
    ASSERT_TRUE(written.has_value());
    ASSERT_TRUE(
        std::ranges::any_of(*written, [](const auto& row) { return !row[LogHex].empty(); }));

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tarvex-spreadsheet-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "ods");
    {
        std::ofstream out(dir / "session.csv", std::ios::binary);
        out << csv;
    }
    // A profile of its own, so that a spreadsheet open on the desktop is neither met nor changed.
    const std::string run = "'" + soffice->string() + "' -env:UserInstallation=file://" +
                            (dir / "profile").string() + " --headless --norestore ";
    // Comma, double quote, UTF-8, from line 1, English; quoted fields read like others, and no
    // dates made of texts.
    const std::string toOds = run + "'--infilter=CSV:44,34,76,1,,1033,false,false' " +
                              "--convert-to ods --outdir '" + (dir / "ods").string() + "' '" +
                              (dir / "session.csv").string() + "' >/dev/null 2>&1";
    const std::string toCsv = run + "'--convert-to' 'csv:Text - txt - csv (StarCalc):44,34,76,1' " +
                              "--outdir '" + dir.string() + "/back' '" +
                              (dir / "ods" / "session.ods").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(toOds.c_str()), 0) << toOds;
    ASSERT_EQ(std::system(toCsv.c_str()), 0) << toCsv;
    const auto back = ReadCsv(ReadAll(dir / "back" / "session.csv"));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), written->size());
    for (std::size_t row = 0; row < written->size(); ++row) {
        EXPECT_EQ((*back)[row], (*written)[row]) << "row " << row;
        ASSERT_EQ((*back)[row].size(), kLogColumns);
        for (const std::string& cell : (*back)[row]) {
            EXPECT_TRUE(cell.empty() || cell.find_first_not_of(' ') != std::string::npos)
                << "row " << row << ": the form's padding";
        }
    }
}

}  // namespace
