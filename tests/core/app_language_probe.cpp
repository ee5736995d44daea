// A small program that sets up its language the way the executable does and prints what
// a person would read: Qt's standard buttons and calendar names, and the program's own
// date and number forms, which must not follow the language.
#include "UnitApplication.h"
#include "UnitFunction.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPushButton>

#include <cstdio>

namespace
{
void Print(const char* key, const QString& value)
{
    std::fputs((QString::fromLatin1(key) + QLatin1Char('|') + value + QLatin1Char('\n')).toUtf8().constData(),
               stdout);
}
} // namespace

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    Print("loaded", LoadProgramLanguage() ? QStringLiteral("yes") : QStringLiteral("no"));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                         QDialogButtonBox::Open);
    Print("cancel", box.button(QDialogButtonBox::Cancel)->text());
    Print("save", box.button(QDialogButtonBox::Save)->text());
    Print("open", box.button(QDialogButtonBox::Open)->text());

    QInputDialog input;
    input.show(); // the dialog makes its buttons when first shown
    for (QPushButton* b : input.findChildren<QPushButton*>())
        Print("input", b->text());
    input.hide();

    QCalendarWidget calendar;
    Print("month", calendar.locale().standaloneMonthName(3));
    Print("day", calendar.locale().dayName(1, QLocale::ShortFormat));

    Print("date", DateToText(QDate(2024, 3, 5)));
    Print("iso", DateToIso(QDate(2024, 3, 5)));
    Print("number", QString::number(TextToFloat(QStringLiteral("7,5"))));
    std::fflush(stdout);
    return 0;
}
