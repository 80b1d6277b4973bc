#include "shell/qt/QtForm.h"

#include "resources/Templates.h"
#include "sheet/Dialog.h"
#include "sheet/DialogNavigation.h"
#include "sheet/Resource.h"
#include "shell/qt/Accessibility.h"
#include "shell/qt/ControlWidgets.h"
#include "shell/qt/MessageBoxes.h"
#include "shell/qt/ModalDialog.h"
#include "shell/qt/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

namespace {

// For each control, the smallest group box whose place holds all of the control's, or -1.
std::vector<std::ptrdiff_t> FramingGroupBoxes(std::span<const ControlTemplate> controls) {
    const auto area = [](const ControlTemplate& c) { return c.width * c.height; };
    std::vector<std::ptrdiff_t> frames(controls.size(), -1);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& inner = controls[i];
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const ControlTemplate& outer = controls[j];
            const bool holds =
                j != i && outer.kind == ControlKind::GroupBox && outer.x <= inner.x &&
                outer.y <= inner.y && inner.x + inner.width <= outer.x + outer.width &&
                inner.y + inner.height <= outer.y + outer.height && area(outer) > area(inner);
            if (holds && (frames[i] < 0 ||
                          area(outer) < area(controls[static_cast<std::size_t>(frames[i])]))) {
                frames[i] = static_cast<std::ptrdiff_t>(j);
            }
        }
    }
    return frames;
}

// Pairs of statics on one row whose places overlap, a left-aligned one before a right-aligned
// one: the two texts can run into each other.
std::vector<std::pair<std::size_t, std::size_t>> OverlappingRowNeighbours(
    std::span<const ControlTemplate> controls) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const ControlTemplate& left = controls[i];
            const ControlTemplate& right = controls[j];
            if (i != j && left.kind == ControlKind::StaticText &&
                right.kind == ControlKind::StaticText && left.y == right.y &&
                (left.styles & style::AlignLeft) && (right.styles & style::AlignRight) &&
                left.x < right.x && right.x < left.x + left.width) {
                pairs.emplace_back(i, j);
            }
        }
    }
    return pairs;
}

// The room of a label's text, trailing blanks left out, and leading ones too when asked.
int TextAdvance(const QLabel& label, bool trimLeading) {
    QString text = label.text();
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    if (trimLeading) {
        text = text.trimmed();
    }
    return QFontMetrics(label.font()).horizontalAdvance(text);
}

// What a control's widget lags its model in while the form holds its widgets.
constexpr std::uint8_t kStaleText = 1;
constexpr std::uint8_t kStaleCheck = 2;
constexpr std::uint8_t kStaleEnabled = 4;
constexpr std::uint8_t kStaleRows = 8;

bool IsButton(ControlKind kind) {
    return kind == ControlKind::PushButton || kind == ControlKind::CheckBox ||
           kind == ControlKind::RadioButton;
}

}  // namespace

// Swallows the mouse press that moved the focus onto a control when that move's exchange
// refused a field: the click ends with the refusal, as it does on the platform. Each focus move
// out of an edit sets the gate anew, so it never outlives the move it is for.
class QtForm::PressGate final : public QObject {
public:
    void CloseFor(QWidget* widget) { m_closedFor = widget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_closedFor && watched == m_closedFor &&
            (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonDblClick)) {
            m_closedFor = nullptr;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_closedFor;
};

// Tab, Shift+Tab and the arrow keys on the form's controls go by the dialog manager's rules
// (DialogNavigation) instead of the toolkit's focus chain; a key the rules leave to the control
// (an arrow in an edit or the list) goes on to it.
class QtForm::DialogKeys final : public QObject {
public:
    explicit DialogKeys(QtForm& form) : m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            if (const auto key = NavigationKeyOf(*static_cast<QKeyEvent*>(event))) {
                return m_form.Navigate(static_cast<QWidget*>(watched), *key);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static std::optional<NavigationKey> NavigationKeyOf(const QKeyEvent& key) {
        const Qt::KeyboardModifiers modifiers =
            key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
        if (key.key() == Qt::Key_Backtab ||
            (key.key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier)) {
            return (modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier)) == Qt::NoModifier
                       ? std::optional(NavigationKey::BackTab)
                       : std::nullopt;
        }
        if (modifiers != Qt::NoModifier) {
            return std::nullopt;
        }
        switch (key.key()) {
            case Qt::Key_Tab:
                return NavigationKey::Tab;
            case Qt::Key_Left:
                return NavigationKey::Left;
            case Qt::Key_Right:
                return NavigationKey::Right;
            case Qt::Key_Up:
                return NavigationKey::Up;
            case Qt::Key_Down:
                return NavigationKey::Down;
            default:
                return std::nullopt;
        }
    }

    QtForm& m_form;
};

QtForm::QtForm(const DialogTemplate& dialogTemplate, QWidget& surface, FormOutputs outputs)
    : m_model(dialogTemplate),
      m_surface(&surface),
      m_outputs(std::move(outputs)),
      m_units(TemplateFont(dialogTemplate.fontName, dialogTemplate.fontPoints)),
      m_pressGate(std::make_unique<PressGate>()),
      m_dialogKeys(std::make_unique<DialogKeys>(*this)) {
    surface.setFont(TemplateFont(dialogTemplate.fontName, dialogTemplate.fontPoints));
    m_pixelSize = m_units.ToPixels(dialogTemplate.width, dialogTemplate.height);

    InstallFormAccessibility();
    // A group box holds the controls it frames, so that a reader knows which group a control
    // belongs to; it is made before the first of them.
    const std::vector<std::ptrdiff_t> frames = FramingGroupBoxes(dialogTemplate.controls);
    m_widgets.resize(m_model.ControlCount());
    m_origins.resize(m_model.ControlCount());
    m_stale.resize(m_model.ControlCount());
    const auto make = [&](auto& self, std::size_t i) -> void {
        if (m_widgets[i]) {
            return;
        }
        QWidget* parent = &surface;
        if (frames[i] >= 0) {
            const auto frame = static_cast<std::size_t>(frames[i]);
            self(self, frame);
            parent = m_widgets[frame];
            m_origins[i] = m_origins[frame] + parent->pos();
        }
        m_widgets[i] = CreateControlWidget(m_model.ControlAt(i), *parent, m_units, m_origins[i]);
    };
    for (std::size_t i = 0; i < m_model.ControlCount(); ++i) {
        make(make, i);
        Connect(i);
    }
    m_rowNeighbours = OverlappingRowNeighbours(dialogTemplate.controls);

    // Tab order is template order; group frames stay behind the controls they surround.
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        QWidget* widget = m_widgets[i];
        const ControlKind kind = m_model.ControlAt(i).kind;
        if (kind == ControlKind::GroupBox) {
            widget->lower();
        }
        if (widget->focusPolicy() != Qt::NoFocus) {
            widget->installEventFilter(m_dialogKeys.get());
            widget->installEventFilter(m_pressGate.get());
            if (previous) {
                QWidget::setTabOrder(previous, widget);
            }
            previous = widget;
        }
    }

    m_focusConnection =
        QObject::connect(qApp, &QApplication::focusChanged, &surface,
                         [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
    ShowTabStops();
    FocusFirstTabStop();
}

QtForm::~QtForm() {
    QObject::disconnect(m_focusConnection);
    for (QPointer<QWidget>& widget : m_widgets) {
        delete widget.data();
    }
}

std::size_t QtForm::Find(int id) const {
    const std::size_t index = m_model.IndexOf(id);
    return index == FormModel::npos || !m_widgets[index] ? FormModel::npos : index;
}

QWidget* QtForm::Widget(int id) const {
    const std::size_t index = Find(id);
    return index == FormModel::npos ? nullptr : m_widgets[index].data();
}

// What the user types or checks goes into the model as it happens, so that the model always
// holds what the widgets show.
void QtForm::Connect(std::size_t index) {
    const ControlTemplate& control = m_model.ControlAt(index);
    QWidget* widget = m_widgets[index];
    if (control.id <= 0) {
        return;
    }
    const int id = control.id;
    if (control.kind == ControlKind::Edit) {
        auto* edit = static_cast<QLineEdit*>(widget);
        m_model.SetText(id, FromQString(edit->text()));
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this, id](const QString& text) {
            m_model.SetText(id, FromQString(text));
        });
        return;
    }
    if (!IsButton(control.kind)) {
        return;
    }
    auto* button = static_cast<QAbstractButton*>(widget);
    if (FormModel::IsCheckable(control.kind)) {
        m_model.SetChecked(id, button->isChecked() ? 1 : 0);
        QObject::connect(button, &QAbstractButton::toggled, button,
                         [this, id](bool checked) { m_model.SetChecked(id, checked ? 1 : 0); });
    }
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, index] { OnClicked(index); });
}

void QtForm::ShowChecks(std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
        const ControlTemplate& control = m_model.ControlAt(i);
        if (FormModel::IsCheckable(control.kind) && m_widgets[i]) {
            static_cast<QAbstractButton*>(m_widgets[i].data())
                ->setChecked(m_model.Checked(control.id) != 0);
        }
    }
    ShowTabStops();
}

void QtForm::FocusFirstTabStop() {
    const std::size_t first = Navigation().FirstTabStop();
    if (first != FormModel::npos) {
        m_widgets[first]->setFocus(Qt::OtherFocusReason);
    }
}

// ---- Commands -------------------------------------------------------------------------------

void QtForm::Deliver(int id, int code) {
    if (m_pTarget) {
        m_pTarget->OnCmdMsg(id, code);
    }
    if (m_afterCommand) {
        m_afterCommand();
    }
}

bool QtForm::Click(int id) {
    const std::size_t index = Find(id);
    if (index == FormModel::npos || !IsButton(m_model.ControlAt(index).kind)) {
        return false;
    }
    ShowStale();
    auto* button = static_cast<QAbstractButton*>(m_widgets[index].data());
    if (!button->isEnabled()) {
        return false;
    }
    // An inactive window moves its focus without telling the application: the move is told
    // here, as the mouse's press would tell it once the window is active.
    QWidget* const window = button->window();
    const bool told = window->isActiveWindow();
    QWidget* const old = window->focusWidget();
    button->setFocus(Qt::MouseFocusReason);
    if (!told && old != nullptr && old != button) {
        OnFocusChanged(old, button);
    }
    // No press of the mouse is coming for the gate to keep out.
    m_pressGate->CloseFor(nullptr);
    if (window->focusWidget() != button) {
        return false;
    }
    button->click();
    return true;
}

void QtForm::OnClicked(std::size_t index) {
    // The toolkit has already flipped a check box; a radio button follows the model's group.
    if (m_model.ControlAt(index).kind == ControlKind::RadioButton) {
        m_model.AutoCheck(index);
        ShowChecks(m_model.GroupFirst(index), m_model.GroupLast(index));
    }
    Deliver(m_model.ControlAt(index).id, BN_CLICKED);
}

DialogNavigation QtForm::Navigation() const {
    return DialogNavigation(m_model, [this](std::size_t index) {
        const QWidget* widget = m_widgets[index];
        return widget && widget->isEnabled() && widget->isVisibleTo(m_surface);
    });
}

bool QtForm::Navigate(const QWidget* from, NavigationKey key) {
    const auto at = std::find(m_widgets.begin(), m_widgets.end(), from);
    if (at == m_widgets.end()) {
        return false;
    }
    const NavigationStep step =
        Navigation().Step(static_cast<std::size_t>(at - m_widgets.begin()), key);
    if (step.focus == FormModel::npos) {
        return false;
    }
    QWidget* target = m_widgets[step.focus];
    // The toolkit selects an edit's text when the focus comes by Tab, as the platform does.
    target->setFocus(key == NavigationKey::BackTab ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // A move that an edit's exchange refused has sent the focus back: no click then.
    if (step.click && QApplication::focusWidget() == target) {
        static_cast<QAbstractButton*>(target)->click();
    }
    return true;
}

// The toolkit's own focus chain (for a Tab from outside the form's controls, or a focused
// control that goes grey) keeps to the same tab stops.
void QtForm::ShowTabStops() {
    const DialogNavigation navigation = Navigation();
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        QWidget* widget = m_widgets[i];
        if (widget && TakesFocus(m_model.ControlAt(i).kind)) {
            widget->setFocusPolicy(navigation.IsTabStop(i) ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
}

bool QtForm::IsControl(const QWidget* widget) const {
    return std::any_of(m_widgets.begin(), m_widgets.end(), [widget](const QPointer<QWidget>& own) {
        return own && (own == widget || own->isAncestorOf(widget));
    });
}

// An edit that loses the focus to another control of its form notifies its owner; the menu
// bar, a message box or another window taking the focus does not, nor does a move made by an
// exchange.
void QtForm::OnFocusChanged(QWidget* old, QWidget* now) {
    if (m_exchangeDepth > 0 || !old || !now || !IsControl(now)) {
        return;
    }
    const auto it = std::find(m_widgets.begin(), m_widgets.end(), old);
    if (it == m_widgets.end()) {
        return;
    }
    const ControlTemplate& left =
        m_model.ControlAt(static_cast<std::size_t>(it - m_widgets.begin()));
    if (left.kind != ControlKind::Edit || left.id <= 0) {
        return;
    }
    m_focusSentBack = false;
    const QPointer<QWidget> target(now);
    Deliver(left.id, EN_KILLFOCUS);
    m_pressGate->CloseFor(m_focusSentBack ? target.data() : nullptr);
}

// ---- The form operations --------------------------------------------------------------------

void QtForm::ShowCaption(std::size_t index) {
    const ControlTemplate& control = m_model.ControlAt(index);
    ShowControlCaption(*m_widgets[index], control, m_units, ToQString(m_model.Text(control.id)),
                       m_origins[index]);
    for (const auto& [left, right] : m_rowNeighbours) {
        if (left == index || right == index) {
            KeepTextsApart(left, right);
        }
    }
}

// Two texts whose places overlap keep a blank between them: the right-aligned one moves right
// as far as needed, as a static too long for its place grows.
void QtForm::KeepTextsApart(std::size_t left, std::size_t right) {
    const ControlTemplate& second = m_model.ControlAt(right);
    ShowControlCaption(*m_widgets[right], second, m_units, ToQString(m_model.Text(second.id)),
                       m_origins[right]);
    const auto* first = static_cast<const QLabel*>(m_widgets[left].data());
    auto* label = static_cast<QLabel*>(m_widgets[right].data());
    if (!first || !label || first->text().trimmed().isEmpty() ||
        label->text().trimmed().isEmpty()) {
        return;
    }
    const int firstEnd = first->x() + first->contentsRect().left() + TextAdvance(*first, false);
    const int secondStart =
        label->x() + label->contentsRect().right() + 1 - TextAdvance(*label, true);
    const int missing =
        QFontMetrics(label->font()).horizontalAdvance(u' ') - (secondStart - firstEnd);
    if (missing > 0) {
        label->setGeometry(label->geometry().adjusted(0, 0, missing, 0));
    }
}

void QtForm::SetDlgItemText(int id, std::string_view text) {
    const std::size_t index = Find(id);
    if (index == FormModel::npos) {
        return;
    }
    m_model.SetText(id, text);
    if (m_holdDepth > 0) {
        MarkStale(index, kStaleText);
        return;
    }
    ShowText(index);
}

void QtForm::ShowText(std::size_t index) {
    ShowCaption(index);
    const ControlTemplate& control = m_model.ControlAt(index);
    if (control.kind == ControlKind::Edit) {
        // An edit holds what its widget took of the text.
        m_model.SetText(
            control.id,
            FromQString(static_cast<const QLineEdit*>(m_widgets[index].data())->text()));
    }
}

std::string QtForm::GetDlgItemText(int id) const {
    return Find(id) == FormModel::npos ? std::string() : m_model.Text(id);
}

int QtForm::IsDlgButtonChecked(int id) const {
    return Find(id) == FormModel::npos ? 0 : m_model.Checked(id);
}

void QtForm::CheckDlgButton(int id, int state) {
    const std::size_t index = Find(id);
    if (index != FormModel::npos && m_model.SetChecked(id, state)) {
        if (m_holdDepth > 0) {
            MarkStale(index, kStaleCheck);
            return;
        }
        ShowChecks(index, index + 1);
    }
}

void QtForm::EnableWindow(int id, bool enable) {
    const std::size_t index = Find(id);
    if (index != FormModel::npos) {
        m_model.SetEnabled(id, enable);
        if (m_holdDepth > 0) {
            MarkStale(index, kStaleEnabled);
            return;
        }
        m_widgets[index]->setEnabled(enable);
        ShowTabStops();
    }
}

void QtForm::ResetContent(int id) {
    const std::size_t index = Find(id);
    if (index != FormModel::npos && m_model.ClearRows(id)) {
        if (m_holdDepth > 0) {
            MarkStale(index, kStaleRows);
            return;
        }
        static_cast<QListWidget*>(m_widgets[index].data())->clear();
    }
}

void QtForm::AddString(int id, std::string_view row) {
    const std::size_t index = Find(id);
    if (index == FormModel::npos) {
        return;
    }
    if (const std::optional<std::size_t> at = m_model.AddRow(id, row)) {
        if (m_holdDepth > 0) {
            MarkStale(index, kStaleRows);
            return;
        }
        static_cast<QListWidget*>(m_widgets[index].data())
            ->insertItem(static_cast<int>(*at), ToQString(row));
    }
}

void QtForm::InsertString(int id, int index, std::string_view row) {
    const std::size_t control = Find(id);
    if (control == FormModel::npos) {
        return;
    }
    if (const std::optional<std::size_t> at = m_model.InsertRow(id, index, row)) {
        if (m_holdDepth > 0) {
            MarkStale(control, kStaleRows);
            return;
        }
        static_cast<QListWidget*>(m_widgets[control].data())
            ->insertItem(static_cast<int>(*at), ToQString(row));
    }
}

void QtForm::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    if (m_outputs.messageBoxes && m_surface) {
        ShowStale();
        m_outputs.messageBoxes->Show(m_surface->window(), ToQString(caption), ToQString(text),
                                     icon);
        // Not every window system hands the activation back to the owner of a closed box.
        m_surface->window()->activateWindow();
    }
}

void QtForm::PlaySound(std::string_view fileName) {
    if (m_outputs.playSound) {
        m_outputs.playSound(ToQString(fileName));
    }
}

void QtForm::GotoDlgCtrl(int id) {
    const std::size_t index = Find(id);
    if (index == FormModel::npos) {
        return;
    }
    ShowStale();
    m_focusSentBack = true;
    m_widgets[index]->setFocus(Qt::OtherFocusReason);
    if (m_model.ControlAt(index).kind == ControlKind::Edit) {
        static_cast<QLineEdit*>(m_widgets[index].data())->selectAll();
    }
}

int QtForm::RunModal(CDialog& dialog) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(dialog.TemplateId());
    if (!dialogTemplate || !m_surface) {
        return IDCANCEL;
    }
    ShowStale();
    const int result = [&] {
        ModalDialog window(*dialogTemplate, m_surface->window(), m_outputs, dialog);
        if (std::function<void(QtForm&)> act = std::exchange(m_nextDialog, {})) {
            // Within the dialog's loop, once it shows; never if the dialog ends before.
            QTimer::singleShot(0, &window, [&window, act = std::move(act)] { act(window.Form()); });
        }
        return window.Run();
    }();
    if (m_surface) {
        m_surface->window()->activateWindow();
    }
    return result;
}

// ---- Many commands shown as one -------------------------------------------------------------

void QtForm::ReleaseWidgets() {
    if (m_holdDepth > 0 && --m_holdDepth == 0) {
        ShowStale();
    }
}

void QtForm::ShowStale() {
    bool any = false;
    for (std::size_t i = 0; i < m_stale.size(); ++i) {
        const std::uint8_t what = std::exchange(m_stale[i], 0);
        if (what == 0 || !m_widgets[i]) {
            continue;
        }
        any = true;
        const ControlTemplate& control = m_model.ControlAt(i);
        if ((what & kStaleText) != 0) {
            ShowText(i);
        }
        if ((what & kStaleCheck) != 0) {
            static_cast<QAbstractButton*>(m_widgets[i].data())
                ->setChecked(m_model.Checked(control.id) != 0);
        }
        if ((what & kStaleEnabled) != 0) {
            m_widgets[i]->setEnabled(m_model.IsEnabledAt(i));
        }
        if ((what & kStaleRows) != 0) {
            auto* list = static_cast<QListWidget*>(m_widgets[i].data());
            list->clear();
            for (const std::string& row : m_model.Rows(control.id)) {
                list->addItem(ToQString(row));
            }
        }
    }
    if (any) {
        ShowTabStops();
    }
}
