/*
 * Shows the program's text-input and date-picking dialogs. Each first asks its test hook, and when
 * a hook is set, returns the hook's answer without showing any window. The Set functions install
 * or replace those hooks.
 */
#include "InputDialogs.h"
#include "TestHook.h"
#include "WindowTitle.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The distinct tag types make these two separate TestHook instantiations, so the two answerers
// never share a slot.
constexpr auto InputAnswerer = TestHook<TInputBoxAnswerer, struct InputBoxTag>;
constexpr auto CalendarAnswerer = TestHook<TCalendarDialogAnswerer, struct CalendarDialogTag>;
} // namespace

QString InputBox(const QString& caption, const QString& prompt, const QString& def, QWidget* parent)
{
    if (InputAnswerer())
        return InputAnswerer()(caption, prompt, def);
    bool ok = false;
    const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, def, &ok);
    // Cancel returns the default text, so a caller cannot tell cancelling from accepting the
    // default unchanged.
    return ok ? text : def;
}

void SetInputBoxAnswerer(TInputBoxAnswerer answerer)
{
    InputAnswerer() = std::move(answerer);
}

bool ExecuteCalendarDialog(const QString& title, const QString& cancelCaption, QDate& date, QWidget* parent)
{
    if (CalendarAnswerer()) {
        const QDate chosen = CalendarAnswerer()(title, cancelCaption);
        // An invalid date from the answerer stands for Cancel and leaves date untouched.
        if (!chosen.isValid())
            return false;
        date = chosen;
        return true;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setFirstDayOfWeek(Qt::Monday);
    // An invalid incoming date opens the calendar on today.
    calendar->setSelectedDate(date.isValid() ? date : QDate::currentDate());
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(cancelCaption);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Activating a day (double-click or Enter) accepts at once, like OK.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    KeepTitleWhole(&dialog);
    // On Cancel, date keeps the value it came in with.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = calendar->selectedDate();
    return true;
}

void SetCalendarDialogAnswerer(TCalendarDialogAnswerer answerer)
{
    CalendarAnswerer() = std::move(answerer);
}
