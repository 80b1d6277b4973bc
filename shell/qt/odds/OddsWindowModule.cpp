// The Odds window on Qt Charts: a bar chart per result with its mean, range and the last roll in
// words, and beside each chart its text alternative, a table of value, chance and cumulative
// chance. Loaded when the window first opens; nothing else in the program links Qt Charts.
#include "shell/qt/odds/OddsWindow.h"

#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kChartHeight = 170;

// One result: its chart and its table, with the words about it above.
struct Section {
    QGroupBox* box = nullptr;
    QLabel* summary = nullptr;
    QLabel* luck = nullptr;
    QChartView* view = nullptr;
    QBarSet* bars = nullptr;
    // Bars stand at 0, 1, 2, ...; the axis labels a subset of them with their values.
    QCategoryAxis* categories = nullptr;
    QValueAxis* chances = nullptr;
    QTableWidget* table = nullptr;
    QRadioButton* showChart = nullptr;
    QRadioButton* showTable = nullptr;
};

// Value, chance, cumulative chance, and the mark of the last roll's row.
constexpr int kColumns = 4;

// At least four places and four significant digits, so that neighbouring chances read apart;
// a chance short of certainty never reads as 100 %, and none above 0 as 0.
QString TableChance(double chance) {
    const double percent = 100.0 * chance;
    constexpr int kMostPlaces = 12;
    if (percent > 0.0 && percent < std::pow(10.0, -kMostPlaces + 3)) {
        return QString::number(percent, 'e', 3) + QStringLiteral(" %");
    }
    int places = 4;
    if (percent > 0.0 && percent < 0.1) {
        places = std::max(places, 3 - static_cast<int>(std::floor(std::log10(percent))));
    }
    QString text = QString::number(percent, 'f', places);
    while (chance < 1.0 && text.startsWith(QStringLiteral("100")) && places < kMostPlaces) {
        text = QString::number(percent, 'f', ++places);
    }
    if (chance < 1.0 && text.startsWith(QStringLiteral("100"))) {
        text = QStringLiteral("> 99.") + QString(kMostPlaces, u'9');
    }
    return text + QStringLiteral(" %");
}

class ChartsOddsWindow final : public OddsWindow {
public:
    ChartsOddsWindow() {
        setObjectName(QStringLiteral("IDD_ODDS"));
        setWindowTitle(QStringLiteral("Tarvex Odds"));
        auto* outer = new QVBoxLayout(this);
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll);
        auto* content = new QWidget(scroll);
        auto* layout = new QVBoxLayout(content);
        scroll->setWidget(content);

        m_toHit = MakeSection(*layout, QStringLiteral("odds_to_hit"), QStringLiteral("DCV hit"));
        auto* target = new QHBoxLayout;
        auto* dcvLabel = new QLabel(QStringLiteral("Target's &DCV:"), m_toHit.box);
        m_dcv = new QSpinBox(m_toHit.box);
        m_dcv->setObjectName(QStringLiteral("odds_dcv"));
        m_dcv->setRange(-99, 99);
        m_dcv->setValue(3);
        dcvLabel->setBuddy(m_dcv);
        m_hitWords = new QLabel(m_toHit.box);
        m_hitWords->setObjectName(QStringLiteral("odds_dcv_words"));
        target->addWidget(dcvLabel);
        target->addWidget(m_dcv);
        target->addWidget(m_hitWords, 1);
        static_cast<QVBoxLayout*>(m_toHit.box->layout())->insertLayout(0, target);
        connect(m_dcv, &QSpinBox::valueChanged, this, [this] { ShowHitWords(); });

        m_layout = layout;
        const std::array<std::pair<const char*, const char*>, 5> damage{{
            {"odds_body", "Body"},
            {"odds_stun", "Stun"},
            {"odds_pen_body", "Penetrating Body"},
            {"odds_pen_stun", "Penetrating Stun"},
            {"odds_knockback", "Knockback"},
        }};
        for (std::size_t i = 0; i < damage.size(); ++i) {
            m_damage[i] = MakeSection(*layout, QString::fromLatin1(damage[i].first),
                                      QString::fromLatin1(damage[i].second));
        }
        m_effect = MakeSection(*layout, QStringLiteral("odds_effect"), QStringLiteral("Effect"));

        m_finePrint = new QLabel(content);
        m_finePrint->setObjectName(QStringLiteral("odds_fine_print"));
        m_finePrint->setWordWrap(true);
        QFont small = m_finePrint->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        m_finePrint->setFont(small);
        layout->addWidget(m_finePrint);
        layout->addStretch(1);
        resize(560, 720);
    }

    void ShowPage(const OddsPage& page) override {
        m_page = page;
        Fill(m_toHit, page.toHit, page.toHit.name);
        ShowHitWords();
        ShowNote(page.damageNote);
        const std::array<const OddsChart*, 5> damage{&page.body, &page.stun, &page.penBody,
                                                     &page.penStun, &page.knockback};
        for (std::size_t i = 0; i < damage.size(); ++i) {
            Fill(m_damage[i], *damage[i], damage[i]->name);
        }
        Fill(m_effect, page.effect, page.effect.name);
        m_finePrint->setText(page.finePrint);
    }

private:
    Section MakeSection(QVBoxLayout& layout, const QString& name, const QString& title) {
        Section section;
        section.box = new QGroupBox(title);
        section.box->setObjectName(name);
        auto* inner = new QVBoxLayout(section.box);
        section.summary = new QLabel(section.box);
        section.summary->setObjectName(name + QStringLiteral("_summary"));
        section.summary->setWordWrap(true);
        section.luck = new QLabel(section.box);
        section.luck->setObjectName(name + QStringLiteral("_luck"));
        inner->addWidget(section.summary);
        inner->addWidget(section.luck);

        // The chart or its table, picked by a pair of radio buttons: a tab bar would tell a
        // reader that the current tab of every section has the focus at once.
        auto* pick = new QHBoxLayout;
        auto* showChart = new QRadioButton(QStringLiteral("Chart"), section.box);
        auto* showTable = new QRadioButton(QStringLiteral("Table"), section.box);
        showChart->setObjectName(name + QStringLiteral("_show_chart"));
        showTable->setObjectName(name + QStringLiteral("_show_table"));
        showChart->setAccessibleName(title + QStringLiteral(" as a chart"));
        showTable->setAccessibleName(title + QStringLiteral(" as a table"));
        section.showChart = showChart;
        section.showTable = showTable;
        auto* group = new QButtonGroup(section.box);
        group->addButton(showChart, 0);
        group->addButton(showTable, 1);
        showChart->setChecked(true);
        pick->addWidget(showChart);
        pick->addWidget(showTable);
        pick->addStretch(1);
        inner->addLayout(pick);
        auto* pages = new QStackedWidget(section.box);
        connect(group, &QButtonGroup::idToggled, pages, [pages](int id, bool checked) {
            if (checked) {
                pages->setCurrentIndex(id);
            }
        });
        auto* chart = new QChart;
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 2, 2));
        auto* series = new QBarSeries(chart);
        section.bars = new QBarSet(title, series);
        section.bars->setSelectedColor(QColor(0xC0, 0x30, 0x20));
        series->append(section.bars);
        chart->addSeries(series);
        section.categories = new QCategoryAxis(chart);
        section.categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        section.categories->setGridLineVisible(false);
        section.chances = new QValueAxis(chart);
        section.chances->setLabelFormat(QStringLiteral("%.0f %%"));
        chart->addAxis(section.categories, Qt::AlignBottom);
        chart->addAxis(section.chances, Qt::AlignLeft);
        series->attachAxis(section.categories);
        series->attachAxis(section.chances);
        section.view = new QChartView(chart);
        section.view->setObjectName(name + QStringLiteral("_chart"));
        section.view->setMinimumHeight(kChartHeight);
        section.view->setRenderHint(QPainter::Antialiasing, false);
        pages->addWidget(section.view);

        section.table = new QTableWidget(0, kColumns);
        section.table->setObjectName(name + QStringLiteral("_table"));
        section.table->setHorizontalHeaderLabels({title, QStringLiteral("Chance"),
                                                  QStringLiteral("Cumulative chance"),
                                                  QStringLiteral("Last roll")});
        section.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        section.table->setSelectionBehavior(QAbstractItemView::SelectRows);
        section.table->verticalHeader()->hide();
        section.table->horizontalHeader()->setStretchLastSection(true);
        section.table->setMinimumHeight(kChartHeight);
        pages->addWidget(section.table);
        // Each chart keeps a height of its own, so that the window scrolls from one to the next.
        pages->setFixedHeight(kChartHeight + 30);
        inner->addWidget(pages);
        layout.addWidget(section.box);
        return section;
    }

    void Fill(Section& section, const OddsChart& chart, const QString& title) {
        section.box->setVisible(chart.present);
        if (!chart.present) {
            return;
        }
        section.box->setTitle(title);
        section.summary->setText(chart.summary);
        section.luck->setText(chart.luck);
        section.luck->setVisible(!chart.luck.isEmpty());

        QList<qreal> values;
        qreal highest = 0.0;
        for (const OddsBar& bar : chart.bars) {
            values << 100.0 * bar.chance;
            highest = std::max<qreal>(highest, 100.0 * bar.chance);
        }
        section.bars->deselectAllBars();
        section.bars->remove(0, section.bars->count());
        section.bars->append(values);
        for (const QString& label : section.categories->categoriesLabels()) {
            section.categories->remove(label);
        }
        section.categories->setStartValue(-0.5);
        for (const int bar : chart.labelled) {
            section.categories->append(chart.bars[static_cast<std::size_t>(bar)].label, bar);
        }
        section.categories->setRange(-0.5, static_cast<qreal>(chart.bars.size()) - 0.5);
        section.chances->setRange(0.0, std::max<qreal>(1.0, highest));
        section.chances->applyNiceNumbers();
        if (chart.highlighted >= 0) {
            section.bars->selectBar(chart.highlighted);
        }
        const QString description =
            QStringLiteral("Bar chart of %1: %2.%3 The table beside it lists every value.")
                .arg(title, chart.summary,
                     chart.luck.isEmpty() ? QString()
                                          : QStringLiteral(" Last roll: ") + chart.luck + u'.');
        section.view->setAccessibleName(title + QStringLiteral(" chart"));
        section.view->setAccessibleDescription(description);
        section.table->setAccessibleName(title +
                                         QStringLiteral(": value, chance and cumulative chance"));

        const int rows = static_cast<int>(chart.rows.size());
        section.table->setRowCount(rows);
        // A reader names a row by its header even while the header is hidden: the value, not
        // the row's number.
        QStringList rowNames;
        for (const OddsRow& line : chart.rows) {
            rowNames << line.value;
        }
        section.table->setVerticalHeaderLabels(rowNames);
        for (int row = 0; row < rows; ++row) {
            const OddsRow& line = chart.rows[static_cast<std::size_t>(row)];
            const bool last = row == chart.lastRow;
            const std::array<std::pair<QString, double>, kColumns> cells{{
                {line.value, 0.0},
                {TableChance(line.chance), line.chance},
                {TableChance(line.cumulative), line.cumulative},
                {last ? QStringLiteral("last roll") : QString(), 0.0},
            }};
            for (int column = 0; column < kColumns; ++column) {
                auto* item = new QTableWidgetItem(cells[static_cast<std::size_t>(column)].first);
                // The exact chance, for whoever reads the table rather than its text.
                item->setData(Qt::UserRole, cells[static_cast<std::size_t>(column)].second);
                if (last) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
                section.table->setItem(row, column, item);
            }
        }
    }

    // The note about the missing damage odds exists only while there is one, so that no empty
    // label stands between the sections.
    void ShowNote(const QString& text) {
        if (text.isEmpty()) {
            delete m_note;
            return;
        }
        if (m_note == nullptr) {
            m_note = new QLabel;
            m_note->setObjectName(QStringLiteral("odds_damage_note"));
            m_note->setWordWrap(true);
            m_layout->insertWidget(m_layout->indexOf(m_toHit.box) + 1, m_note);
        }
        m_note->setText(text);
    }

    void ShowHitWords() { m_hitWords->setText(m_page.HitInWords(m_dcv->value())); }

    OddsPage m_page;
    Section m_toHit;
    std::array<Section, 5> m_damage;
    Section m_effect;
    QSpinBox* m_dcv = nullptr;
    QLabel* m_hitWords = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QLabel> m_note;
    QLabel* m_finePrint = nullptr;
};

}  // namespace

extern "C" Q_DECL_EXPORT int TarvexOddsModuleVersion() {
    return kOddsWindowInterface.expected;
}

extern "C" Q_DECL_EXPORT OddsWindow* TarvexCreateOddsWindow() {
    return new ChartsOddsWindow;
}
