// The Odds window after a few commands: its charts and their tables say what the engine says.
#include "tests/gui/WindowFixture.h"
#include "tests/support/Eventually.h"

#include "log/Target.h"
#include "rules/Odds.h"
#include "sheet/Resource.h"
#include "shell/qt/FrameWindow.h"
#include "shell/qt/ViewMenu.h"
#include "shell/qt/odds/OddsCompanion.h"
#include "shell/qt/odds/OddsPage.h"
#include "view/TarvexView.h"

#include <QAccessible>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QRadioButton>
#include <QScatterSeries>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

class OddsWindowFixture : public WindowFixture {
protected:
    void SetUp() override {
        SetOddsModuleFile(QStringLiteral(TARVEX_ODDS_MODULE_PATH));
        WindowFixture::SetUp();
    }

    QWidget* OpenOdds() {
        // F2 is a key of the frame: it acts while the frame is the active window.
        Window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QTest::keyClick(Window().windowHandle(), Qt::Key_F2);
        QWidget* odds = m_frontEnd->GetViewMenu()->Companion("odds");
        EXPECT_NE(odds, nullptr);
        return odds;
    }
    // The window refreshes once the events of a command are in.
    void Settle() {
        QWidget* odds = m_frontEnd->GetViewMenu()->Companion("odds");
        ASSERT_NE(odds, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([odds] { return !odds->property(kRefreshPending).toBool(); }));
    }

    // The program's target, set as the View menu's dialog sets it: the box shows it, and the
    // page is made against it.
    void SetTarget(QWidget& odds, int dcv) {
        TargetSetting* target = m_frontEnd->GetViewMenu()->Sheet().target;
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->Set(dcv));
        Settle();
        EXPECT_EQ(Part<QSpinBox>(odds, QStringLiteral("odds_dcv"))->value(), dcv);
    }

    template <class T>
    T* Part(QWidget& odds, const QString& name) {
        T* part = odds.findChild<T*>(name);
        EXPECT_NE(part, nullptr) << name.toStdString();
        return part;
    }

    // The chart and the table of one section against the engine's distribution; `last` is the
    // value of the last roll, if its bar must stand out.
    void ExpectSection(QWidget& odds, const QString& name, const Distribution& engine,
                       std::optional<std::int64_t> last) {
        SCOPED_TRACE(name.toStdString());
        auto* box = Part<QGroupBox>(odds, name);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisibleTo(&odds));
        auto* table = Part<QTableWidget>(odds, name + QStringLiteral("_table"));
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), static_cast<int>(engine.Entries().size()));
        double cumulative = 0.0;
        for (int row = 0; row < table->rowCount(); ++row) {
            const ValueChance& entry = engine.Entries()[static_cast<std::size_t>(row)];
            cumulative += entry.chance;
            EXPECT_EQ(table->item(row, 0)->text(), QString::number(entry.value));
            EXPECT_EQ(table->item(row, 1)->data(Qt::UserRole).toDouble(), entry.chance);
            EXPECT_NEAR(table->item(row, 2)->data(Qt::UserRole).toDouble(), cumulative, 1e-12);
        }
        EXPECT_FALSE(table->accessibleName().isEmpty());
        // A reader hears each row by its header, hidden or not: the value, not a row number.
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString value = table->item(row, 0)->text();
            EXPECT_EQ(table->model()->headerData(row, Qt::Vertical).toString(), value)
                << "row " << row;
            const bool isLast = last && value == QString::number(*last);
            EXPECT_EQ(table->item(row, 3)->text(), isLast ? QStringLiteral("last roll") : QString())
                << "row " << row;
        }

        auto* view = Part<QChartView>(odds, name + QStringLiteral("_chart"));
        ASSERT_NE(view, nullptr);
        auto* series = qobject_cast<QBarSeries*>(view->chart()->series().value(0));
        ASSERT_NE(series, nullptr);
        QBarSet* bars = series->barSets().value(0);
        ASSERT_NE(bars, nullptr);
        ASSERT_LE(bars->count(), kMostBars);
        const ShownBars shown = BarsOf(*view, engine);
        ASSERT_GT(shown.width, 0) << "no width of equal bars gives these bars";
        const QList<int> selected = bars->selectedBars();
        QScatterSeries* mark = MarkOf(*view, QStringLiteral("Last roll"));
        ASSERT_NE(mark, nullptr);
        if (last) {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.front(), static_cast<int>((*last - shown.first) / shown.width));
            const QString expected =
                QStringLiteral("%1: better than %2 % of rolls")
                    .arg(QString::number(*last), PercentText(engine.LuckOf(*last).lower));
            EXPECT_TRUE(
                Part<QLabel>(odds, name + QStringLiteral("_luck"))->text().endsWith(expected))
                << Part<QLabel>(odds, name + QStringLiteral("_luck"))->text().toStdString();
            // The mark stands over the lit bar at the value's own chance, a shape with words.
            EXPECT_TRUE(mark->isVisible());
            ASSERT_EQ(mark->count(), 1);
            EXPECT_EQ(mark->at(0).x(), selected.front());
            EXPECT_DOUBLE_EQ(mark->at(0).y(), 100.0 * engine.ChanceOf(*last));
            EXPECT_NE(mark->markerShape(), QScatterSeries::MarkerShapeRectangle);
            EXPECT_TRUE(mark->pointLabelsVisible());
            EXPECT_TRUE(mark->pointLabelsFormat().contains(QStringLiteral(" %1: ").arg(*last)))
                << mark->pointLabelsFormat().toStdString();
        } else {
            EXPECT_TRUE(selected.isEmpty());
            EXPECT_FALSE(mark->isVisible() && mark->count() > 0);
        }
    }

    static QScatterSeries* MarkOf(QChartView& view, const QString& name) {
        for (QAbstractSeries* series : view.chart()->series()) {
            if (series->name() == name) {
                return qobject_cast<QScatterSeries*>(series);
            }
        }
        return nullptr;
    }

    // The bars of a chart: the first value shown, from the first bar's label, and how many
    // values each bar holds, the width whose runs of values from the first, each a bar, give
    // exactly the bars' chances; 0 when no width does.
    struct ShownBars {
        std::int64_t first = 0;
        std::int64_t width = 0;
        std::int64_t last = 0;  // the last value the bars hold
    };
    static ShownBars BarsOf(QChartView& view, const Distribution& engine) {
        ShownBars shown;
        auto* axis = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
        QBarSet* bars = qobject_cast<QBarSeries*>(view.chart()->series().value(0))->barSets()[0];
        if (axis == nullptr || bars->count() == 0) {
            return shown;
        }
        QString firstLabel;
        for (const QString& label : axis->categoriesLabels()) {
            if (axis->endValue(label) == 0.0) {
                firstLabel = label;
            }
        }
        bool number = false;
        shown.first = firstLabel.section(u'–', 0, 0).toLongLong(&number);
        if (!number) {
            ADD_FAILURE() << "the first bar's label " << firstLabel.toStdString();
            return shown;
        }
        const std::int64_t span = engine.Max() - shown.first + 1;
        for (std::int64_t width = 1; width <= span; ++width) {
            std::vector<double> chances(static_cast<std::size_t>(bars->count()), 0.0);
            for (const ValueChance& entry : engine.Entries()) {
                const std::int64_t bar =
                    entry.value < shown.first ? -1 : (entry.value - shown.first) / width;
                if (bar >= 0 && bar < bars->count()) {
                    chances[static_cast<std::size_t>(bar)] += entry.chance;
                }
            }
            bool same = true;
            for (int i = 0; i < bars->count(); ++i) {
                same = same &&
                       std::abs(bars->at(i) - 100.0 * chances[static_cast<std::size_t>(i)]) < 1e-9;
            }
            if (same) {
                shown.width = width;
                shown.last = std::min(engine.Max(), shown.first + bars->count() * width - 1);
                return shown;
            }
        }
        return shown;
    }

    std::int64_t Shown(int id) { return std::stoll(ShownText(id)); }
};

TEST_F(OddsWindowFixture, ChartsAndTablesFollowTheSheetAndTheLastRoll) {
    Both(Click(IDC_KILLING_DAMAGE));
    Both(Click(IDC_DIGIT_1));
    Both(Click(IDC_DIGIT_2));
    Both(Click(IDC_HALF_DIE));
    Both(Click(IDC_USE_HIT_LOCATION));
    Both(Menu(ID_LOCATION_HEAD_SHOT));
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    EXPECT_EQ(odds->windowTitle(), QStringLiteral("Tarvex Odds"));
    SheetOdds engine = OddsOf(View());
    ExpectSection(*odds, QStringLiteral("odds_body"), *engine.body, std::nullopt);

    // A roll: the same sheet, its results highlighted.
    Both(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    Settle();
    engine = OddsOf(View());
    ExpectSection(*odds, QStringLiteral("odds_body"), *engine.body, Shown(IDC_BODY));
    ExpectSection(*odds, QStringLiteral("odds_stun"), *engine.stun, Shown(IDC_STUN));
    ExpectSection(*odds, QStringLiteral("odds_pen_body"), *engine.penBody, Shown(IDC_PEN_BODY));
    ExpectSection(*odds, QStringLiteral("odds_pen_stun"), *engine.penStun, Shown(IDC_PEN_STUN));
    ExpectSection(*odds, QStringLiteral("odds_knockback"), *engine.knockback, Shown(IDC_KNOCKBACK));
    EXPECT_TRUE(Part<QLabel>(*odds, QStringLiteral("odds_to_hit_luck"))
                    ->text()
                    .startsWith(QStringLiteral("DCV hit ") +
                                QString::fromStdString(ShownText(IDC_DCV_HIT)) + u':'));

    // The target's DCV in the spin box, the chance against it in words.
    auto* dcv = Part<QSpinBox>(*odds, QStringLiteral("odds_dcv"));
    dcv->setValue(4);
    EXPECT_EQ(Part<QLabel>(*odds, QStringLiteral("odds_dcv_words"))->text(),
              PercentText(engine.ChanceToHit(4)) + QStringLiteral(" % to hit DCV 4"));

    // Normal damage: no penetrating Body; the last roll was of another sheet.
    Both(Click(IDC_NORMAL_DAMAGE));
    Settle();
    engine = OddsOf(View());
    EXPECT_FALSE(Part<QGroupBox>(*odds, QStringLiteral("odds_pen_body"))->isVisibleTo(odds));
    ExpectSection(*odds, QStringLiteral("odds_stun"), *engine.stun, std::nullopt);
}

// The last roll is a sample of the odds it was rolled with only: once the sheet differs, its bar
// is no longer lit and the window says that the roll had other settings; back to the same
// settings, the luck is back.
TEST_F(OddsWindowFixture, LuckOnlyWhileTheSheetHasTheLastRollsSettings) {
    const UserAction escape = Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None);
    const UserAction plus = Key(Qt::Key_Plus, Qt::KeypadModifier, vk::Add, keymod::None);
    const UserAction minus = Key(Qt::Key_Minus, Qt::KeypadModifier, vk::Subtract, keymod::None);
    Both(Click(IDC_KILLING_DAMAGE));
    Both(Click(IDC_DIGIT_5));
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    Both(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
    Settle();
    const std::int64_t body = Shown(IDC_BODY);
    const QString dcvHit = QString::fromStdString(ShownText(IDC_DCV_HIT));
    ExpectSection(*odds, QStringLiteral("odds_body"), *OddsOf(View()).body, body);
    auto* bodyLuck = Part<QLabel>(*odds, QStringLiteral("odds_body_luck"));
    auto* hitLuck = Part<QLabel>(*odds, QStringLiteral("odds_to_hit_luck"));
    const auto expectOther = [&](const char* when) {
        SCOPED_TRACE(when);
        ExpectSection(*odds, QStringLiteral("odds_body"), *OddsOf(View()).body, std::nullopt);
        EXPECT_EQ(bodyLuck->text(), QStringLiteral("Last roll: Body %1, made with other settings "
                                                   "than these")
                                        .arg(body));
        EXPECT_EQ(hitLuck->text(), QStringLiteral("Last roll: DCV hit %1, made with other "
                                                  "settings than these")
                                       .arg(dcvHit));
        EXPECT_FALSE(hitLuck->text().contains(QStringLiteral("better than")));
    };

    // One die: a 1-6 chart says nothing of the five dice's Body.
    OnWindow(escape);
    OnWindow(Click(IDC_DIGIT_1));
    Settle();
    expectOther("one die");

    // The same five dice again: the roll's luck is back.
    OnWindow(escape);
    OnWindow(Click(IDC_DIGIT_5));
    Settle();
    ExpectSection(*odds, QStringLiteral("odds_body"), *OddsOf(View()).body, body);
    EXPECT_TRUE(hitLuck->text().startsWith(QStringLiteral("DCV hit ") + dcvHit + u':'));

    // Another OCV moves every DCV hit: the last one's luck is not of these odds.
    OnWindow(plus);
    Settle();
    expectOther("OCV raised");
    OnWindow(minus);
    Settle();
    EXPECT_TRUE(hitLuck->text().startsWith(QStringLiteral("DCV hit ") + dcvHit + u':'));
}

TEST_F(OddsWindowFixture, EffectRollAndExplosion) {
    Both(Click(IDC_DIGIT_4));
    Both(Menu(ID_POWER_ENTANGLE));
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    Both(Click(IDC_EFFECT_ROLL));
    Settle();
    const SheetOdds engine = OddsOf(View());
    ExpectSection(*odds, QStringLiteral("odds_effect"), engine.effect, Shown(IDC_EFFECT_RESULT));
    EXPECT_EQ(Part<QGroupBox>(*odds, QStringLiteral("odds_effect"))->title(),
              QStringLiteral("Entangle"));

    SetTarget(*odds, 3);
    Both(Click(IDC_EXPLOSION));
    Settle();
    for (const char* name : {"odds_body", "odds_stun", "odds_pen_stun", "odds_knockback"}) {
        EXPECT_FALSE(Part<QGroupBox>(*odds, QString::fromLatin1(name))->isVisibleTo(odds)) << name;
    }
    // The explosion's own odds stand in their place: its hexes, on a hit and per attack.
    EXPECT_EQ(odds->findChild<QLabel*>(QStringLiteral("odds_damage_note")), nullptr);
    for (const char* name : {"odds_hexes", "odds_target_hexes"}) {
        EXPECT_TRUE(Part<QGroupBox>(*odds, QString::fromLatin1(name))->isVisibleTo(odds)) << name;
    }
    EXPECT_TRUE(Part<QLabel>(*odds, QStringLiteral("odds_fine_print"))
                    ->text()
                    .contains(QStringLiteral("fair dice")));
}

// The new odds of a few named sheets, in the window as the engine gives them against the
// program's target: the per-attack distributions (a miss counted as 0) beside those on a
// hit, an explosion's hexes, and the locations a hit-location option can give.
struct NamedSheet {
    const char* name;
    bool killing;
    const char* digits;
    bool explosion;
    int location;  // a command of the hit-location menu, 0 for no hit location
    int target;
    bool roll;  // roll once, so that the last roll is marked
};

class OddsOfNamedSheets : public OddsWindowFixture,
                          public ::testing::WithParamInterface<NamedSheet> {
protected:
    // A table of figures against the engine's, each cell's exact figure; `names` the rows'
    // names as a reader hears them.
    void ExpectTable(QWidget& odds, const QString& name,
                     const std::vector<std::vector<double>>& figures, const QStringList& names,
                     int lastRow) {
        SCOPED_TRACE(name.toStdString());
        auto* box = Part<QGroupBox>(odds, name);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisibleTo(&odds));
        auto* table = Part<QTableView>(odds, name + QStringLiteral("_table"));
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->accessibleName().isEmpty());
        const QAbstractItemModel& model = *table->model();
        ASSERT_EQ(model.rowCount(), static_cast<int>(figures.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            SCOPED_TRACE(row);
            const std::vector<double>& line = figures[static_cast<std::size_t>(row)];
            ASSERT_GE(model.columnCount(), static_cast<int>(line.size()));
            for (int column = 0; column < static_cast<int>(line.size()); ++column) {
                EXPECT_EQ(model.index(row, column).data(Qt::UserRole).toDouble(),
                          line[static_cast<std::size_t>(column)])
                    << "column " << column;
            }
            EXPECT_EQ(model.headerData(row, Qt::Vertical).toString(),
                      names[static_cast<qsizetype>(row)]);
        }
        if (lastRow >= 0) {
            const int columns = model.columnCount();
            for (int row = 0; row < model.rowCount(); ++row) {
                EXPECT_EQ(model.index(row, columns - 1).data().toString(),
                          row == lastRow ? QStringLiteral("last roll") : QString())
                    << "row " << row;
            }
        }
    }

    void ExpectHexes(QWidget& odds, const QString& name, const std::vector<ExplosionHex>& hexes) {
        std::vector<std::vector<double>> figures;
        QStringList names;
        for (const ExplosionHex& hex : hexes) {
            figures.push_back({static_cast<double>(hex.hex), hex.reached, hex.body, hex.stun});
            names << QStringLiteral("Hex %1").arg(hex.hex);
        }
        ExpectTable(odds, name, figures, names, -1);
        // The chart draws the mean Body and Stun of every hex.
        auto* view = Part<QChartView>(odds, name + QStringLiteral("_chart"));
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->accessibleName().isEmpty());
        const QList<QAbstractSeries*> series = view->chart()->series();
        ASSERT_EQ(series.size(), 2);
        // Every hex while they are few, else every n-th from the first and the last, and the
        // axis says how many hexes a point.
        std::int64_t step = 1;
        for (int line = 0; line < 2; ++line) {
            auto* points = qobject_cast<QLineSeries*>(series[line]);
            ASSERT_NE(points, nullptr);
            ASSERT_GE(points->count(), 1);
            ASSERT_LE(points->count(), static_cast<int>(kMostLinePoints));
            if (hexes.size() <= kMostLinePoints) {
                ASSERT_EQ(points->count(), static_cast<int>(hexes.size()));
            }
            step = points->count() > 1
                       ? static_cast<std::int64_t>(points->at(1).x() - points->at(0).x())
                       : 1;
            for (int i = 0; i < points->count(); ++i) {
                const bool last = i + 1 == points->count();
                const std::size_t at = last ? hexes.size() - 1 : static_cast<std::size_t>(i * step);
                ASSERT_LT(at, hexes.size());
                const ExplosionHex& hex = hexes[at];
                EXPECT_EQ(points->at(i), QPointF(hex.hex, line == 0 ? hex.body : hex.stun))
                    << "point " << i;
            }
        }
        const QList<QAbstractAxis*> across = view->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(across.size(), 1);
        EXPECT_EQ(across.front()->titleText(),
                  step == 1 ? QStringLiteral("Hex")
                            : QStringLiteral("Hex, a point every %1 hexes").arg(step));
        for (const QAbstractAxis* axis : view->chart()->axes()) {
            EXPECT_FALSE(axis->titleText().isEmpty());
        }
    }
};

TEST_P(OddsOfNamedSheets, TheWindowShowsTheEnginesOdds) {
    const NamedSheet& c = GetParam();
    Both(Click(c.killing ? IDC_KILLING_DAMAGE : IDC_NORMAL_DAMAGE));
    PressDigits(c.digits, [this](int button) { Both(Click(button)); });
    if (c.location != 0) {
        Both(Click(IDC_USE_HIT_LOCATION));
        Both(Menu(c.location));
    }
    if (c.explosion) {
        Both(Click(IDC_EXPLOSION));
    }
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    SetTarget(*odds, c.target);
    if (c.roll) {
        Both(Key(Qt::Key_R, Qt::ControlModifier, 'R', keymod::Control));
        Settle();
    }
    const SheetOdds engine = OddsOf(View(), c.target);
    ASSERT_TRUE(engine.target);
    EXPECT_EQ(odds->findChild<QLabel*>(QStringLiteral("odds_damage_note")), nullptr);

    // Per attack: each result the sheet has, beside its chart on a hit; the last roll is itself
    // on a hit, 0 on a miss.
    std::optional<bool> hit;
    if (c.roll) {
        for (const DcvChance& entry : engine.dcv) {
            if (entry.Text() == ShownText(IDC_DCV_HIT)) {
                hit = entry.Hits(c.target);
            }
        }
        ASSERT_TRUE(hit.has_value()) << ShownText(IDC_DCV_HIT);
    }
    struct PerAttackRow {
        const char* section;
        const std::optional<Distribution>* onHit;
        const std::optional<Distribution>* perAttack;
        int control;
    };
    const PerAttackRow rows[] = {
        {"odds_body", &engine.body, &engine.target->body, IDC_BODY},
        {"odds_stun", &engine.stun, &engine.target->stun, IDC_STUN},
        {"odds_pen_body", &engine.penBody, &engine.target->penBody, IDC_PEN_BODY},
        {"odds_pen_stun", &engine.penStun, &engine.target->penStun, IDC_PEN_STUN},
        {"odds_knockback", &engine.knockback, &engine.target->knockback, IDC_KNOCKBACK},
    };
    for (const PerAttackRow& row : rows) {
        const QString onHit = QString::fromLatin1(row.section);
        const QString perAttack = QStringLiteral("odds_target_") + onHit.mid(5);
        if (!*row.perAttack) {
            auto* box = odds->findChild<QGroupBox*>(perAttack);
            EXPECT_TRUE(box == nullptr || !box->isVisibleTo(odds)) << row.section;
            continue;
        }
        ASSERT_TRUE(*row.onHit);
        std::optional<std::int64_t> last;
        if (c.roll) {
            last = Shown(row.control);
        }
        ExpectSection(*odds, onHit, **row.onHit, last);
        ExpectSection(*odds, perAttack, **row.perAttack,
                      last ? std::optional<std::int64_t>(*hit ? *last : 0) : std::nullopt);
        EXPECT_TRUE(Part<QLabel>(*odds, perAttack + QStringLiteral("_about"))
                        ->text()
                        .startsWith(QStringLiteral("Against DCV %1, %2 % to hit")
                                        .arg(c.target)
                                        .arg(PercentText(engine.target->hit))))
            << row.section;
    }

    // The explosion's hexes, on a hit and per attack.
    if (c.explosion) {
        ExpectHexes(*odds, QStringLiteral("odds_hexes"), engine.explosionHexes);
        ExpectHexes(*odds, QStringLiteral("odds_target_hexes"), engine.target->explosionHexes);
    } else {
        for (const char* name : {"odds_hexes", "odds_target_hexes"}) {
            auto* box = odds->findChild<QGroupBox*>(QString::fromLatin1(name));
            EXPECT_TRUE(box == nullptr || !box->isVisibleTo(odds)) << name;
        }
    }

    // The locations: chance, Body as rolled, and the stun multiple (killing) or the factor on
    // Stun (normal); the last roll's location marked.
    if (c.location != 0) {
        ASSERT_FALSE(engine.locations.empty());
        std::vector<std::vector<double>> figures;
        QStringList names;
        int lastRow = -1;
        QStringList words =
            QString::fromStdString(ShownText(IDC_LOCATION_RESULT)).split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && (words.front() == "Right" || words.front() == "Left")) {
            words.removeFirst();
        }
        for (const LocationChance& location : engine.locations) {
            const double stun =
                c.killing ? location.stunMultiple : location.stunFactorInHalves / 2.0;
            figures.push_back({0.0, location.chance, 1.0, stun});
            const QString name = QString::fromLatin1(location.name.data(),
                                                     static_cast<qsizetype>(location.name.size()));
            if (c.roll && !words.isEmpty() && words.front() == name) {
                lastRow = static_cast<int>(names.size());
            }
            names << name;
        }
        if (c.roll) {
            ASSERT_GE(lastRow, 0) << ShownText(IDC_LOCATION_RESULT);
        }
        ExpectTable(*odds, QStringLiteral("odds_locations"), figures, names, lastRow);
    } else {
        auto* box = odds->findChild<QGroupBox*>(QStringLiteral("odds_locations"));
        EXPECT_TRUE(box == nullptr || !box->isVisibleTo(odds));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sheets, OddsOfNamedSheets,
    ::testing::Values(
        NamedSheet{.name = "NormalExplosionOfSix",     .killing = false, .digits = "6",  .explosion = true,  .location = 0,                     .target = 4,  .roll = false},
        NamedSheet{.name = "KillingExplosionOfFour",   .killing = true,  .digits = "4",  .explosion = true,  .location = 0,                     .target = 2,  .roll = true},
        NamedSheet{.name = "KillingExplosionOfFifty",  .killing = true,  .digits = "50", .explosion = true,  .location = 0,                     .target = 3,  .roll = false},
        NamedSheet{.name = "PlacedHeadShotKilling",    .killing = true,  .digits = "3",  .explosion = false, .location = ID_PLACED_HEAD,        .target = 3,  .roll = true},
        NamedSheet{.name = "RolledLocationsNormal",    .killing = false, .digits = "8",  .explosion = false, .location = ID_LOCATION_NORMAL,    .target = 5,  .roll = true},
        NamedSheet{.name = "BodyShotKilling",          .killing = true,  .digits = "2",  .explosion = false, .location = ID_LOCATION_BODY_SHOT, .target = 0,  .roll = false},
        NamedSheet{.name = "KillingWithTarget",        .killing = true,  .digits = "5",  .explosion = false, .location = 0,                     .target = 6,  .roll = true},
        NamedSheet{.name = "NormalWithTarget",         .killing = false, .digits = "12", .explosion = false, .location = 0,                     .target = 1,  .roll = true},
        NamedSheet{.name = "NormalOutOfReach",         .killing = false, .digits = "3",  .explosion = false, .location = 0,                     .target = 99, .roll = true}),
    RowName<NamedSheet>);
// clang-format on

// A group of attackers, its size from the Attacks window's box, against the program's target:
// the chance of each number of hits as the engine gives it, and none without a target.
struct GroupCase {
    const char* name;
    const char* digits;
    bool explosion;
    int target;
    int attackers;
};

class GroupHitsOfSheets : public OddsWindowFixture,
                          public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupHitsOfSheets, AreTheEnginesForTheAttackersBox) {
    const GroupCase& c = GetParam();
    PressDigits(c.digits, [this](int button) { Both(Click(button)); });
    if (c.explosion) {
        Both(Click(IDC_EXPLOSION));
    }
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    const auto absent = [odds] {
        auto* box = odds->findChild<QGroupBox*>(QStringLiteral("odds_group_hits"));
        return box == nullptr || !box->isVisibleTo(odds);
    };
    QTest::keyClick(Window().windowHandle(), Qt::Key_F5);
    QWidget* attacks = m_frontEnd->GetViewMenu()->Companion("attacks");
    ASSERT_NE(attacks, nullptr);
    auto* box = attacks->findChild<QSpinBox*>(QStringLiteral("AttackersBox"));
    ASSERT_NE(box, nullptr);
    box->setValue(c.attackers);
    Settle();
    EXPECT_TRUE(absent()) << "no target";

    SetTarget(*odds, c.target);
    const SheetOdds engine = OddsOf(View(), c.target);
    ASSERT_TRUE(engine.target);
    const Distribution hits = GroupHits(engine.target->hitWays, 216.0, c.attackers);
    // Each attacker hits on its own: as many hits to expect as attackers times the chance.
    EXPECT_NEAR(hits.Mean(), c.attackers * engine.target->hit, 1e-9);
    ExpectSection(*odds, QStringLiteral("odds_group_hits"), hits, std::nullopt);
    EXPECT_TRUE(Part<QLabel>(*odds, QStringLiteral("odds_group_hits_about"))
                    ->text()
                    .startsWith(QStringLiteral("A group of %1 attackers against DCV %2, each %3 % "
                                               "to hit")
                                    .arg(c.attackers)
                                    .arg(c.target)
                                    .arg(PercentText(engine.target->hit))));

    // The target gone, the group's hits go too.
    ASSERT_TRUE(m_frontEnd->GetViewMenu()->Sheet().target->Set(std::nullopt));
    Settle();
    EXPECT_TRUE(absent()) << "target cleared";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupHitsOfSheets,
    ::testing::Values(
        GroupCase{.name = "SixThugsAgainstFive",   .digits = "4",  .explosion = false, .target = 5,   .attackers = 6},
        GroupCase{.name = "OneAttacker",           .digits = "2",  .explosion = false, .target = 3,   .attackers = 1},
        GroupCase{.name = "AnExplosionsGroup",     .digits = "10", .explosion = true,  .target = 7,   .attackers = 12},
        GroupCase{.name = "NinetyNineOutOfReach",  .digits = "3",  .explosion = false, .target = 99,  .attackers = 99},
        GroupCase{.name = "TenAgainstTheLowest",   .digits = "5",  .explosion = false, .target = -99, .attackers = 10}),
    RowName<GroupCase>);
// clang-format on

// Without a target the page has no per-attack odds, and says what they need; with one, it has
// them and says nothing of the kind.
TEST_F(OddsWindowFixture, PerAttackOddsNeedATarget) {
    for (const bool explosion : {false, true}) {
        SCOPED_TRACE(explosion ? "explosion" : "attack");
        if (explosion) {
            Both(Click(IDC_EXPLOSION));
        }
        const OddsPage none = MakeOddsPage(OddsOf(View()), nullptr, nullptr, QString());
        EXPECT_FALSE(none.damageNote.isEmpty());
        const OddsPage against = MakeOddsPage(OddsOf(View(), 3), nullptr, nullptr, QString());
        EXPECT_TRUE(against.damageNote.isEmpty());
        for (const QString& id : none.order) {
            if (!id.startsWith(QStringLiteral("odds_target_"))) {
                continue;
            }
            SCOPED_TRACE(id.toStdString());
            const OddsChart* chart = none.Section(id);
            const OddsTable* table = none.Table(id);
            EXPECT_FALSE(chart != nullptr && chart->present);
            EXPECT_FALSE(table != nullptr && table->present);
        }
        // The explosion's hexes per attack, or Body per attack, are there against a target.
        const QString perAttack =
            explosion ? QStringLiteral("odds_target_hexes") : QStringLiteral("odds_target_body");
        const bool present =
            explosion ? against.Table(perAttack)->present : against.Section(perAttack)->present;
        EXPECT_TRUE(present);
    }
}

// Every chance in a table reads apart from its neighbours: four places at least, four
// significant digits for the small ones, and nothing short of certain reads as 100 %.
TEST_F(OddsWindowFixture, TableChancesHaveTheDigitsToTellThemApart) {
    Both(Click(IDC_DIGIT_2));
    Both(Click(IDC_DIGIT_0));
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    const SheetOdds engine = OddsOf(View());
    auto* table = Part<QTableWidget>(*odds, QStringLiteral("odds_stun_table"));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), static_cast<int>(engine.stun->Entries().size()));
    const auto percentOf = [](const QString& text) {
        EXPECT_TRUE(text.endsWith(QStringLiteral(" %"))) << text.toStdString();
        return text.chopped(2).toDouble();
    };
    QString before;
    for (int row = 0; row < table->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const double chance = table->item(row, 1)->data(Qt::UserRole).toDouble();
        const QString text = table->item(row, 1)->text();
        const double shown = percentOf(text);
        EXPECT_NEAR(shown, 100.0 * chance, std::max(5e-5, 100.0 * chance * 5e-4))
            << text.toStdString();
        EXPECT_GE(text.chopped(2).section(u'.', 1).size(), 4) << text.toStdString();
        if (row > 0 && std::abs(chance - table->item(row - 1, 1)->data(Qt::UserRole).toDouble()) >
                           chance * 1e-3) {
            EXPECT_NE(text, before);
        }
        before = text;
        const double cumulative = table->item(row, 2)->data(Qt::UserRole).toDouble();
        if (cumulative < 1.0 - 1e-12) {
            EXPECT_FALSE(table->item(row, 2)->text().startsWith(QStringLiteral("100")))
                << table->item(row, 2)->text().toStdString();
        }
    }
    // The 3d6 to-hit table: 25/216 of the rolls show each of two middle numbers.
    auto* toHit = Part<QTableWidget>(*odds, QStringLiteral("odds_to_hit_table"));
    ASSERT_NE(toHit, nullptr);
    QStringList chances;
    for (int row = 0; row < toHit->rowCount(); ++row) {
        chances << toHit->item(row, 1)->text();
    }
    EXPECT_TRUE(chances.contains(QStringLiteral("0.4630 %"))) << chances.join(u',').toStdString();
    EXPECT_TRUE(chances.contains(QStringLiteral("11.5741 %"))) << chances.join(u',').toStdString();
}

// Every chart labels its bars: each bar while few, else a round step of them, never none. A
// wide range shows only the values that hold all but a millionth of the chance, and bars that
// hold more than one value say how many.
TEST_F(OddsWindowFixture, EveryChartLabelsItsValues) {
    struct Case {
        const char* name;
        bool killing;
        const char* digits;
        const char* section;
        // The first value shown, where worked by hand: 12d6 below 16 holds 455 of 6^12 outcomes
        // (2.1e-7), with 16 2275 (1.0e-6, over half a millionth). The values a bar: the 99
        // dice's sums keep about 4.9 standard deviations each side of the mean, Body 99 +- 28
        // of normal dice, 346.5 +- 84 of 99d6.
        std::optional<std::int64_t> first;
        std::int64_t width;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "one die, Body 0-2",                  .killing = false, .digits = "1",  .section = "odds_body", .first = 0,   .width = 1},
        {.name = "twelve dice, Stun 12-72",            .killing = false, .digits = "12", .section = "odds_stun", .first = 16,  .width = 1},
        {.name = "ninety-nine dice, Body 0-198",       .killing = false, .digits = "99", .section = "odds_body", .first = {},  .width = 1},
        {.name = "ninety-nine dice, Stun 99-594",      .killing = false, .digits = "99", .section = "odds_stun", .first = {}, .width = 3},
        {.name = "ninety-nine killing dice, Body 99-594", .killing = true, .digits = "99", .section = "odds_body", .first = {}, .width = 3},
    };
    // clang-format on
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnWindow(Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None));
        OnWindow(Click(c.killing ? IDC_KILLING_DAMAGE : IDC_NORMAL_DAMAGE));
        PressDigits(c.digits, [this](int button) { OnWindow(Click(button)); });
        Settle();
        auto* view = Part<QChartView>(*odds, QString::fromLatin1(c.section) + "_chart");
        ASSERT_NE(view, nullptr);
        const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        auto* axis = qobject_cast<QCategoryAxis*>(axes.front());
        ASSERT_NE(axis, nullptr);
        EXPECT_TRUE(axis->isVisible());
        EXPECT_TRUE(axis->labelsVisible());
        QBarSet* bars = qobject_cast<QBarSeries*>(view->chart()->series().value(0))->barSets()[0];
        const SheetOdds engine = OddsOf(View());
        const Distribution& distribution =
            std::string_view(c.section) == "odds_body" ? *engine.body : *engine.stun;
        const ShownBars shown = BarsOf(*view, distribution);
        if (c.first) {
            EXPECT_EQ(shown.first, *c.first);
        }
        EXPECT_EQ(shown.width, c.width);
        ASSERT_GT(shown.width, 0);
        EXPECT_EQ(shown.width, (shown.last - shown.first + 1 + kMostBars - 1) / kMostBars);
        // What the chart leaves out holds at most a millionth.
        double left = 0.0;
        for (const ValueChance& entry : distribution.Entries()) {
            left += entry.value < shown.first || entry.value > shown.last ? entry.chance : 0.0;
        }
        EXPECT_LE(left, kChartLeavesOut);
        // And no more than it must at the low end, each end leaving out at most half.
        if (shown.first > distribution.Min()) {
            double upToFirst = 0.0;
            for (const ValueChance& entry : distribution.Entries()) {
                upToFirst += entry.value <= shown.first ? entry.chance : 0.0;
            }
            EXPECT_GT(upToFirst, kChartLeavesOut / 2);
        }
        const bool cut = shown.first != distribution.Min() || shown.last != distribution.Max();
        auto* part = Part<QLabel>(*odds, QString::fromLatin1(c.section) + "_shown_part");
        EXPECT_EQ(part->isVisibleTo(odds), cut);
        if (cut) {
            EXPECT_EQ(part->text(), QStringLiteral("The chart shows %1 to %2, all but a millionth "
                                                   "of the chance; the table lists every value.")
                                        .arg(shown.first)
                                        .arg(shown.last));
        }
        // The table keeps every value.
        EXPECT_EQ(Part<QTableWidget>(*odds, QString::fromLatin1(c.section) + "_table")->rowCount(),
                  static_cast<int>(distribution.Entries().size()));
        // The axes say what they count, and how many values a bar.
        const QString name = std::string_view(c.section) == "odds_body" ? "Body" : "Stun";
        EXPECT_EQ(
            axis->titleText(),
            c.width == 1 ? name : QStringLiteral("%1, %2 values a bar").arg(name).arg(c.width));
        EXPECT_EQ(view->chart()->axes(Qt::Vertical).value(0)->titleText(),
                  QStringLiteral("Chance of rolls (%)"));
        const QStringList labels = axis->categoriesLabels();
        if (bars->count() <= kMostValueLabels) {
            EXPECT_EQ(labels.size(), bars->count());
        } else {
            EXPECT_GE(labels.size(), 4);
            EXPECT_LE(labels.size(), kMostValueLabels);
        }
        // Each label stands under its own bar, and names the values it holds.
        for (const QString& label : labels) {
            const qreal at = axis->endValue(label);
            EXPECT_EQ(at, std::floor(at)) << label.toStdString();
            EXPECT_GE(at, 0);
            EXPECT_LT(at, bars->count());
            const std::int64_t low = shown.first + static_cast<std::int64_t>(at) * shown.width;
            const std::int64_t high = std::min(shown.last, low + shown.width - 1);
            EXPECT_EQ(label, low == high ? QString::number(low)
                                         : QStringLiteral("%1–%2").arg(low).arg(high));
        }
    }
}

// Grouped bars: the last roll's mark stands over its bar at its own value's chance, not the
// bar's, with the value in words as well as the bar's colour.
TEST_F(OddsWindowFixture, TheLastRollsMarkIsItsOwnValuesChance) {
    Both(Click(IDC_KILLING_DAMAGE));
    PressDigits("99", [this](int button) { Both(Click(button)); });
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    Both(Click(IDC_ROLL));
    Settle();
    const SheetOdds engine = OddsOf(View());
    ExpectSection(*odds, QStringLiteral("odds_body"), *engine.body, Shown(IDC_BODY));
    ExpectSection(*odds, QStringLiteral("odds_stun"), *engine.stun, Shown(IDC_STUN));
    auto* view = Part<QChartView>(*odds, QStringLiteral("odds_body_chart"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->accessibleDescription().contains(
        QStringLiteral("Last roll, Body %1: ").arg(Shown(IDC_BODY))))
        << view->accessibleDescription().toStdString();
}

// The target's DCV from its box stands on the to-hit chart, a star with its chance in words,
// and the axes say what they count.
TEST_F(OddsWindowFixture, TheTargetIsMarkedOnTheToHitChart) {
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    const SheetOdds engine = OddsOf(View());
    std::int32_t first = std::numeric_limits<std::int32_t>::max();
    std::int32_t last = std::numeric_limits<std::int32_t>::min();
    for (const DcvChance& entry : engine.dcv) {
        if (entry.kind == DcvChance::Kind::Dcv) {
            first = std::min(first, entry.dcv);
            last = std::max(last, entry.dcv);
        }
    }
    auto* view = Part<QChartView>(*odds, QStringLiteral("odds_to_hit_chart"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->chart()->axes(Qt::Horizontal).value(0)->titleText(),
              QStringLiteral("Target's DCV"));
    EXPECT_EQ(view->chart()->axes(Qt::Vertical).value(0)->titleText(),
              QStringLiteral("Chance to hit (%)"));
    // Room for the marks' words above the bars, but no chance beyond certainty.
    auto* chances = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(chances, nullptr);
    EXPECT_EQ(chances->max(), 100.0);
    QScatterSeries* target = MarkOf(*view, QStringLiteral("Target"));
    ASSERT_NE(target, nullptr);
    auto* dcv = Part<QSpinBox>(*odds, QStringLiteral("odds_dcv"));
    EXPECT_EQ(dcv->accessibleName(), QStringLiteral("Target's DCV"));
    // Inside the chart's DCVs, at either end, and beyond them at the end bar nearer to it.
    for (const std::int32_t typed : {first + 1, first, last, last + 5, first - 5}) {
        SCOPED_TRACE(typed);
        dcv->setValue(typed);
        ASSERT_EQ(target->count(), 1);
        EXPECT_TRUE(target->isVisible());
        EXPECT_EQ(target->markerShape(), QScatterSeries::MarkerShapeStar);
        EXPECT_EQ(target->at(0).x(), std::clamp(typed, first, last) - first);
        EXPECT_DOUBLE_EQ(target->at(0).y(), 100.0 * engine.ChanceToHit(typed));
        EXPECT_EQ(target->pointLabelsFormat(), QStringLiteral("Target DCV %1: %2 % to hit")
                                                   .arg(typed)
                                                   .arg(PercentText(engine.ChanceToHit(typed))));
        EXPECT_TRUE(view->accessibleDescription().contains(target->pointLabelsFormat()));
    }
}

// A natural 3 or 18 is no DCV: its mark stands at the end of the chart it decides alone, with
// its own words instead of a luck of "better than 0 %".
TEST_F(OddsWindowFixture, ANaturalThreeOrEighteenIsMarkedInItsOwnWords) {
    struct Natural {
        const char* shown;
        const char* words;
        bool highEnd;  // its mark at the highest DCV, else the lowest
    };
    // 1 of the 216 rolls of 3d6 each: 0.46 %.
    const Natural naturals[] = {
        {"Nat 3", "a natural 3 hits whatever the DCV", true},
        {"Nat 18", "a natural 18 misses whatever the DCV", false},
    };
    for (const Natural& natural : naturals) {
        SCOPED_TRACE(natural.shown);
        // The seeded dice come to each natural within a few thousand rolls.
        for (int roll = 0; roll < 20000 && ShownText(IDC_DCV_HIT) != natural.shown; ++roll) {
            OnWindow(Click(IDC_ROLL));
        }
        ASSERT_EQ(ShownText(IDC_DCV_HIT), natural.shown);
        QWidget* odds = m_frontEnd->GetViewMenu()->Companion("odds");
        if (odds == nullptr || !odds->isVisible()) {
            odds = OpenOdds();
        }
        ASSERT_NE(odds, nullptr);
        Settle();
        EXPECT_EQ(Part<QLabel>(*odds, QStringLiteral("odds_to_hit_luck"))->text(),
                  QStringLiteral("DCV hit %1: %2 (0.46 % of rolls)")
                      .arg(QString::fromLatin1(natural.shown), QString::fromLatin1(natural.words)));
        auto* view = Part<QChartView>(*odds, QStringLiteral("odds_to_hit_chart"));
        ASSERT_NE(view, nullptr);
        QBarSet* bars = qobject_cast<QBarSeries*>(view->chart()->series().value(0))->barSets()[0];
        QScatterSeries* mark = MarkOf(*view, QStringLiteral("Last roll"));
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->count(), 1);
        const int bar = natural.highEnd ? bars->count() - 1 : 0;
        EXPECT_EQ(mark->at(0).x(), bar);
        EXPECT_DOUBLE_EQ(mark->at(0).y(), bars->at(bar));
        EXPECT_EQ(bars->selectedBars(), QList<int>{bar});
        EXPECT_EQ(mark->pointLabelsFormat(),
                  QStringLiteral("Last roll, DCV hit %1: %2")
                      .arg(QString::fromLatin1(natural.shown), QString::fromLatin1(natural.words)));
        // Its row in the table: "Nat 3" first, "Nat 18" last.
        auto* table = Part<QTableWidget>(*odds, QStringLiteral("odds_to_hit_table"));
        const int row = natural.highEnd ? 0 : table->rowCount() - 1;
        EXPECT_EQ(table->item(row, 0)->text(), QString::fromLatin1(natural.shown));
        EXPECT_EQ(table->item(row, 3)->text(), QStringLiteral("last roll"));
        odds->close();
    }
}

// The "At least" box of each chart: the chance of a value of at least the number typed, worked
// by hand for one die (Body 0, 1, 2 in 1, 4, 1 of 6; Stun 1 to 6) and 3d6 to hit at OCV 0 (DCV
// hit 11 - 3d6, "Nat 3" 1 of 216).
TEST_F(OddsWindowFixture, AtLeastSaysTheChanceOfAtLeastTheNumberTyped) {
    struct Case {
        const char* name;
        const char* section;
        int typed;
        const char* words;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "below every Body",        .section = "odds_body", .typed = -1, .words = "Body at least -1: 100 % of rolls"},
        {.name = "the least Body",          .section = "odds_body", .typed = 0,  .words = "Body at least 0: 100 % of rolls"},
        {.name = "Body 1 or 2",             .section = "odds_body", .typed = 1,  .words = "Body at least 1: 83.3 % of rolls"},
        {.name = "the greatest Body",       .section = "odds_body", .typed = 2,  .words = "Body at least 2: 16.7 % of rolls"},
        {.name = "above every Body",        .section = "odds_body", .typed = 3,  .words = "Body at least 3: 0 % of rolls"},
        {.name = "half the Stun",           .section = "odds_stun", .typed = 4,  .words = "Stun at least 4: 50 % of rolls"},
        {.name = "DCV hit 3, OCV 0: 3d6 <= 8", .section = "odds_to_hit", .typed = 3, .words = "DCV hit at least 3: 25.9 % of rolls"},
        {.name = "beyond DCV hit 7: Nat 3",  .section = "odds_to_hit", .typed = 8, .words = "DCV hit at least 8: 0.5 % of rolls"},
    };
    // clang-format on
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    // Untyped, the box follows the sheet: the greatest Body that half the rolls reach at least,
    // 1 of one die, 2 of two (Body 2 or more in 27 of 36).
    auto* body = Part<QSpinBox>(*odds, QStringLiteral("odds_body_at_least"));
    ASSERT_NE(body, nullptr);
    Both(Click(IDC_DIGIT_1));
    Settle();
    EXPECT_EQ(body->value(), 1);
    OnWindow(Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None));
    Both(Click(IDC_DIGIT_2));
    Settle();
    EXPECT_EQ(body->value(), 2);
    OnWindow(Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None));
    Both(Click(IDC_DIGIT_1));
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = Part<QSpinBox>(*odds, QString::fromLatin1(c.section) + "_at_least");
        ASSERT_NE(box, nullptr);
        box->setValue(c.typed);
        EXPECT_EQ(box->value(), c.typed);
        EXPECT_EQ(Part<QLabel>(*odds, QString::fromLatin1(c.section) + "_at_least_words")->text(),
                  QString::fromLatin1(c.words));
        EXPECT_EQ(box->accessibleName(),
                  QString::fromLatin1(c.words).section(u':', 0, 0).section(u' ', 0, -2));
    }
    // Typed, it keeps the number.
    body->setValue(1);
    OnWindow(Key(Qt::Key_Escape, Qt::NoModifier, vk::Escape, keymod::None));
    Both(Click(IDC_DIGIT_2));
    Settle();
    EXPECT_EQ(body->value(), 1);
    EXPECT_EQ(Part<QLabel>(*odds, QStringLiteral("odds_body_at_least_words"))->text(),
              QStringLiteral("Body at least 1: 97.2 % of rolls"));
}

// A table shows twelve rows at least, and the last roll's row is among those it shows.
TEST_F(OddsWindowFixture, TablesShowTwelveRowsAndTheLastRoll) {
    PressDigits("20", [this](int button) { Both(Click(button)); });
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    Both(Click(IDC_ROLL));
    Settle();
    const QString stun = QString::fromStdString(ShownText(IDC_STUN)).trimmed();
    Part<QRadioButton>(*odds, QStringLiteral("odds_stun_show_table"))->click();
    auto* table = Part<QTableWidget>(*odds, QStringLiteral("odds_stun_table"));
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->rowCount(), 12);
    ASSERT_EVENTUALLY(table->isVisible());
    const QRect inView = table->viewport()->rect();
    int shown = 0;
    int lastRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QRect cell = table->visualItemRect(table->item(row, 0));
        shown += inView.contains(cell) ? 1 : 0;
        if (table->item(row, 0)->text() == stun) {
            lastRow = row;
            EXPECT_EQ(table->item(row, 3)->text(), QStringLiteral("last roll"));
            EXPECT_TRUE(inView.contains(cell)) << "row " << row;
        }
    }
    EXPECT_GE(shown, 12);
    EXPECT_GE(lastRow, 0) << stun.toStdString();
}

// A table of figures shows all its rows while they are twelve or fewer, else twelve at least,
// with the last roll's row among them.
TEST_F(OddsWindowFixture, FigureTablesShowTwelveRowsOrAll) {
    struct Case {
        const char* name;
        bool explosion;
        const char* section;
    };
    // clang-format off
    const Case cases[] = {
        {.name = "the hexes of 20 dice", .explosion = true,  .section = "odds_hexes"},
        {.name = "the ten locations",    .explosion = false, .section = "odds_locations"},
    };
    // clang-format on
    PressDigits("20", [this](int button) { Both(Click(button)); });
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.explosion) {
            Both(Click(IDC_EXPLOSION));
        } else {
            Both(Click(IDC_USE_HIT_LOCATION));
            Both(Menu(ID_LOCATION_NORMAL));
            Both(Click(IDC_ROLL));
        }
        Settle();
        const QString section = QString::fromLatin1(c.section);
        if (auto* showTable = odds->findChild<QRadioButton*>(section + "_show_table")) {
            showTable->click();
        }
        auto* table = Part<QTableView>(*odds, section + QStringLiteral("_table"));
        ASSERT_NE(table, nullptr);
        ASSERT_EVENTUALLY(table->isVisible());
        const QRect inView = table->viewport()->rect();
        const QAbstractItemModel& model = *table->model();
        const int rows = model.rowCount();
        int shown = 0;
        int last = -1;
        for (int row = 0; row < rows; ++row) {
            const bool seen = inView.contains(table->visualRect(model.index(row, 0)));
            shown += seen ? 1 : 0;
            const int lastColumn = model.columnCount() - 1;
            if (model.index(row, lastColumn).data().toString() == QStringLiteral("last roll")) {
                last = row;
                EXPECT_TRUE(seen) << "row " << row;
            }
        }
        EXPECT_GE(shown, std::min(12, rows));
        if (!c.explosion) {
            EXPECT_EQ(shown, rows);
            EXPECT_GE(last, 0);
        } else {
            EXPECT_GT(rows, 12);
        }
        if (c.explosion) {
            Both(Click(IDC_EXPLOSION));
        }
    }
}

// Esc in the window's boxes closes the window, as in every companion.
TEST_F(OddsWindowFixture, EscapeInTheAtLeastBoxClosesTheWindow) {
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    odds->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(odds));
    auto* box = Part<QSpinBox>(*odds, QStringLiteral("odds_body_at_least"));
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!odds->isVisible());
}

// F2 gives the focus to the target's DCV, the page's first control, never to the page's
// nameless scroll area, where a screen reader hears nothing but the window's title.
TEST_F(OddsWindowFixture, OpeningFocusesTheTargetsDcv) {
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(odds));
    ASSERT_EVENTUALLY(QApplication::focusWidget() != nullptr);
    EXPECT_EQ(QApplication::focusWidget(), Part<QSpinBox>(*odds, QStringLiteral("odds_dcv")));
}

// Alt+L leads from one "At least" box to the next, through every chart shown.
TEST_F(OddsWindowFixture, AltLReachesEveryAtLeastBox) {
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    odds->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(odds));
    QSet<QSpinBox*> boxes;
    for (QSpinBox* box : odds->findChildren<QSpinBox*>()) {
        if (box->objectName().endsWith(QStringLiteral("_at_least")) && box->isVisibleTo(odds)) {
            boxes.insert(box);
        }
    }
    ASSERT_GE(boxes.size(), 3);
    QSet<QSpinBox*> reached;
    for (qsizetype press = 0; press < boxes.size(); ++press) {
        QTest::keyClick(odds->windowHandle(), Qt::Key_L, Qt::AltModifier);
        auto* focused = qobject_cast<QSpinBox*>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr) << "press " << press;
        reached.insert(focused);
    }
    EXPECT_EQ(reached, boxes);
}

// A screen reader reads the page top down, and Tab goes through it top down: the target's DCV
// before its section's other boxes, the explosion's sections made after the others in their
// place.
TEST_F(OddsWindowFixture, ReadingAndTabOrderFollowThePage) {
    Both(Click(IDC_DIGIT_3));
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    SetTarget(*odds, 3);
    Both(Click(IDC_EXPLOSION));
    Settle();
    auto* hexes = Part<QGroupBox>(*odds, QStringLiteral("odds_hexes"));
    ASSERT_NE(hexes, nullptr);
    ASSERT_EVENTUALLY(hexes->isVisible());
    const auto top = [odds](const QWidget* widget) { return widget->mapTo(odds, QPoint()).y(); };

    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(hexes->parentWidget());
    ASSERT_NE(page, nullptr);
    int last = std::numeric_limits<int>::min();
    int read = 0;
    for (int i = 0; i < page->childCount(); ++i) {
        auto* widget = qobject_cast<QWidget*>(page->child(i)->object());
        if (widget == nullptr || !widget->isVisible()) {
            continue;
        }
        EXPECT_GE(top(widget), last) << widget->objectName().toStdString();
        last = top(widget);
        ++read;
    }
    // The to-hit chart, the explosion on a hit and per attack, the effect's chart, the fine print.
    EXPECT_GE(read, 5);

    auto* dcv = Part<QSpinBox>(*odds, QStringLiteral("odds_dcv"));
    QStringList stops;
    for (QWidget* next = dcv; stops.size() < 6; next = next->nextInFocusChain()) {
        const bool box = qobject_cast<QSpinBox*>(next) != nullptr;
        if ((box || next->objectName().endsWith(QStringLiteral("_show_chart"))) &&
            next->isVisible()) {
            stops << next->objectName();
        }
        ASSERT_NE(next->nextInFocusChain(), dcv) << stops.join(u',').toStdString();
    }
    EXPECT_EQ(stops, (QStringList{"odds_dcv", "odds_to_hit_at_least", "odds_to_hit_show_chart",
                                  "odds_hexes_show_chart", "odds_target_hexes_show_chart",
                                  "odds_effect_at_least"}));
}

// Closed and opened again, the window shows the sheet as it now stands.
TEST_F(OddsWindowFixture, ReopenedWindowShowsTheSheetOfNow) {
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    odds->close();
    Both(Click(IDC_DIGIT_6));
    ASSERT_EQ(OpenOdds(), odds);
    EXPECT_TRUE(odds->isVisible());
    const SheetOdds engine = OddsOf(View());
    ExpectSection(*odds, QStringLiteral("odds_body"), *engine.body, std::nullopt);
}

// The Odds window goes with the frame: closing the frame leaves no window of the program open.
TEST_F(OddsWindowFixture, ExitClosesTheOddsWindowToo) {
    QWidget* odds = OpenOdds();
    ASSERT_NE(odds, nullptr);
    ASSERT_TRUE(odds->isVisible());
    OnWindow(Menu(ID_APP_EXIT));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Window().isVisible(); }));
    EXPECT_FALSE(odds->isVisible());
}

}  // namespace
