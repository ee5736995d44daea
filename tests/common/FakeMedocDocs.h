// Report documents for the in-process M.E.Doc of the tests: the document list that
// "DocumentsDataSet" gives for a filter (the documents whose form code and report period
// the filter names), the documents "OpenDocumentByCode" opens, and their header and row
// data sets, each read through Fields / Item / Value as M.E.Doc's are.
#pragma once

#include "Automation.h"
#include "FakeMedoc.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>

// One record of a data set: field values by field name (upper case, as M.E.Doc names them).
using TFakeMedocRecord = QMap<QString, TOleVariant>;

struct TFakeMedocDoc {
    QString Code;     // M.E.Doc's document code
    QString CharCode; // the form code with the firm kind letter, e.g. "J3040610"
    QDateTime PerDate;
    QDateTime ModDate;
    TFakeMedocRecord Header;
    QVector<TFakeMedocRecord> Rows;
};

struct TFakeMedocDocsState {
    QVector<TFakeMedocDoc> Docs; // in the order the list gives them
    // Reading this field of a person row raises an automation error (a field M.E.Doc
    // refuses); empty: none.
    QString FailingRowField;
    QStringList Filters; // every filter of DocumentsDataSet, in order
    QStringList Opened;  // every document code opened, in order
};

// Answers the document members of `medoc` from the state while both live.
class FakeMedocDocs
{
  public:
    explicit FakeMedocDocs(FakeMedoc& medoc);
    std::shared_ptr<TFakeMedocDocsState> State;
};
