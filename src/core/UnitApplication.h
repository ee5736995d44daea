// The application object: the program's general error handler. An error of our own
// kinds that escapes an event handler is shown in the program's message dialog and the
// program goes on with the next event.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class QTranslator;

// The program speaks Ukrainian whatever the machine's locale: Qt's own Ukrainian texts
// (standard buttons, file and input dialogs) are installed on the application, and
// Ukrainian becomes the widgets' default locale, so calendars name their months and days
// in Ukrainian. Stored and printed values do not depend on it: dates and numbers are
// written in the program's fixed forms. Returns the installed translator (owned by the
// application), or nullptr when Qt's Ukrainian translation is not on this machine.
QTranslator* LoadProgramLanguage();

class TApplication : public QApplication
{
    Q_OBJECT
  public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event delivery; an exception that leaves it is shown (ShowApplicationError)
// and the delivery counts as not handled. Every event of the program passes here.
bool NotifyGuarded(const std::function<bool()>& deliver);

// The text shown for an escaped exception: our own kinds give their message, any other
// standard exception a plain sentence (its what() text goes to standard error).
QString ApplicationErrorText(const std::exception& error);

// Shows the error text in the message dialog (caption "Помилка", error type, OK).
void ShowApplicationError(const QString& text);
