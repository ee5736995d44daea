// Answers the program's message dialog in a test and records every call it saw.
// Queued answers are used in order; once they run out, a call gets the close result
// of its button set, as if the user had closed the dialog.
#pragma once

#include "UnitMyDialog.h"

#include <QList>
#include <QQueue>

class DialogScript
{
  public:
    DialogScript();
    ~DialogScript();
    DialogScript& Answer(int result);
    QList<TMyDialogCall> Calls;
    int Pending() const { return m_answers.size(); }

  private:
    QQueue<int> m_answers;
};
