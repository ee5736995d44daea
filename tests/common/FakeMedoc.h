// An in-process M.E.Doc for the tests: registered as "Medoc.ZApplication" (any case), it
// answers only while "running"; starting a program through the process layer is recorded
// and, unless told otherwise, brings it up after a given number of failed probes. The
// pauses between probes are recorded instead of slept.
#pragma once

#include "Automation.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

struct TFakeMedocStart {
    QString Program;
    QStringList Arguments;
};

struct TFakeMedocState {
    // While false, creating the automation object fails as with no M.E.Doc started.
    bool Running = false;
    // What starting a program gives (false: the start file could not be started).
    bool StartSucceeds = true;
    // After a successful start, how many creations still fail before M.E.Doc answers;
    // -1: it never answers.
    int ProbesBeforeAnswer = 0;
    QVector<TFakeMedocStart> Starts; // every start asked for, in order
    QVector<int> Pauses;             // every pause asked for, in milliseconds
    int Creations = 0;               // automation objects handed out
    int FailedCreations = 0;
    // Firms that "selectfirm" opens, as code + "|" + branch; any other pair gives false.
    QSet<QString> Firms;
    // Every call and property read on the application object, in order, as
    // "Call name arg1|arg2" or "Get name arg1|arg2".
    QStringList Log;
    // Members of the object model the fake does not know itself: given the lower-case
    // name, the arguments and whether it is a call (else a property read). Unset, an
    // unknown member raises an automation error.
    std::function<TOleVariant(const QString& name, const TOleArgs& args, bool call)> OnOther;

    static QString FirmKey(const QString& code, const QString& branch)
    {
        return code + QLatin1Char('|') + branch;
    }

    // Internal: a start not yet answering, counting the failed probes left.
    int ProbesLeft = 0;
    bool Starting = false;
};

// Registers the fake and the process layer's start and pause hooks while it lives.
class FakeMedoc
{
  public:
    FakeMedoc();
    ~FakeMedoc();
    FakeMedoc(const FakeMedoc&) = delete;
    FakeMedoc& operator=(const FakeMedoc&) = delete;
    std::shared_ptr<TFakeMedocState> State;
};
