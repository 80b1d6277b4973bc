// The Odds window on Qt Charts: a bar chart per result with its mean, range and the last roll in
// words, and beside each chart its text alternative, a table of value, chance and cumulative
// chance. Loaded when the window first opens; nothing else in the program links Qt Charts.
#include "shell/qt/odds/OddsWindow.h"

#include <QAbstractTableModel>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QRadioButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kChartHeight = 170;
// A table shows at least this many rows before it scrolls.
constexpr int kTableRows = 12;

// One result: its chart and its table, with the words about it above.
struct Section {
    QString id;
    QGroupBox* box = nullptr;
    QLabel* about = nullptr;
    QLabel* summary = nullptr;
    QLabel* luck = nullptr;
    QLabel* shownPart = nullptr;
    QSpinBox* atLeast = nullptr;
    QLabel* atLeastWords = nullptr;
    bool atLeastTyped = false;  // else the box follows each page's median
    // The last roll's mark, and on the to-hit chart the target's: a shape and words over the
    // bars, besides the lit bar's colour.
    QScatterSeries* lastMark = nullptr;
    QScatterSeries* targetMark = nullptr;
    OddsChart shown;
    QChartView* view = nullptr;
    QBarSet* bars = nullptr;
    // Bars stand at 0, 1, 2, ...; the axis labels a subset of them with their values.
    QCategoryAxis* categories = nullptr;
    QValueAxis* chances = nullptr;
    QTableWidget* table = nullptr;
    QRadioButton* showChart = nullptr;
    QRadioButton* showTable = nullptr;
};

// A table of figures as a model the view asks for the rows it shows only: an explosion's table
// has hundreds of rows, made again at every refresh.
class FiguresModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Its own copy: the view may ask for rows whenever it likes, the window's end included. The
    // cells' texts are shared, not copied.
    void Show(const OddsTable& table) {
        beginResetModel();
        m_table = table;
        endResetModel();
    }
    const OddsTable& Shown() const { return m_table; }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_table.rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_table.headers.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const OddsCell* cell = CellAt(index.row(), index.column());
        if (cell == nullptr) {
            return {};
        }
        switch (role) {
            case Qt::DisplayRole:
                return cell->text;
            // The exact figure, for whoever reads the table rather than its text.
            case Qt::UserRole:
                return cell->number;
            case Qt::FontRole:
                if (index.row() == m_table.lastRow) {
                    QFont bold;
                    bold.setBold(true);
                    return bold;
                }
                return {};
            default:
                return {};
        }
    }
    // A reader names a row by its header even while the header is hidden: the row's first cell.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || section < 0) {
            return {};
        }
        if (orientation == Qt::Horizontal) {
            return section < static_cast<int>(m_table.headers.size())
                       ? QVariant(m_table.headers[static_cast<std::size_t>(section)])
                       : QVariant();
        }
        const OddsCell* first = CellAt(section, 0);
        return first != nullptr ? QVariant(first->text) : QVariant();
    }

private:
    const OddsCell* CellAt(int row, int column) const {
        if (row < 0 || column < 0 || row >= static_cast<int>(m_table.rows.size())) {
            return nullptr;
        }
        const std::vector<OddsCell>& line = m_table.rows[static_cast<std::size_t>(row)];
        return column < static_cast<int>(line.size()) ? &line[static_cast<std::size_t>(column)]
                                                      : nullptr;
    }

    OddsTable m_table;
};

// A table of figures, with a line chart of them when the page gives lines.
struct TableSection {
    QString id;
    QGroupBox* box = nullptr;
    QLabel* summary = nullptr;
    QChartView* view = nullptr;
    QValueAxis* across = nullptr;
    QValueAxis* up = nullptr;
    std::vector<QLineSeries*> lines;
    // What the chart draws now.
    std::vector<OddsLine> drawn;
    std::pair<QString, QString> drawnTitles;
    QWidget* pages = nullptr;
    QTableView* table = nullptr;
    FiguresModel* figures = nullptr;
};

// One point with its words beside it.
QScatterSeries* MarkSeries(QChart& chart, QScatterSeries::MarkerShape shape, const QColor& colour,
                           const QString& name) {
    auto* series = new QScatterSeries(&chart);
    series->setName(name);
    series->setMarkerShape(shape);
    series->setMarkerSize(13.0);
    series->setColor(colour);
    series->setBorderColor(Qt::black);
    series->setPointLabelsVisible(true);
    series->setPointLabelsClipping(false);
    series->setPointLabelsColor(Qt::black);
    chart.addSeries(series);
    return series;
}

void ShowMark(QScatterSeries& series, const OddsMark& mark) {
    series.clear();
    series.setVisible(mark.present);
    if (mark.present) {
        // No tags in the format: the words stand as they are.
        series.setPointLabelsFormat(mark.text);
        series.append(mark.at, 100.0 * mark.chance);
    }
}

// Value, chance, cumulative chance, and the mark of the last roll's row.
constexpr int kColumns = 4;

// The chart or its table, picked by a pair of radio buttons on a line of `inner`, the chart
// first: a tab bar would tell a reader that the current tab of every section has the focus at
// once. The group's ids are the pages' indexes, 0 the chart.
struct ChartOrTable {
    QRadioButton* chart;
    QRadioButton* table;
    QButtonGroup* group;
};

ChartOrTable AddChartOrTable(QWidget& box, QBoxLayout& inner, const QString& name,
                             const QString& title) {
    auto* pick = new QHBoxLayout;
    auto* showChart = new QRadioButton(QStringLiteral("Chart"), &box);
    auto* showTable = new QRadioButton(QStringLiteral("Table"), &box);
    showChart->setObjectName(name + QStringLiteral("_show_chart"));
    showTable->setObjectName(name + QStringLiteral("_show_table"));
    showChart->setAccessibleName(title + QStringLiteral(" as a chart"));
    showTable->setAccessibleName(title + QStringLiteral(" as a table"));
    auto* group = new QButtonGroup(&box);
    group->addButton(showChart, 0);
    group->addButton(showTable, 1);
    showChart->setChecked(true);
    pick->addWidget(showChart);
    pick->addWidget(showTable);
    pick->addStretch(1);
    inner.addLayout(pick);
    return {showChart, showTable, group};
}

class ChartsOddsWindow final : public OddsWindow {
public:
    ChartsOddsWindow() {
        setObjectName(QStringLiteral("IDD_ODDS"));
        setWindowTitle(QStringLiteral("Tarvex Odds"));
        auto* outer = new QVBoxLayout(this);
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        // The page scrolls to the focus; a focus of its own, nameless, would be opened onto.
        scroll->setFocusPolicy(Qt::NoFocus);
        outer->addWidget(scroll);
        auto* content = new QWidget(scroll);
        auto* layout = new QVBoxLayout(content);
        scroll->setWidget(content);
        m_layout = layout;

        // The target's DCV heads its section: first to read and first to Tab to.
        m_toHit = MakeSection(QStringLiteral("odds_to_hit"), QStringLiteral("DCV hit"),
                              [this](QGroupBox& box, QVBoxLayout& inner) {
                                  auto* target = new QHBoxLayout;
                                  auto* dcvLabel =
                                      new QLabel(QStringLiteral("Target's &DCV:"), &box);
                                  m_dcv = new QSpinBox(&box);
                                  m_dcv->setObjectName(QStringLiteral("odds_dcv"));
                                  m_dcv->setRange(-99, 99);
                                  m_dcv->setValue(3);
                                  m_dcv->setAccessibleName(QStringLiteral("Target's DCV"));
                                  dcvLabel->setBuddy(m_dcv);
                                  m_hitWords = new QLabel(&box);
                                  m_hitWords->setObjectName(QStringLiteral("odds_dcv_words"));
                                  target->addWidget(dcvLabel);
                                  target->addWidget(m_dcv);
                                  target->addWidget(m_hitWords, 1);
                                  inner.addLayout(target);
                              });
        m_toHit->targetMark = MarkSeries(*m_toHit->view->chart(), QScatterSeries::MarkerShapeStar,
                                         QColor(0x20, 0x60, 0xC0), QStringLiteral("Target"));
        AttachMark(*m_toHit, *m_toHit->targetMark);
        connect(m_dcv, &QSpinBox::valueChanged, this, [this] {
            ShowHitWords();
            if (m_targetChosen) {
                m_targetChosen(m_dcv->value());
            }
        });

        layout->addStretch(1);
        resize(560, 720);
    }

    void ShowTarget(std::optional<int> dcv) override {
        if (dcv) {
            m_dcv->setValue(*dcv);
        }
    }
    void OnTargetChosen(std::function<void(int)> chosen) override {
        m_targetChosen = std::move(chosen);
    }

    void ShowPage(const OddsPage& page) override {
        m_page = page;
        Fill(*m_toHit, page.toHit, page.toHit.name);
        ShowHitWords();
        ShowNote(page.damageNote);
        // Each distribution and table of the page has its section, made when it first comes, in
        // the page's order; one the page no longer has is hidden. A section that stays is not
        // hidden in between: showing it again would lay out its wrapped words anew.
        for (auto& section : m_sections) {
            if (m_page.Section(section->id) == nullptr) {
                section->box->setVisible(false);
            }
        }
        for (auto& section : m_tables) {
            if (m_page.Table(section->id) == nullptr) {
                section->box->setVisible(false);
            }
        }
        int at = m_layout->indexOf(m_toHit->box) + (m_note ? 2 : 1);
        const auto place = [this, &at](QWidget* box) {
            if (m_layout->indexOf(box) != at) {
                m_layout->insertWidget(at, box);
                m_reorder = true;
            }
            ++at;
        };
        for (const QString& id : m_page.order) {
            if (const OddsChart* chart = m_page.Section(id)) {
                Section& section = SectionFor(chart->id, chart->name);
                place(section.box);
                Fill(section, *chart, chart->name);
            } else if (const OddsTable* table = m_page.Table(id)) {
                TableSection& section = TableFor(*table);
                place(section.box);
                FillTable(section, *table);
            }
        }
        if (m_finePrint == nullptr) {
            // Made after the first page's sections: a reader's bridge may keep the children in
            // the order they were made.
            m_finePrint = new QLabel;
            m_finePrint->setObjectName(QStringLiteral("odds_fine_print"));
            m_finePrint->setWordWrap(true);
            QFont small = m_finePrint->font();
            small.setPointSizeF(small.pointSizeF() * 0.85);
            m_finePrint->setFont(small);
            m_layout->insertWidget(m_layout->count() - 1, m_finePrint);
        }
        m_finePrint->setText(page.finePrint);
        if (m_reorder) {
            KeepReadingOrder();
        }
    }

private:
    Section& SectionFor(const QString& id, const QString& title) {
        for (auto& section : m_sections) {
            if (section->id == id) {
                return *section;
            }
        }
        m_sections.push_back(MakeSection(id, title));
        return *m_sections.back();
    }

    // A part of a tab stop, such as a spin box's edit or a table's viewport: the stop's own.
    static bool InsideTabStop(const QWidget& stop, const QWidget& top) {
        for (const QWidget* up = stop.parentWidget(); up != nullptr && up != &top;
             up = up->parentWidget()) {
            if ((up->focusPolicy() & Qt::TabFocus) != 0) {
                return true;
            }
        }
        return stop.focusProxy() != nullptr;
    }

    TableSection& TableFor(const OddsTable& page) {
        for (auto& section : m_tables) {
            if (section->id == page.id) {
                return *section;
            }
        }
        m_tables.push_back(MakeTableSection(page));
        m_reorder = true;
        return *m_tables.back();
    }

    // A screen reader reads the page in the order of its widgets' making, and Tab goes the
    // order of their making too: a section or note made later is put in its place in the
    // layout's order (raising a widget makes it its parent's last child), and in the tab order.
    void KeepReadingOrder() {
        m_reorder = false;
        QWidget* previous = nullptr;
        for (int i = 0; i < m_layout->count(); ++i) {
            QWidget* widget = m_layout->itemAt(i)->widget();
            if (widget == nullptr) {
                continue;
            }
            widget->raise();
            QList<QWidget*> stops = widget->findChildren<QWidget*>();
            stops.prepend(widget);
            for (QWidget* stop : stops) {
                if ((stop->focusPolicy() & Qt::TabFocus) == 0 || InsideTabStop(*stop, *widget)) {
                    continue;
                }
                if (previous != nullptr) {
                    QWidget::setTabOrder(previous, stop);
                }
                previous = stop;
            }
        }
    }

    static void AttachMark(Section& section, QScatterSeries& mark) {
        mark.attachAxis(section.categories);
        mark.attachAxis(section.chances);
    }

    // `top` puts what heads the section into it, before the rest.
    std::unique_ptr<Section> MakeSection(
        const QString& name, const QString& title,
        const std::function<void(QGroupBox&, QVBoxLayout&)>& top = {}) {
        auto section = std::make_unique<Section>();
        section->id = name;
        section->box = new QGroupBox(title);
        section->box->setObjectName(name);
        auto* inner = new QVBoxLayout(section->box);
        if (top) {
            top(*section->box, *inner);
        }
        section->about = new QLabel(section->box);
        section->about->setObjectName(name + QStringLiteral("_about"));
        section->about->setWordWrap(true);
        inner->addWidget(section->about);
        section->summary = new QLabel(section->box);
        section->summary->setObjectName(name + QStringLiteral("_summary"));
        section->summary->setWordWrap(true);
        section->luck = new QLabel(section->box);
        section->luck->setObjectName(name + QStringLiteral("_luck"));
        section->luck->setWordWrap(true);
        section->shownPart = new QLabel(section->box);
        section->shownPart->setObjectName(name + QStringLiteral("_shown_part"));
        section->shownPart->setWordWrap(true);
        inner->addWidget(section->summary);
        inner->addWidget(section->luck);
        inner->addWidget(section->shownPart);

        // The chance of at least a number, typed.
        auto* atLeastRow = new QHBoxLayout;
        auto* atLeastLabel = new QLabel(QStringLiteral("At &least:"), section->box);
        section->atLeast = new QSpinBox(section->box);
        section->atLeast->setObjectName(name + QStringLiteral("_at_least"));
        section->atLeast->setRange(-999999, 999999);
        atLeastLabel->setBuddy(section->atLeast);
        section->atLeastWords = new QLabel(section->box);
        section->atLeastWords->setObjectName(name + QStringLiteral("_at_least_words"));
        atLeastRow->addWidget(atLeastLabel);
        atLeastRow->addWidget(section->atLeast);
        atLeastRow->addWidget(section->atLeastWords, 1);
        inner->addLayout(atLeastRow);
        Section* raw = section.get();
        connect(section->atLeast, &QSpinBox::valueChanged, this, [raw] {
            raw->atLeastTyped = true;
            ShowAtLeast(*raw);
        });

        const ChartOrTable pick = AddChartOrTable(*section->box, *inner, name, title);
        section->showChart = pick.chart;
        section->showTable = pick.table;
        QButtonGroup* group = pick.group;
        auto* pages = new QStackedWidget(section->box);
        connect(group, &QButtonGroup::idToggled, pages, [pages, raw](int id, bool checked) {
            if (checked) {
                pages->setCurrentIndex(id);
                // Laid out only now that it shows: the last roll's row scrolls into view.
                ScrollToLastRow(*raw);
            }
        });
        auto* chart = new QChart;
        chart->legend()->hide();
        chart->setMargins(QMargins(2, 2, 2, 2));
        auto* series = new QBarSeries(chart);
        section->bars = new QBarSet(title, series);
        section->bars->setSelectedColor(QColor(0xC0, 0x30, 0x20));
        series->append(section->bars);
        chart->addSeries(series);
        section->categories = new QCategoryAxis(chart);
        section->categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        section->categories->setGridLineVisible(false);
        section->chances = new QValueAxis(chart);
        section->chances->setLabelFormat(QStringLiteral("%.0f %%"));
        chart->addAxis(section->categories, Qt::AlignBottom);
        chart->addAxis(section->chances, Qt::AlignLeft);
        series->attachAxis(section->categories);
        series->attachAxis(section->chances);
        section->lastMark = MarkSeries(*chart, QScatterSeries::MarkerShapeTriangle,
                                       QColor(0xC0, 0x30, 0x20), QStringLiteral("Last roll"));
        AttachMark(*section, *section->lastMark);
        section->view = new QChartView(chart);
        section->view->setObjectName(name + QStringLiteral("_chart"));
        section->view->setMinimumHeight(kChartHeight);
        section->view->setRenderHint(QPainter::Antialiasing, false);
        pages->addWidget(section->view);

        section->table = new QTableWidget(0, kColumns);
        section->table->setObjectName(name + QStringLiteral("_table"));
        section->table->setHorizontalHeaderLabels({title, QStringLiteral("Chance"),
                                                   QStringLiteral("Cumulative chance"),
                                                   QStringLiteral("Last roll")});
        section->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        section->table->setSelectionBehavior(QAbstractItemView::SelectRows);
        section->table->verticalHeader()->hide();
        section->table->horizontalHeader()->setStretchLastSection(true);
        const int tableHeight =
            section->table->horizontalHeader()->sizeHint().height() +
            kTableRows * section->table->verticalHeader()->defaultSectionSize() +
            2 * section->table->frameWidth() + 2;
        section->table->setMinimumHeight(tableHeight);
        pages->addWidget(section->table);
        // Each chart keeps a height of its own, so that the window scrolls from one to the next.
        pages->setFixedHeight(std::max(kChartHeight + 30, tableHeight));
        inner->addWidget(pages);
        m_layout->insertWidget(m_layout->count() - (m_finePrint ? 2 : 1), section->box);
        return section;
    }

    // A table of figures; with a line chart beside it, picked as a section's chart and table.
    std::unique_ptr<TableSection> MakeTableSection(const OddsTable& page) {
        auto section = std::make_unique<TableSection>();
        const QString& name = page.id;
        section->id = name;
        section->box = new QGroupBox(page.name);
        section->box->setObjectName(name);
        auto* inner = new QVBoxLayout(section->box);
        section->summary = new QLabel(section->box);
        section->summary->setObjectName(name + QStringLiteral("_summary"));
        section->summary->setWordWrap(true);
        inner->addWidget(section->summary);

        section->table = new QTableView;
        section->table->setObjectName(name + QStringLiteral("_table"));
        section->figures = new FiguresModel(section->table);
        section->table->setModel(section->figures);
        section->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        section->table->setSelectionBehavior(QAbstractItemView::SelectRows);
        section->table->verticalHeader()->hide();
        // Columns of equal width: fitting them to their contents would measure every cell of an
        // explosion's hundreds of rows at every refresh.
        section->table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        if (page.lines.empty()) {
            inner->addWidget(section->table);
            section->pages = section->table;
        } else {
            QButtonGroup* group = AddChartOrTable(*section->box, *inner, name, page.name).group;
            auto* pages = new QStackedWidget(section->box);
            TableSection* raw = section.get();
            connect(group, &QButtonGroup::idToggled, pages, [pages, raw](int id, bool checked) {
                if (checked) {
                    pages->setCurrentIndex(id);
                    ScrollToLastRow(*raw->table, raw->figures->Shown().lastRow);
                }
            });
            auto* chart = new QChart;
            chart->setMargins(QMargins(2, 2, 2, 2));
            section->across = new QValueAxis(chart);
            section->across->setLabelFormat(QStringLiteral("%d"));
            section->up = new QValueAxis(chart);
            chart->addAxis(section->across, Qt::AlignBottom);
            chart->addAxis(section->up, Qt::AlignLeft);
            section->view = new QChartView(chart);
            section->view->setObjectName(name + QStringLiteral("_chart"));
            section->view->setMinimumHeight(kChartHeight);
            pages->addWidget(section->view);
            pages->addWidget(section->table);
            section->pages = pages;
            inner->addWidget(pages);
        }
        m_layout->insertWidget(m_layout->count() - (m_finePrint ? 2 : 1), section->box);
        return section;
    }

    void FillTable(TableSection& section, const OddsTable& page) {
        section.figures->Show(page);
        section.box->setVisible(page.present);
        if (!page.present) {
            return;
        }
        section.box->setTitle(page.name);
        section.summary->setText(page.summary);
        section.summary->setVisible(!page.summary.isEmpty());

        QTableView& table = *section.table;
        const int rows = static_cast<int>(page.rows.size());
        QStringList headers;
        for (const QString& header : page.headers) {
            headers << header;
        }
        table.setAccessibleName(page.name + QStringLiteral(": ") +
                                headers.join(QStringLiteral(", ")));
        // As many rows as there are, up to the twelve a table shows before it scrolls.
        const int tableHeight =
            table.horizontalHeader()->sizeHint().height() +
            std::clamp(rows, 1, kTableRows) * table.verticalHeader()->defaultSectionSize() +
            2 * table.frameWidth() + 2 + table.horizontalScrollBar()->sizeHint().height();
        table.setMinimumHeight(tableHeight);
        section.pages->setFixedHeight(
            section.view != nullptr ? std::max(kChartHeight + 30, tableHeight) : tableHeight);
        ScrollToLastRow(table, page.lastRow);
        if (section.view != nullptr) {
            FillLines(section, page);
        }
    }

    static void FillLines(TableSection& section, const OddsTable& page) {
        // A chart's lines cost it a new layout of its axes and legend: a roll of the same sheet
        // leaves them as they are.
        if (section.drawn == page.lines &&
            section.drawnTitles == std::pair(page.xTitle, page.yTitle)) {
            return;
        }
        section.drawn = page.lines;
        section.drawnTitles = {page.xTitle, page.yTitle};
        QChart& chart = *section.view->chart();
        // The lines are kept from page to page and given their points anew: a new series and its
        // axes cost the chart more than the points.
        while (section.lines.size() < page.lines.size()) {
            auto* series = new QLineSeries(&chart);
            chart.addSeries(series);
            series->attachAxis(section.across);
            series->attachAxis(section.up);
            section.lines.push_back(series);
        }
        double low = 0.0;
        double high = 0.0;
        double highest = 0.0;
        bool first = true;
        QStringList names;
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            QLineSeries& series = *section.lines[i];
            series.setVisible(i < page.lines.size());
            if (i >= page.lines.size()) {
                series.clear();
                continue;
            }
            const OddsLine& line = page.lines[i];
            series.setName(line.name);
            series.setPointsVisible(line.points.size() <= 40);
            QList<QPointF> points;
            points.reserve(static_cast<qsizetype>(line.points.size()));
            for (const auto& [x, y] : line.points) {
                points << QPointF(x, y);
                low = first ? x : std::min(low, x);
                high = first ? x : std::max(high, x);
                highest = std::max(highest, y);
                first = false;
            }
            // All at once: a point appended at a time is a change the chart follows each time.
            series.replace(points);
            names << line.name;
        }
        section.across->setRange(low, std::max(high, low + 1.0));
        section.across->setTitleText(page.xTitle);
        section.up->setRange(0.0, std::max(1.0, highest * 1.05));
        section.up->applyNiceNumbers();
        section.up->setTitleText(page.yTitle);
        section.view->setAccessibleName(page.name + QStringLiteral(" chart"));
        section.view->setAccessibleDescription(
            QStringLiteral("Line chart of %1 by %2, %3 to %4. The table beside it lists every "
                           "row.")
                .arg(names.join(QStringLiteral(" and ")), page.xTitle.toLower(),
                     QString::number(low), QString::number(high)));
    }

    static void ScrollToLastRow(QTableView& table, int row) {
        if (row >= 0 && row < table.model()->rowCount()) {
            table.scrollTo(table.model()->index(row, 0), QAbstractItemView::PositionAtCenter);
        } else {
            table.scrollToTop();
        }
    }

    static void ScrollToLastRow(Section& section) {
        const int row = section.shown.lastRow;
        if (row >= 0 && row < section.table->rowCount()) {
            section.table->scrollToItem(section.table->item(row, 0),
                                        QAbstractItemView::PositionAtCenter);
        } else {
            section.table->scrollToTop();
        }
    }

    static void ShowAtLeast(Section& section) {
        section.atLeastWords->setText(section.shown.AtLeastInWords(section.atLeast->value()));
    }

    void Fill(Section& section, const OddsChart& chart, const QString& title) {
        section.shown = chart;
        section.box->setVisible(chart.present);
        if (!chart.present) {
            return;
        }
        section.box->setTitle(title);
        section.about->setText(chart.about);
        section.about->setVisible(!chart.about.isEmpty());
        section.summary->setText(chart.summary);
        section.luck->setText(chart.luck);
        section.luck->setVisible(!chart.luck.isEmpty());
        section.shownPart->setText(chart.shownPart);
        section.shownPart->setVisible(!chart.shownPart.isEmpty());

        // The box shows the median until a number is typed, and then keeps it while in range.
        section.atLeast->setAccessibleName(chart.quantity + QStringLiteral(" at least"));
        if (!chart.values.empty()) {
            const int low = static_cast<int>(chart.values.front()) - 1;
            const int high = static_cast<int>(chart.values.back()) + 1;
            QSignalBlocker quiet(section.atLeast);
            section.atLeast->setRange(low, high);
            if (!section.atLeastTyped) {
                section.atLeast->setValue(static_cast<int>(chart.Median()));
            }
        }
        ShowAtLeast(section);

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
        section.categories->setTitleText(chart.valueTitle);
        section.chances->setTitleText(chart.chanceTitle);
        // Room above the highest bar for the marks' words, within certainty.
        section.chances->setRange(0.0, std::clamp<qreal>(highest * 1.15, 1.0, 100.0));
        section.chances->applyNiceNumbers();
        if (chart.highlighted >= 0) {
            section.bars->selectBar(chart.highlighted);
        }
        ShowMark(*section.lastMark, chart.lastMark);
        FitMarkWords(section);
        Describe(section);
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
        ScrollToLastRow(section);
    }

    // A mark's words stand centred over it: by the first or last bar they would be cut at the
    // chart's edge without room of their own there.
    static void FitMarkWords(Section& section) {
        const int bars = section.bars->count();
        QMargins margins(2, 2, 2, 2);
        for (QScatterSeries* mark : {section.lastMark, section.targetMark}) {
            if (mark == nullptr || mark->count() != 1 || !mark->isVisible()) {
                continue;
            }
            const int half =
                QFontMetrics(mark->pointLabelsFont()).horizontalAdvance(mark->pointLabelsFormat()) /
                2;
            const double at = mark->at(0).x();
            if (at < 2.0) {
                margins.setLeft(std::max(margins.left(), half));
            }
            if (at > bars - 3.0) {
                margins.setRight(std::max(margins.right(), half));
            }
        }
        section.view->chart()->setMargins(margins);
    }

    void Describe(Section& section) {
        const OddsChart& chart = section.shown;
        QString description = QStringLiteral("Bar chart of %1: %2.").arg(chart.name, chart.summary);
        for (const QString& words : {chart.about, chart.shownPart, chart.lastMark.text}) {
            if (!words.isEmpty()) {
                description +=
                    u' ' + words + (words.endsWith(u'.') ? QString() : QStringLiteral("."));
            }
        }
        if (section.targetMark != nullptr && !section.targetMark->pointLabelsFormat().isEmpty()) {
            description += u' ' + section.targetMark->pointLabelsFormat() + u'.';
        }
        description += QStringLiteral(" The table beside it lists every value.");
        section.view->setAccessibleName(chart.name + QStringLiteral(" chart"));
        section.view->setAccessibleDescription(description);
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
            m_layout->insertWidget(m_layout->indexOf(m_toHit->box) + 1, m_note);
            m_reorder = true;
        }
        m_note->setText(text);
    }

    void ShowHitWords() {
        m_hitWords->setText(m_page.HitInWords(m_dcv->value()));
        ShowMark(*m_toHit->targetMark, m_page.TargetMark(m_dcv->value()));
        FitMarkWords(*m_toHit);
        Describe(*m_toHit);
    }

    OddsPage m_page;
    std::unique_ptr<Section> m_toHit;
    std::vector<std::unique_ptr<Section>> m_sections;
    std::vector<std::unique_ptr<TableSection>> m_tables;
    QSpinBox* m_dcv = nullptr;
    std::function<void(int)> m_targetChosen;
    QLabel* m_hitWords = nullptr;
    QVBoxLayout* m_layout = nullptr;
    QPointer<QLabel> m_note;
    QLabel* m_finePrint = nullptr;
    bool m_reorder = false;
};

}  // namespace

extern "C" Q_DECL_EXPORT int TarvexOddsModuleVersion() {
    return kOddsWindowInterface.expected;
}

extern "C" Q_DECL_EXPORT OddsWindow* TarvexCreateOddsWindow() {
    return new ChartsOddsWindow;
}
