/*
 * Supplies the toolkit with accessible interfaces for radio buttons, text widgets and marked
 * windows, and sends readers the events that go with a change. What a widget is to a reader is
 * kept in dynamic properties on the widget itself: the free functions write them, and the factory
 * and the interfaces it makes read them back. The toolkit keeps an interface once it has made it,
 * so the factory has to be installed, and a widget marked, before the first query. A mark that may
 * come later has to discard the interface already made.
 */
#include "shell/qt/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Where a widget keeps the text and the role its accessible interface reads.
constexpr char kTextProperty[] = "tarvexAccessibleText";
// Doubles as the mark of a text widget: an unset property reads as an invalid QVariant, so even a
// kind stored as 0 counts as set.
constexpr char kKindProperty[] = "tarvexAccessibleKind";
constexpr char kWindowProperty[] = "tarvexAccessibleWindow";

// The toolkit calls a button that is not exclusive by itself a check box; the form keeps the
// radio groups, so the widget is a radio button whatever that flag says.
class RadioButtonAccessible final : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(QRadioButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    // Its own caption, before the toolkit's fallback to the title of the group box around it.
    QString text(QAccessible::Text t) const override {
        // A name set explicitly on the widget wins over the caption.
        if (t == QAccessible::Name && Button()->accessibleName().isEmpty()) {
            QString caption = Button()->text();
            // The ampersand only marks the mnemonic, so "&Killing" is read as "Killing".
            return caption.remove(u'&');
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Button()->isEnabled()) {
            // Each prepend goes to the front, so press ends up first and toggle second, ahead of
            // the inherited actions.
            names.prepend(QAccessibleActionInterface::toggleAction());
            names.prepend(QAccessibleActionInterface::pressAction());
        }
        return names;
    }
    void doAction(const QString& action) override {
        if (Button()->isEnabled() && (action == QAccessibleActionInterface::pressAction() ||
                                      action == QAccessibleActionInterface::toggleAction())) {
            // Goes through the button's own click, so the form gets the same signals as from a
            // mouse click.
            Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // The unchecked cast holds because the constructor accepts nothing but a QRadioButton.
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A text that a reader can read whole, by character, word or line; nothing in it is selectable.
class TextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TextAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            // The text interface is a second base with its own address inside the object; without
            // the cast, the void pointer would point at the wrong base.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return Text();
        }
        return QAccessibleWidget::text(t);
    }

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // A negative end means the end of the text. The start is clamped first because it is the lower
    // bound for the end: in 10 characters, (3, -1) gives the last seven, and (8, 4) becomes (8,
    // 8), an empty string.
    QString text(int startOffset, int endOffset) const override {
        const QString all = Text();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = endOffset < 0
                        ? static_cast<int>(all.size())
                        : std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Text().size()); }
    // Measures the text as a single line starting at the widget's top left corner, in screen
    // coordinates; an offset at or past the end gives an empty rectangle.
    QRect characterRect(int offset) const override {
        const QString all = Text();
        if (offset < 0 || offset >= all.size()) {
            return {};
        }
        const QFontMetrics metrics(widget()->font());
        const QPoint origin = widget()->mapToGlobal(QPoint(0, 0));
        return QRect(origin.x() + metrics.horizontalAdvance(all.left(offset)), origin.y(),
                     metrics.horizontalAdvance(all.at(offset)), metrics.height());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // Read from the property at every call, so an interface the toolkit has kept still gives the
    // latest text.
    QString Text() const { return widget()->property(kTextProperty).toString(); }
};

class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return widget()->windowTitle();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessible::Role TextRole(AccessibleText kind) {
    switch (kind) {
        case AccessibleText::Status:
            return QAccessible::StatusBar;
        case AccessibleText::Notification:
            return QAccessible::Notification;
        case AccessibleText::Plain:
            break;
    }
    // Plain ends here, and so would a stored number that matches no enumerator.
    return QAccessible::StaticText;
}

// Returning null leaves the object to the toolkit's other factories. The window mark is tested
// before the text kind, so a top-level widget carrying both is a window.
QAccessibleInterface* FormAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (widget->isWindow() && widget->property(kWindowProperty).toBool()) {
        return new WindowAccessible(widget);
    }
    const QVariant kind = widget->property(kKindProperty);
    if (kind.isValid()) {
        return new TextAccessible(widget, TextRole(static_cast<AccessibleText>(kind.toInt())));
    }
    if (className == QLatin1String("QRadioButton")) {
        return new RadioButtonAccessible(static_cast<QRadioButton*>(widget));
    }
    return nullptr;
}

}  // namespace

void InstallFormAccessibility() {
    // A static local is initialised once, so repeated calls leave a single factory installed.
    static const bool installed = [] {
        QAccessible::installFactory(FormAccessibleFactory);
        return true;
    }();
    (void)installed;
}

void SetAccessibleText(QWidget& widget, AccessibleText kind, const QString& text) {
    // Both values are taken before the writes below, which would make the old text equal the new
    // and the first call look like a later one.
    const QString before = widget.property(kTextProperty).toString();
    const bool first = !widget.property(kKindProperty).isValid();
    widget.setProperty(kTextProperty, text);
    widget.setProperty(kKindProperty, static_cast<int>(kind));
    // A status line or a notice tells again what a new roll made, even when it says the same.
    if (first || (before == text && kind == AccessibleText::Plain)) {
        return;
    }
    QAccessibleTextUpdateEvent textEvent(&widget, 0, before, text);
    QAccessible::updateAccessibility(&textEvent);
    // The text serves as the name only while no explicit name is set, the same test TextAccessible
    // makes.
    if (widget.accessibleName().isEmpty()) {
        QAccessibleEvent nameEvent(&widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameEvent);
    }
}

QWidget* MakeNotice(QWidget& parent, const QString& objectName) {
    auto* notice = new QWidget;
    // Told what it is before the toolkit makes its accessible interface.
    SetAccessibleText(*notice, AccessibleText::Notification, QString());
    // From here the parent owns the notice and deletes it.
    notice->setParent(&parent);
    notice->setObjectName(objectName);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setGeometry(0, 0, 1, 1);
    notice->hide();
    return notice;
}

void Notify(QWidget& notice, const QString& text) {
    // Showing a widget that is already visible does nothing, so it is hidden first; the text is
    // replaced in between, ready when the notice shows.
    notice.hide();
    SetAccessibleText(notice, AccessibleText::Notification, text);
    notice.show();
}

void ExposeAsWindow(QWidget& window) {
    InstallFormAccessibility();
    // Set before the query below, which makes an interface when there is none: the factory then
    // sees the mark and returns one with the window role, which is kept.
    window.setProperty(kWindowProperty, true);
    // An interface made before the mark (a title set while a reader listened) is made anew.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&window);
        made != nullptr && made->role() != QAccessible::Window) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void TellCurrentItem(QAbstractItemView& view) {
    const QModelIndex current = view.currentIndex();
    if (!QAccessible::isActive() || !view.hasFocus() || !current.isValid()) {
        return;
    }
    QAccessibleInterface* items = QAccessible::queryAccessibleInterface(&view);
    // A view without a table interface, or without a cell at that place, sends nothing.
    QAccessibleInterface* item =
        items != nullptr && items->tableInterface() != nullptr
            ? items->tableInterface()->cellAt(current.row(), current.column())
            : nullptr;
    if (item == nullptr) {
        return;
    }
    QAccessibleEvent focus(&view, QAccessible::Focus);
    // An item is no object of its own, so the event goes out on the view and the child index says
    // which item has the focus.
    focus.setChild(items->indexOfChild(item));
    QAccessible::updateAccessibility(&focus);
}
