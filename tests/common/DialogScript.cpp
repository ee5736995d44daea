/*
 * Installs a dialog answerer for the script's lifetime that records each call and returns queued
 * answers first, then the close result of the call's buttons.
 */
#include "DialogScript.h"

DialogScript::DialogScript()
{
    SetMyDialogAnswerer([this](const TMyDialogCall& call) {
        Calls << call;
        return m_answers.isEmpty() ? MyDialogCloseResult(call.Buttons, MyDlgResult) : m_answers.dequeue();
    });
}

DialogScript::~DialogScript()
{
    SetMyDialogAnswerer(nullptr);
}

DialogScript& DialogScript::Answer(int result)
{
    m_answers.enqueue(result);
    return *this;
}
