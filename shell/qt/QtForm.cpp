#include "shell/qt/QtForm.h"

#include "resources/Templates.h"
#include "sheet/Dialog.h"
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

#include <algorithm>
#include <cctype>
#include <span>
#include <utility>

namespace {

// The sorted list's order: alphabetical, ignoring case.
bool RowLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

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

// The ink's room of a label's text, trailing blanks left out (a right-aligned text keeps its
// place at the right edge whatever blanks lead it).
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

// The arrow keys inside a group of automatic radio buttons: Down and Right go to the next button
// of the template's group, Up and Left to the one before, round the ends; the focus moves with
// them and the button they land on is clicked, as the platform's dialogs do.
class QtForm::GroupArrows final : public QObject {
public:
    explicit GroupArrows(QtForm& form) : m_form(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain =
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            const bool forward = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
            const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
            if (plain && (forward || back) &&
                m_form.MoveInGroup(static_cast<QWidget*>(watched), forward)) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtForm& m_form;
};

QtForm::QtForm(const DialogTemplate& dialogTemplate, QWidget& surface, FormOutputs outputs)
    : m_template(dialogTemplate),
      m_surface(&surface),
      m_outputs(std::move(outputs)),
      m_units(TemplateFont(dialogTemplate.fontName, dialogTemplate.fontPoints)),
      m_pressGate(std::make_unique<PressGate>()),
      m_groupArrows(std::make_unique<GroupArrows>(*this)) {
    surface.setFont(TemplateFont(dialogTemplate.fontName, dialogTemplate.fontPoints));
    m_pixelSize = m_units.ToPixels(dialogTemplate.width, dialogTemplate.height);

    InstallFormAccessibility();
    const std::vector<std::ptrdiff_t> frames = FramingGroupBoxes(dialogTemplate.controls);
    std::size_t groupStart = 0;
    m_controls.reserve(dialogTemplate.controls.size());
    for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        if (control.styles & style::Group) {
            groupStart = i;
        }
        m_controls.push_back(
            Control{&control, nullptr, std::string(control.caption), {}, groupStart, {}});
    }
    // A group box holds the controls it frames, so that a reader knows which group a control
    // belongs to; it is made before the first of them.
    const auto make = [&](auto& self, std::size_t i) -> void {
        Control& control = m_controls[i];
        if (control.widget) {
            return;
        }
        QWidget* parent = &surface;
        if (frames[i] >= 0) {
            const auto frame = static_cast<std::size_t>(frames[i]);
            self(self, frame);
            parent = m_controls[frame].widget;
            control.origin = m_controls[frame].origin + parent->pos();
        }
        control.widget = CreateControlWidget(*control.tmpl, *parent, m_units, control.origin);
    };
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        make(make, i);
        Connect(i);
    }
    m_rowNeighbours = OverlappingRowNeighbours(dialogTemplate.controls);

    // Tab order is template order; group frames stay behind the controls they surround.
    QWidget* previous = nullptr;
    for (const Control& control : m_controls) {
        if (control.tmpl->kind == ControlKind::GroupBox) {
            control.widget->lower();
        }
        if (control.tmpl->kind == ControlKind::RadioButton) {
            control.widget->installEventFilter(m_groupArrows.get());
        }
        if (control.widget->focusPolicy() != Qt::NoFocus) {
            control.widget->installEventFilter(m_pressGate.get());
            if (previous) {
                QWidget::setTabOrder(previous, control.widget);
            }
            previous = control.widget;
        }
    }

    m_focusConnection =
        QObject::connect(qApp, &QApplication::focusChanged, &surface,
                         [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
    FocusFirstTabStop();
}

QtForm::~QtForm() {
    QObject::disconnect(m_focusConnection);
    for (Control& control : m_controls) {
        delete control.widget.data();
    }
}

QtForm::Control* QtForm::Find(int id) {
    if (id <= 0) {
        return nullptr;
    }
    const auto it = std::find_if(m_controls.begin(), m_controls.end(),
                                 [id](const Control& control) { return control.tmpl->id == id; });
    return it == m_controls.end() || !it->widget ? nullptr : &*it;
}

const QtForm::Control* QtForm::Find(int id) const {
    return const_cast<QtForm*>(this)->Find(id);
}

QWidget* QtForm::Widget(int id) const {
    const Control* control = Find(id);
    return control ? control->widget.data() : nullptr;
}

void QtForm::Connect(std::size_t index) {
    Control& control = m_controls[index];
    if (control.tmpl->id <= 0 || !IsButton(control.tmpl->kind)) {
        return;
    }
    auto* button = static_cast<QAbstractButton*>(control.widget.data());
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, index] { OnClicked(index); });
}

void QtForm::FocusFirstTabStop() {
    const auto it = std::find_if(m_controls.begin(), m_controls.end(), [](const Control& control) {
        return control.widget && control.widget->focusPolicy() == Qt::StrongFocus &&
               control.widget->isEnabled();
    });
    if (it != m_controls.end()) {
        it->widget->setFocus(Qt::OtherFocusReason);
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

void QtForm::OnClicked(std::size_t index) {
    const Control& clicked = m_controls[index];
    // The toolkit has already flipped a check box; a radio button checks itself and clears the
    // rest of its own group only, and stays checked when clicked again.
    if (clicked.tmpl->kind == ControlKind::RadioButton) {
        for (std::size_t i = clicked.groupStart;
             i < m_controls.size() && m_controls[i].groupStart == clicked.groupStart; ++i) {
            if (m_controls[i].tmpl->kind == ControlKind::RadioButton && m_controls[i].widget) {
                static_cast<QAbstractButton*>(m_controls[i].widget.data())->setChecked(i == index);
            }
        }
    }
    Deliver(clicked.tmpl->id, BN_CLICKED);
}

bool QtForm::MoveInGroup(const QWidget* from, bool forward) {
    const auto at = std::find_if(m_controls.begin(), m_controls.end(),
                                 [from](const Control& control) { return control.widget == from; });
    if (at == m_controls.end()) {
        return false;
    }
    // The group's radio buttons that can take the focus, in template order.
    std::vector<std::size_t> buttons;
    for (std::size_t i = at->groupStart;
         i < m_controls.size() && m_controls[i].groupStart == at->groupStart; ++i) {
        const QWidget* widget = m_controls[i].widget;
        if (m_controls[i].tmpl->kind == ControlKind::RadioButton && widget && widget->isEnabled() &&
            widget->isVisibleTo(m_surface)) {
            buttons.push_back(i);
        }
    }
    const auto here = std::find(buttons.begin(), buttons.end(),
                                static_cast<std::size_t>(at - m_controls.begin()));
    if (here == buttons.end()) {
        return false;
    }
    const std::size_t position = static_cast<std::size_t>(here - buttons.begin());
    const std::size_t next =
        buttons[(position + (forward ? 1 : buttons.size() - 1)) % buttons.size()];
    auto* button = static_cast<QAbstractButton*>(m_controls[next].widget.data());
    button->setFocus(Qt::TabFocusReason);
    // A button that is checked already sends nothing.
    if (!button->isChecked()) {
        button->click();
    }
    return true;
}

bool QtForm::IsControl(const QWidget* widget) const {
    return std::any_of(m_controls.begin(), m_controls.end(), [widget](const Control& control) {
        return control.widget && (control.widget == widget || control.widget->isAncestorOf(widget));
    });
}

// An edit that loses the focus to another control of its form notifies its owner; the menu
// bar, a message box or another window taking the focus does not, nor does a move made by an
// exchange.
void QtForm::OnFocusChanged(QWidget* old, QWidget* now) {
    if (m_exchangeDepth > 0 || !old || !now || !IsControl(now)) {
        return;
    }
    const auto it =
        std::find_if(m_controls.begin(), m_controls.end(), [old](const Control& control) {
            return control.widget == old && control.tmpl->kind == ControlKind::Edit &&
                   control.tmpl->id > 0;
        });
    if (it == m_controls.end()) {
        return;
    }
    m_focusSentBack = false;
    const QPointer<QWidget> target(now);
    Deliver(it->tmpl->id, EN_KILLFOCUS);
    m_pressGate->CloseFor(m_focusSentBack ? target.data() : nullptr);
}

// ---- The form operations --------------------------------------------------------------------

void QtForm::ShowCaption(Control& control) {
    ShowControlCaption(*control.widget, *control.tmpl, m_units, ToQString(control.text),
                       control.origin);
    for (const auto& [left, right] : m_rowNeighbours) {
        if (&m_controls[left] == &control || &m_controls[right] == &control) {
            KeepTextsApart(left, right);
        }
    }
}

// Two texts whose places overlap keep a blank between them: the right-aligned one moves right
// as far as needed, as a static too long for its place grows.
void QtForm::KeepTextsApart(std::size_t left, std::size_t right) {
    Control& second = m_controls[right];
    ShowControlCaption(*second.widget, *second.tmpl, m_units, ToQString(second.text),
                       second.origin);
    const auto* first = static_cast<const QLabel*>(m_controls[left].widget.data());
    auto* label = static_cast<QLabel*>(second.widget.data());
    if (first->text().trimmed().isEmpty() || label->text().trimmed().isEmpty()) {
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
    Control* control = Find(id);
    if (!control) {
        return;
    }
    control->text.assign(text);
    ShowCaption(*control);
}

std::string QtForm::GetDlgItemText(int id) const {
    const Control* control = Find(id);
    if (!control) {
        return {};
    }
    if (control->tmpl->kind == ControlKind::Edit) {
        return FromQString(static_cast<const QLineEdit*>(control->widget.data())->text());
    }
    return control->text;
}

int QtForm::IsDlgButtonChecked(int id) const {
    const Control* control = Find(id);
    if (!control || (control->tmpl->kind != ControlKind::CheckBox &&
                     control->tmpl->kind != ControlKind::RadioButton)) {
        return 0;
    }
    return static_cast<const QAbstractButton*>(control->widget.data())->isChecked() ? 1 : 0;
}

void QtForm::CheckDlgButton(int id, int state) {
    Control* control = Find(id);
    if (control && (control->tmpl->kind == ControlKind::CheckBox ||
                    control->tmpl->kind == ControlKind::RadioButton)) {
        static_cast<QAbstractButton*>(control->widget.data())->setChecked(state != 0);
    }
}

void QtForm::EnableWindow(int id, bool enable) {
    if (Control* control = Find(id)) {
        control->widget->setEnabled(enable);
    }
}

void QtForm::ResetContent(int id) {
    Control* control = Find(id);
    if (!control || control->tmpl->kind != ControlKind::ListBox) {
        return;
    }
    control->rows.clear();
    static_cast<QListWidget*>(control->widget.data())->clear();
}

void QtForm::AddString(int id, std::string_view row) {
    Control* control = Find(id);
    if (!control || control->tmpl->kind != ControlKind::ListBox) {
        return;
    }
    auto& rows = control->rows;
    auto at = rows.end();
    if (control->tmpl->styles & style::Sorted) {
        at = std::upper_bound(rows.begin(), rows.end(), row,
                              [](std::string_view value, const std::string& element) {
                                  return RowLess(value, element);
                              });
    }
    const int index = static_cast<int>(at - rows.begin());
    rows.emplace(at, row);
    static_cast<QListWidget*>(control->widget.data())->insertItem(index, ToQString(row));
}

void QtForm::InsertString(int id, int index, std::string_view row) {
    Control* control = Find(id);
    if (!control || control->tmpl->kind != ControlKind::ListBox) {
        return;
    }
    auto& rows = control->rows;
    if (index > static_cast<int>(rows.size())) {
        return;
    }
    const int at = index < 0 ? static_cast<int>(rows.size()) : index;
    rows.emplace(rows.begin() + at, row);
    static_cast<QListWidget*>(control->widget.data())->insertItem(at, ToQString(row));
}

void QtForm::MessageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    if (m_outputs.messageBoxes && m_surface) {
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
    Control* control = Find(id);
    if (!control) {
        return;
    }
    m_focusSentBack = true;
    control->widget->setFocus(Qt::OtherFocusReason);
    if (control->tmpl->kind == ControlKind::Edit) {
        static_cast<QLineEdit*>(control->widget.data())->selectAll();
    }
}

int QtForm::RunModal(CDialog& dialog) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(dialog.TemplateId());
    if (!dialogTemplate || !m_surface) {
        return IDCANCEL;
    }
    const int result = [&] {
        ModalDialog window(*dialogTemplate, m_surface->window(), m_outputs, dialog);
        return window.Run();
    }();
    if (m_surface) {
        m_surface->window()->activateWindow();
    }
    return result;
}
