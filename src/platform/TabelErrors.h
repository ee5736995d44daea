// Exception types of the program. Units without windows raise them; the application
// object catches them in its event dispatch and shows their text in the message dialog.
#pragma once

#include <QString>
#include <stdexcept>

class ETabelError : public std::runtime_error
{
  public:
    explicit ETabelError(const QString& message) : std::runtime_error(message.toStdString()), Message(message)
    {
    }
    QString Message;
};

// A statement or query on a database failed.
class EDatabaseError : public ETabelError
{
    using ETabelError::ETabelError;
};
// A text could not be read as a number or a date.
class EConvertError : public ETabelError
{
    using ETabelError::ETabelError;
};
// An office or M.E.Doc automation call failed.
class EAutomationError : public ETabelError
{
    using ETabelError::ETabelError;
};
// A file could not be read, written, copied or opened.
class EFileError : public ETabelError
{
    using ETabelError::ETabelError;
};
// The user stopped the work in hand by answering a question with "Скасувати": the one
// that started it stops and says nothing more.
class ECancelledByUser : public ETabelError
{
    using ETabelError::ETabelError;
};
