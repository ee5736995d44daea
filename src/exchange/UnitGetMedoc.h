// The ESV reports of the firm read out of M.E.Doc through its automation object
// "Medoc.ZApplication": M.E.Doc started with the firm's login when it does not answer,
// the person rows of a period's reports copied into EsvRows, and one person's accruals of
// the last fourteen months into EsvAccrualLines.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "unitsetting.h"

// One M.E.Doc report document of a period.
struct TTablDocs {
    QDateTime PerDate; // the report period
    QDateTime ModDate; // the document's last modification
    QString DocCode;   // M.E.Doc's code of the document
};
using TaTablDocs = QVector<TTablDocs>;

// During ReadEsvFromMedoc: the latest version of each period's report.
extern TaTablDocs LatestEsvDocs;

// The whole reading for the main window: nothing without a firm in cb1; M.E.Doc made to
// answer (or the user told to check the connection settings); then the rows of the
// period's reports read into EsvRows under the wait window, which closes however the
// reading ends. Errors of M.E.Doc pass on to the caller.
void LoadFromMedoc(const QDateTime& periodDate);

// Makes sure M.E.Doc's automation object answers, starting M.E.Doc's start file with the
// firm's login when it does not, and waiting a bounded time for it; sets EsvUnavailable
// to the opposite of the result.
bool StartMedoc();

// Replaces EsvRows with the person rows of the period's reports: the accrual forms from
// three months before to two months after the period, then the employment forms from
// three years before. Nothing changes when M.E.Doc does not open the firm.
void ImportEsvFromMedoc(const QDateTime& periodDate);

// Replaces EsvAccrualLines with the accrual rows of the person of tax number `taxNumber`
// in the latest version of each report of the fourteen months up to the period. The
// lines are emptied first, so a firm M.E.Doc does not open gives none.
void ReadEsvFromMedoc(const QString& taxNumber, const QDateTime& periodDate);

// The filter of M.E.Doc's document list: the report period from `from` to `to` and the
// form codes (digits after the firm kind letter).
QString EsvDocumentFilter(const QDate& from, const QDate& to, const QString& kind, const QStringList& codes);

// The switches M.E.Doc's start file gets (MedocStartSwitches) for the firm's login, its
// deciphered password, the firm code and the branch.
QStringList MedocStartArguments();

// How long StartMedoc waits for a started M.E.Doc: the settings dialog's bound, probes
// MedocProbePauseMs apart (the thread sleeps, no events are processed).
constexpr int MedocStartProbes = MedocProbeTries;

// The whole ESV load of the main window for the month of `period` (its first day): the
// reading from M.E.Doc, the import of its persons and leaves, the personnel list
// reloaded, the ESV tab filled and its persons ticked. An error ends the sequence where
// it happens and passes on.
void RunEsvLoad(const QDate& period);
