// The report documents of the in-process M.E.Doc.
#include "FakeMedocDocs.h"

#include "TabelErrors.h"

#include <QRegularExpression>

namespace
{
using TDocs = std::shared_ptr<TFakeMedocDocsState>;

// Every name a fake object does not answer ends here, so a test that asks M.E.Doc for a member the
// fake lacks fails with an automation error naming it, rather than getting an empty value.
[[noreturn]] void Unknown(const QString& name)
{
    throw EAutomationError(QStringLiteral("Unknown name: ") + name);
}

// Wraps a fake object as a variant, the form in which automation members hand objects back to the
// code under test.
TOleVariant Obj(std::shared_ptr<TOleObject> o)
{
    return TOleVariant(std::move(o));
}

// A data set: records with a cursor.
class TDataSet : public TOleObject, public std::enable_shared_from_this<TDataSet>
{
  public:
    // Holds its records by value, so the cursor walks a fixed copy taken when the set was made;
    // `personRows` marks the row set of a document, the only set where `FailingRowField` is
    // refused.
    TDataSet(TDocs docs, QVector<TFakeMedocRecord> records, bool personRows)
        : D(std::move(docs)), Records(std::move(records)), PersonRows(personRows)
    {
    }
    // Names match in any case; First, Next, Eof and Fields work as calls, and anything else falls
    // through to Get, so FldVal works whether it is called or read.
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>&) override
    {
        const QString n = name.toLower();
        if (n == QLatin1String("first")) {
            Pos = 0;
            return {};
        }
        if (n == QLatin1String("next")) {
            // Next stops at one past the last record, so Eof turns true there and stays true
            // however often Next runs; on an empty set Eof is true straight after First.
            if (Pos < Records.size())
                ++Pos;
            return {};
        }
        if (n == QLatin1String("eof"))
            return TOleVariant(Pos >= Records.size());
        if (n == QLatin1String("fields"))
            return Obj(std::make_shared<TFields>(shared_from_this()));
        return Get(name, args);
    }
    TOleVariant Get(const QString& name, const TOleArgs& args) override
    {
        if (name.toLower() == QLatin1String("fldval") && args.size() == 1)
            return Value(args[0].ToString());
        Unknown(name);
    }
    void Set(const QString& name, const TOleArgs&, const TOleVariant&) override { Unknown(name); }

    // Field names are upper-cased before the lookup, so "Code" and "CODE" both find the CODE
    // value; a cursor past the end, a refused person-row field or a missing field each throw an
    // automation error.
    TOleVariant Value(const QString& field) const
    {
        if (Pos >= Records.size())
            throw EAutomationError(QStringLiteral("Data set is at its end"));
        const QString key = field.toUpper();
        if (PersonRows && key == D->FailingRowField)
            throw EAutomationError(QStringLiteral("Field refused: ") + field);
        const auto it = Records[Pos].constFind(key);
        if (it == Records[Pos].constEnd())
            throw EAutomationError(QStringLiteral("Field not found: ") + field);
        return *it;
    }

  private:
    // Fields, Item(name), Value: the value of the record under the cursor when Value runs.
    class TField : public TOleObject
    {
      public:
        // Keeps the set and the field name, not a value: if Item("NAME") is taken on the first
        // record and Next runs before Value, Value returns the second record's NAME.
        TField(std::shared_ptr<const TDataSet> set, QString name)
            : Set_(std::move(set)), Name(std::move(name))
        {
        }
        TOleVariant Call(const QString& name, const TOleArgs&,
                         const QVector<QPair<QString, TOleVariant>>&) override
        {
            if (name.toLower() == QLatin1String("value"))
                return Set_->Value(Name);
            Unknown(name);
        }
        TOleVariant Get(const QString& name, const TOleArgs& args) override { return Call(name, args, {}); }
        void Set(const QString& name, const TOleArgs&, const TOleVariant&) override { Unknown(name); }

      private:
        std::shared_ptr<const TDataSet> Set_;
        QString Name;
    };
    // Fields answers only Item(name), read or called, with a new field object for that name;
    // whether the name exists is checked only when Value runs.
    class TFields : public TOleObject
    {
      public:
        explicit TFields(std::shared_ptr<const TDataSet> set) : Set_(std::move(set)) {}
        TOleVariant Call(const QString& name, const TOleArgs& args,
                         const QVector<QPair<QString, TOleVariant>>&) override
        {
            return Get(name, args);
        }
        TOleVariant Get(const QString& name, const TOleArgs& args) override
        {
            if (name.toLower() == QLatin1String("item") && args.size() == 1)
                return Obj(std::make_shared<TField>(Set_, args[0].ToString()));
            Unknown(name);
        }
        void Set(const QString& name, const TOleArgs&, const TOleVariant&) override { Unknown(name); }

      private:
        std::shared_ptr<const TDataSet> Set_;
    };

    TDocs D;
    QVector<TFakeMedocRecord> Records;
    bool PersonRows;
    // Cursor index into Records; it starts at the first record, and Records.size() means the end.
    int Pos = 0;
};

// One opened document: DataSets(0) is its header as a one-record set and DataSets(1) its rows as a
// person-row set; any other index or name is unknown.
class TDocument : public TOleObject
{
  public:
    TDocument(TDocs docs, TFakeMedocDoc doc) : D(std::move(docs)), Doc(std::move(doc)) {}
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>&) override
    {
        if (name.toLower() == QLatin1String("datasets") && args.size() == 1) {
            const int which = args[0].ToInt();
            if (which == 0)
                return Obj(std::make_shared<TDataSet>(D, QVector<TFakeMedocRecord>{Doc.Header}, false));
            if (which == 1)
                return Obj(std::make_shared<TDataSet>(D, Doc.Rows, true));
        }
        Unknown(name);
    }
    TOleVariant Get(const QString& name, const TOleArgs& args) override { return Call(name, args, {}); }
    void Set(const QString& name, const TOleArgs&, const TOleVariant&) override { Unknown(name); }

  private:
    TDocs D;
    TFakeMedocDoc Doc;
};

// Pulls the date out of a "PerDate <op> 'dd.MM.yyyy'" clause of the filter; with no such clause,
// or a date that does not parse, it gives an invalid date, which DocumentList takes as no bound.
QDate FilterDate(const QString& filter, const char* op)
{
    const QRegularExpression re(
        QStringLiteral("PerDate %1 '(\\d\\d\\.\\d\\d\\.\\d\\d\\d\\d)'").arg(QLatin1String(op)));
    const auto m = re.match(filter);
    return m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("dd.MM.yyyy")) : QDate();
}

// The list of the documents the filter names: form code among its CharCodes, period
// within its bounds.
TOleVariant DocumentList(const TDocs& d, const QString& filter)
{
    // Every filter is recorded before matching, so a test can check the exact filter text even
    // when no document matches.
    d->Filters << filter;
    const QDate upper = FilterDate(filter, "<=");
    const QDate lower = FilterDate(filter, ">=");
    QVector<TFakeMedocRecord> records;
    for (const TFakeMedocDoc& doc : d->Docs) {
        // A document is listed only when the filter text literally contains "CharCode = '<its
        // code>'", spaces included; the same condition written with other spacing lists nothing.
        if (!filter.contains(QStringLiteral("CharCode = '") + doc.CharCode + QLatin1Char('\'')))
            continue;
        const QDate p = doc.PerDate.date();
        // Both bounds are inclusive and compare only the date part of PerDate; a missing bound
        // leaves that side open.
        if ((upper.isValid() && p > upper) || (lower.isValid() && p < lower))
            continue;
        // Each listed document becomes a record of CODE, PERDATE and MODDATE, in the order of
        // Docs.
        records << TFakeMedocRecord{{QStringLiteral("CODE"), TOleVariant(doc.Code)},
                                    {QStringLiteral("PERDATE"), TOleVariant(doc.PerDate)},
                                    {QStringLiteral("MODDATE"), TOleVariant(doc.ModDate)}};
    }
    return Obj(std::make_shared<TDataSet>(d, records, false));
}

TOleVariant OpenDocument(const TDocs& d, const QString& code)
{
    // The code is recorded before the search, so a failed open still shows in Opened.
    d->Opened << code;
    // The first document with that code wins; the second argument of OpenDocumentByCode is not
    // read.
    for (const TFakeMedocDoc& doc : d->Docs)
        if (doc.Code == code)
            return Obj(std::make_shared<TDocument>(d, doc));
    throw EAutomationError(QStringLiteral("No document of code ") + code);
}
} // namespace

// Hooks the document members into the fake M.E.Doc through its OnOther handler; the handler holds
// its own shared pointer to the state, so the state lives as long as the handler stays installed.
FakeMedocDocs::FakeMedocDocs(FakeMedoc& medoc) : State(std::make_shared<TFakeMedocDocsState>())
{
    TDocs d = State;
    medoc.State->OnOther = [d](const QString& name, const TOleArgs& args, bool call) -> TOleVariant {
        // Both members answer only as calls with the exact argument count, the name compared with
        // a lower-case literal; anything else is an unknown name.
        if (call && name == QLatin1String("documentsdataset") && args.size() == 1)
            return DocumentList(d, args[0].ToString());
        if (call && name == QLatin1String("opendocumentbycode") && args.size() == 2)
            return OpenDocument(d, args[0].ToString());
        Unknown(name);
    };
}
