// The in-process Excel of the tests.
#include "FakeExcel.h"

#include "TabelErrors.h"

#include <QFile>

namespace
{

using TState = std::shared_ptr<TFakeExcelState>;

// Every Call, Get and Set is logged as "Call/Get/Set Name" with the name as given, counted by
// Step, and then handed to DoCall, DoGet or DoSet with the name in lower case. Subclasses
// therefore compare against lower-case literals. A member that a subclass does not override raises
// the unknown-name error.
class TFakeBase : public TOleObject
{
  public:
    explicit TFakeBase(TState s) : S(std::move(s)) {}
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>& named) override
    {
        Step(QStringLiteral("Call ") + name);
        return DoCall(name.toLower(), args, named);
    }
    TOleVariant Get(const QString& name, const TOleArgs& args) override
    {
        Step(QStringLiteral("Get ") + name);
        return DoGet(name.toLower(), args);
    }
    void Set(const QString& name, const TOleArgs& args, const TOleVariant& value) override
    {
        Step(QStringLiteral("Set ") + name);
        DoSet(name.toLower(), args, value);
    }

  protected:
    virtual TOleVariant DoCall(const QString& name, const TOleArgs&,
                               const QVector<QPair<QString, TOleVariant>>&)
    {
        return Unknown(name);
    }
    virtual TOleVariant DoGet(const QString& name, const TOleArgs&) { return Unknown(name); }
    virtual void DoSet(const QString& name, const TOleArgs&, const TOleVariant&) { Unknown(name); }
    // Always throws. It is declared as returning a variant so that value-returning overrides can
    // write "return Unknown(name)".
    [[noreturn]] TOleVariant Unknown(const QString& name)
    {
        throw EAutomationError(QStringLiteral("Unknown name: ") + name);
    }
    // The log entry is written before the failure check, so the failing operation still shows in
    // Log. Operations is shared by every object on the same state: with FailOnOperation 3, the
    // third Get, Set or Call made anywhere throws. With 0 nothing fails, because the
    // pre-incremented count is at least 1.
    void Step(const QString& what)
    {
        S->Log << what;
        if (++S->Operations == S->FailOnOperation)
            throw EAutomationError(QStringLiteral("Excel failed at ") + what);
    }
    // Builds a new T on the same shared state, passing S first and then the given arguments, and
    // wraps it as an object variant. Each property read therefore hands out a fresh object rather
    // than the same one again.
    template <typename T, typename... A> TOleVariant Make(A&&... a)
    {
        return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<T>(S, std::forward<A>(a)...)));
    }
    TState S;
};

class TFakeRange;
// The selected range of each state, kept in a function-local static map keyed by the state's
// pointer. Reading a state's entry before any "select" creates it as an empty variant. Entries are
// never removed.
TOleVariant& Selection(const TState& s)
{
    static QMap<TFakeExcelState*, TOleVariant> selections;
    return selections[s.get()];
}

// m_key is the owning range's key (empty for PageSetup), and m_prefix is "Borders", "Borders(n)",
// "Font" or "PageSetup". Only property writes are handled; reading any property of a part raises
// the unknown-name error.
class TFakePart : public TFakeBase
{ // Borders(i), Font, PageSetup: properties of a range
  public:
    TFakePart(TState s, QString key, QString prefix) : TFakeBase(std::move(s)), m_key(key), m_prefix(prefix)
    {
    }

  protected:
    void DoSet(const QString& name, const TOleArgs&, const TOleVariant& value) override
    {
        // PageSetup writes go to their own state fields and events, not to RangeProps. Any other
        // PageSetup property throws.
        if (m_prefix == QLatin1String("PageSetup")) {
            if (name == QLatin1String("papersize")) {
                S->PaperSize = value.ToInt();
                S->Events << QStringLiteral("PaperSize ") + value.ToString();
            } else if (name == QLatin1String("zoom")) {
                S->Zoom = value.ToInt();
                S->Events << QStringLiteral("Zoom ") + value.ToString();
            } else if (name == QLatin1String("printtitlerows")) {
                S->PrintTitleRows = value.ToString();
                S->Events << QStringLiteral("PrintTitleRows ") + value.ToString();
            } else {
                Unknown(name);
            }
            return;
        }
        // Only linestyle and size get their capitalised spelling back; any other name is stored in
        // lower case as received. For example, Weight on Borders(9) of 22,1,25,30 is stored as
        // "Borders(9).weight".
        const QString prop = name == QLatin1String("linestyle") ? QStringLiteral("LineStyle")
                             : name == QLatin1String("size")    ? QStringLiteral("Size")
                                                                : name;
        S->RangeProps[m_key][m_prefix + QLatin1Char('.') + prop] = value;
        S->Events << QStringLiteral("%1 %2.%3 %4").arg(m_key, m_prefix, prop, value.ToString());
    }

  private:
    QString m_key;
    QString m_prefix;
};

// A block of cells from (R1, C1) to (R2, C2), 1-based. Reading or writing the value uses only the
// top-left cell.
class TFakeRange : public TFakeBase
{
  public:
    TFakeRange(TState s, int r1, int c1, int r2, int c2)
        : TFakeBase(std::move(s)), R1(r1), C1(c1), R2(r2), C2(c2)
    {
    }
    int R1, C1, R2, C2;

  protected:
    QString Key() const { return TFakeExcelState::Key(R1, C1, R2, C2); }

    TOleVariant DoCall(const QString& name, const TOleArgs& args,
                       const QVector<QPair<QString, TOleVariant>>& named) override
    {
        if (name == QLatin1String("select")) {
            // The selection keeps a copy of this range's bounds, not this object.
            Selection(S) = Make<TFakeRange>(R1, C1, R2, C2);
            return {};
        }
        if (name == QLatin1String("insert")) {
            // Only a named Shift argument is looked at, with the name matched in any case. A
            // positional argument, a missing Shift or any other value raises the error.
            int shift = 0;
            for (const auto& n : named)
                if (n.first.compare(QLatin1String("shift"), Qt::CaseInsensitive) == 0)
                    shift = n.second.ToInt();
            if (shift != -4121)
                throw EAutomationError(QStringLiteral("Insert without shift down"));
            // Every stored value at or below R1 moves down one row, whatever the range's columns.
            // Inserting at row 23 moves (23,2) to (24,2) and leaves (22,2) where it is. Only one
            // row is inserted, however tall the range. Map keys cannot change in place, so Cells
            // and Written are rebuilt in the same way.
            QMap<QPair<int, int>, TOleVariant> moved;
            for (auto it = S->Cells.cbegin(); it != S->Cells.cend(); ++it) {
                auto key = it.key();
                if (key.first >= R1)
                    key.first += 1;
                moved.insert(key, it.value());
            }
            S->Cells = moved;
            QSet<QPair<int, int>> written;
            for (auto key : std::as_const(S->Written)) {
                if (key.first >= R1)
                    key.first += 1;
                written.insert(key);
            }
            S->Written = written;
            ++S->InsertedRows;
            S->Events << QStringLiteral("Insert %1").arg(R1);
            return {};
        }
        // The arguments are ignored. The result is one cell whose row is the greatest stored row
        // and whose column is the greatest stored column, each taken separately: values at (5,1)
        // and (2,7) give (5,7). With no values the result is (1,1). Only cells holding a value
        // count, not cells that were merely written.
        if (name == QLatin1String("specialcells")) {
            if (S->FailSpecialCells)
                throw EAutomationError(QStringLiteral("No cells were found."));
            int row = 1, col = 1;
            for (auto it = S->Cells.cbegin(); it != S->Cells.cend(); ++it) {
                row = qMax(row, it.key().first);
                col = qMax(col, it.key().second);
            }
            Q_UNUSED(args);
            return Make<TFakeRange>(row, col, row, col);
        }
        if (name == QLatin1String("activate")) {
            S->ActiveRow = R1;
            S->ActiveCol = C1;
            return {};
        }
        return Unknown(name);
    }
    // Reading a cell that holds no value gives a default variant, because Cells.value is used.
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("row"))
            return R1;
        if (name == QLatin1String("column"))
            return C1;
        if (name == QLatin1String("value"))
            return S->Cell(R1, C1);
        // Without an argument the prefix is "Borders"; Borders(9) gives "Borders(9)". The part
        // records its properties under this range's key.
        if (name == QLatin1String("borders"))
            return Make<TFakePart>(Key(), args.isEmpty()
                                              ? QStringLiteral("Borders")
                                              : QStringLiteral("Borders(%1)").arg(args[0].ToInt()));
        if (name == QLatin1String("font"))
            return Make<TFakePart>(Key(), QStringLiteral("Font"));
        return Unknown(name);
    }
    // The listed properties are matched in any case and stored under the spelling in the list. For
    // example, "mergecells" is recorded as "MergeCells".
    void DoSet(const QString& name, const TOleArgs&, const TOleVariant& value) override
    {
        static const QStringList known{"MergeCells",  "HorizontalAlignment", "VerticalAlignment",
                                       "WrapText",    "Orientation",         "AddIndent",
                                       "IndentLevel", "ShrinkToFit"};
        for (const QString& k : known)
            if (k.compare(name, Qt::CaseInsensitive) == 0) {
                S->RangeProps[Key()][k] = value;
                S->Events << QStringLiteral("%1 %2 %3").arg(Key(), k, value.ToString());
                return;
            }
        if (name == QLatin1String("value")) {
            SetValue(S, R1, C1, value);
            return;
        }
        Unknown(name);
    }

  public:
    // The cell is marked as written before anything else, even for an empty value. An empty
    // variant or an empty text removes the stored value, so Cell gives a default variant
    // afterwards and specialcells no longer sees the cell. Both the range's value setter and the
    // application's cells(r, c) setter use this path.
    static void SetValue(const TState& s, int row, int col, const TOleVariant& value)
    {
        s->Written.insert({row, col});
        if (value.IsEmpty() || (value.GetKind() == TOleVariant::String && value.ToString().isEmpty()))
            s->Cells.remove({row, col});
        else
            s->Cells[{row, col}] = value;
    }
};

// Handles only Add with exactly one argument, which must be a range. The range's top row is
// appended as the row above which a page starts.
class TFakeBreaks : public TFakeBase
{
  public:
    using TFakeBase::TFakeBase;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args,
                       const QVector<QPair<QString, TOleVariant>>&) override
    {
        if (name != QLatin1String("add") || args.size() != 1)
            return Unknown(name);
        auto* range = dynamic_cast<TFakeRange*>(args[0].ToObject().get());
        if (!range)
            throw EAutomationError(QStringLiteral("Add needs a range"));
        S->PageBreaks.append(range->R1);
        S->Events << QStringLiteral("HPageBreak %1").arg(range->R1);
        return {};
    }
};

// cells(r, c) gives one cell. Any other argument count gives the whole sheet from 1,1 to
// 65536,256. pagesetup gives a part with an empty key.
class TFakeWorksheet : public TFakeBase
{
  public:
    using TFakeBase::TFakeBase;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs&,
                       const QVector<QPair<QString, TOleVariant>>&) override
    {
        if (name == QLatin1String("resetallpagebreaks")) {
            S->PageBreaks.clear();
            S->Events << QStringLiteral("ResetAllPageBreaks");
            return {};
        }
        return Unknown(name);
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("hpagebreaks"))
            return Make<TFakeBreaks>();
        if (name == QLatin1String("pagesetup"))
            return Make<TFakePart>(QString(), QStringLiteral("PageSetup"));
        if (name == QLatin1String("cells"))
            return args.size() == 2
                       ? Make<TFakeRange>(args[0].ToInt(), args[1].ToInt(), args[0].ToInt(), args[1].ToInt())
                       : Make<TFakeRange>(1, 1, 65536, 256);
        return Unknown(name);
    }
};

class TFakeWorkbook : public TFakeBase
{
  public:
    using TFakeBase::TFakeBase;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args,
                       const QVector<QPair<QString, TOleVariant>>&) override
    {
        // The path and the event are recorded before the file is opened, so they remain even when
        // writing fails. A placeholder content is written so the saved file really exists on disk.
        if (name == QLatin1String("saveas")) {
            S->SavedAs = args.value(0).ToString();
            S->Events << QStringLiteral("SaveAs ") + S->SavedAs;
            QFile f(S->SavedAs);
            if (!f.open(QIODevice::WriteOnly))
                throw EAutomationError(QStringLiteral("Cannot access ") + S->SavedAs);
            f.write("fake workbook");
            return {};
        }
        if (name == QLatin1String("close")) {
            S->WorkbookClosed = true;
            S->Events << QStringLiteral("Close");
            return {};
        }
        return Unknown(name);
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        // Only worksheet 1 exists; any other index or argument count is unknown.
        if (name == QLatin1String("worksheets") && args.size() == 1 && args[0].ToInt() == 1)
            return Make<TFakeWorksheet>();
        return Unknown(name);
    }
};

class TFakeWorkbooks : public TFakeBase
{
  public:
    using TFakeBase::TFakeBase;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args,
                       const QVector<QPair<QString, TOleVariant>>&) override
    {
        // Opening fails with the error text when the path does not exist on disk. Otherwise Cells
        // is replaced by WorkbookCells and Written is left as it was, so a template's cells do not
        // count as written. RangeProps, Events and the other state carry over.
        if (name != QLatin1String("open"))
            return Unknown(name);
        const QString path = args.value(0).ToString();
        if (!QFile::exists(path))
            throw EAutomationError(QStringLiteral("Не вдається знайти '%1'.").arg(path));
        S->OpenedPath = path;
        S->Cells = S->WorkbookCells;
        return Make<TFakeWorkbook>();
    }
};

// The top-level object that each server creation returns. It offers the same cells and worksheets
// members as a worksheet, plus the range and selection helpers.
class TFakeApplication : public TFakeBase
{
  public:
    using TFakeBase::TFakeBase;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs&,
                       const QVector<QPair<QString, TOleVariant>>&) override
    {
        if (name == QLatin1String("quit")) {
            S->Quit = true;
            S->Events << QStringLiteral("Quit");
            return {};
        }
        return Unknown(name);
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("workbooks"))
            return Make<TFakeWorkbooks>();
        if (name == QLatin1String("worksheets") && args.size() == 1 && args[0].ToInt() == 1)
            return Make<TFakeWorksheet>();
        if (name == QLatin1String("cells"))
            return args.size() == 2
                       ? Make<TFakeRange>(args[0].ToInt(), args[1].ToInt(), args[0].ToInt(), args[1].ToInt())
                       : Make<TFakeRange>(1, 1, 65536, 256);
        // The new range runs from the first cell's top-left corner to the second cell's
        // bottom-right corner.
        if (name == QLatin1String("range") && args.size() == 2) {
            auto* a = dynamic_cast<TFakeRange*>(args[0].ToObject().get());
            auto* b = dynamic_cast<TFakeRange*>(args[1].ToObject().get());
            if (!a || !b)
                throw EAutomationError(QStringLiteral("Range needs two cells"));
            return Make<TFakeRange>(a->R1, a->C1, b->R2, b->C2);
        }
        if (name == QLatin1String("rows") && args.size() == 1) {
            // Only the text before the colon is used: "5:9" gives row 5, columns 1 to 256. Text
            // that is not a number gives row 0.
            const int row = args[0].ToString().section(QLatin1Char(':'), 0, 0).toInt();
            return Make<TFakeRange>(row, 1, row, 256);
        }
        if (name == QLatin1String("selection"))
            return Selection(S);
        if (name == QLatin1String("activecell"))
            return Make<TFakeRange>(S->ActiveRow, S->ActiveCol, S->ActiveRow, S->ActiveCol);
        if (name == QLatin1String("screenupdating"))
            return S->ScreenUpdating;
        if (name == QLatin1String("displayalerts"))
            return S->DisplayAlerts;
        return Unknown(name);
    }
    // cells(r, c) = value writes directly without building a range object. Step still counts the
    // write as a single operation.
    void DoSet(const QString& name, const TOleArgs& args, const TOleVariant& value) override
    {
        if (name == QLatin1String("screenupdating")) {
            S->ScreenUpdating = value.ToBool();
            S->Events << QStringLiteral("ScreenUpdating ") + value.ToString();
        } else if (name == QLatin1String("displayalerts")) {
            S->DisplayAlerts = value.ToBool();
            S->Events << QStringLiteral("DisplayAlerts ") + value.ToString();
        } else if (name == QLatin1String("cells") && args.size() == 2) {
            TFakeRange::SetValue(S, args[0].ToInt(), args[1].ToInt(), value);
        } else {
            Unknown(name);
        }
    }
};

} // namespace

// Each creation increments Started and makes a new application on the same state. The factory
// holds its own shared pointer, so the state lives at least as long as the registration.
FakeExcel::FakeExcel() : State(std::make_shared<TFakeExcelState>())
{
    TState state = State;
    RegisterOleServer("Excel.Application", [state] {
        ++state->Started;
        return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<TFakeApplication>(state)));
    });
}

// Objects already handed out keep the state alive through their own shared pointers.
FakeExcel::~FakeExcel()
{
    UnregisterOleServer("Excel.Application");
}
