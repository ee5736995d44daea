// The in-process Word of the tests.
#include "FakeWord.h"

#include "TabelErrors.h"

#include <QFile>

namespace
{
using TState = std::shared_ptr<TFakeWordState>;
using TTable = std::shared_ptr<TFakeWordTable>;

// Raises the automation error the code under test sees when a member is refused.
[[noreturn]] void Fail(const QString& text)
{
    throw EAutomationError(text);
}

// Base of every fake Word object: it lower-cases member names and routes them to DoCall, DoGet and
// DoSet, which derived classes override for the members they answer and pass up otherwise, ending
// in an unknown-name failure.
class TFakeObject : public TOleObject
{
  public:
    explicit TFakeObject(TState s) : S(std::move(s)) {}
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>&) override
    {
        return DoCall(name.toLower(), args);
    }
    TOleVariant Get(const QString& name, const TOleArgs& args) override
    {
        return DoGet(name.toLower(), args);
    }
    void Set(const QString& name, const TOleArgs&, const TOleVariant& value) override
    {
        DoSet(name.toLower(), value);
    }

  protected:
    virtual TOleVariant DoCall(const QString& name, const TOleArgs&) { Fail("Unknown name: " + name); }
    // A property read with arguments is handled as a call, so Item(1) or Cell(2, 3) read as a
    // property reaches the same code as when called.
    virtual TOleVariant DoGet(const QString& name, const TOleArgs& args)
    {
        if (!args.isEmpty())
            return DoCall(name, args);
        Fail("Unknown name: " + name);
    }
    virtual void DoSet(const QString& name, const TOleVariant&) { Fail("Unknown name: " + name); }
    // Builds a fake object of type T whose constructor gets this object's state first and the
    // given arguments after, and wraps it as a variant.
    template <typename T, typename... A> TOleVariant Make(A&&... a)
    {
        return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<T>(S, std::forward<A>(a)...)));
    }
    // State shared by every object of one fake Word, so each Range, Table and Document reads and
    // writes the same bookmarks, tables and event log.
    TState S;
};

// The range of a bookmark or of a cell: its Text is what the document shows there.
class TFakeRange : public TFakeObject
{
  public:
    // A range is either a bookmark's (no table, bookmark named) or a cell's (table set, with row,
    // column and the table's path `where`); whether the table pointer is set decides which.
    TFakeRange(TState s, QString bookmark, TTable table, QString where, int row, int column)
        : TFakeObject(std::move(s)), m_bookmark(std::move(bookmark)), m_table(std::move(table)),
          m_where(std::move(where)), m_row(row), m_column(column)
    {
    }

  protected:
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        // A bookmark's text is read from the state on every read, so text set through another
        // Range object is seen here.
        if (name == QLatin1String("text") && args.isEmpty())
            return m_table ? m_table->Cell(m_row, m_column) : S->Bookmarks.value(m_bookmark);
        return TFakeObject::DoGet(name, args);
    }
    // Only Text can be set; any other name fails in the base call, which throws before a text is
    // stored.
    void DoSet(const QString& name, const TOleVariant& value) override
    {
        if (name != QLatin1String("text"))
            TFakeObject::DoSet(name, value);
        const QString text = value.ToString();
        if (m_table) {
            // The cell is written into the shared table, so a later Cell(row, column) from any
            // object shows it; an event "Cell 2/1.3.1 = x" means the first table nested in
            // document table 2, row 3, column 1.
            m_table->Cells[{m_row, m_column}] = text;
            S->Events << QStringLiteral("Cell %1.%2.%3 = %4").arg(m_where).arg(m_row).arg(m_column).arg(text);
        } else {
            S->Bookmarks[m_bookmark] = text;
            S->Events << QStringLiteral("Bookmark %1 = %2").arg(m_bookmark, text);
        }
    }

  private:
    QString m_bookmark;
    TTable m_table;
    QString m_where;
    int m_row;
    int m_column;
};

// Stands for a bookmark or a cell, which the code under test reaches only through their Range; the
// range variant is made once and handed out on every read.
class TFakeHolder : public TFakeObject
{ // a bookmark or a cell: only its Range
  public:
    TFakeHolder(TState s, TOleVariant range) : TFakeObject(std::move(s)), m_range(std::move(range)) {}

  protected:
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("range") && args.isEmpty())
            return m_range;
        return TFakeObject::DoGet(name, args);
    }

  private:
    TOleVariant m_range;
};

class TFakeBookmarks : public TFakeObject
{
  public:
    using TFakeObject::TFakeObject;

  protected:
    // Item fails with the collection error for a bookmark the document lacks; bookmark names are
    // compared exactly, although member names are not.
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override
    {
        if (name != QLatin1String("item") || args.size() != 1)
            return TFakeObject::DoCall(name, args);
        const QString bookmark = args[0].ToString();
        if (!S->Bookmarks.contains(bookmark))
            Fail(QStringLiteral("Запитаний елемент колекції не існує."));
        return Make<TFakeHolder>(Make<TFakeRange>(bookmark, TTable(), QString(), 0, 0));
    }
};

class TFakeTables;

// Rows of one table; Add grows the shared row count, so after Add a Cell with the new last row
// number becomes valid.
class TFakeRows : public TFakeObject
{
  public:
    TFakeRows(TState s, TTable table, QString where)
        : TFakeObject(std::move(s)), m_table(std::move(table)), m_where(std::move(where))
    {
    }

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("add") && args.isEmpty()) {
            // The new row has no stored cells, so its cells read as empty text until they are set.
            ++m_table->Rows;
            S->Events << QStringLiteral("AddRow ") + m_where;
            return {};
        }
        return TFakeObject::DoCall(name, args);
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("count") && args.isEmpty())
            return m_table->Rows;
        return TFakeObject::DoGet(name, args);
    }

  private:
    TTable m_table;
    QString m_where;
};

// One table, addressed by `where`: "2" for the document's second table, "2/1" for the first table
// nested in it.
class TFakeTable : public TFakeObject
{
  public:
    TFakeTable(TState s, TTable table, QString where)
        : TFakeObject(std::move(s)), m_table(std::move(table)), m_where(std::move(where))
    {
    }

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override;
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override;

  private:
    TTable m_table;
    QString m_where;
};

class TFakeTables : public TFakeObject
{
  public:
    // A tables collection over a list of shared tables; `prefix` is empty for the document and
    // "t/" for the tables nested in table t.
    TFakeTables(TState s, std::vector<TTable> tables, QString prefix)
        : TFakeObject(std::move(s)), m_tables(std::move(tables)), m_prefix(std::move(prefix))
    {
    }

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override
    {
        if (name != QLatin1String("item") || args.size() != 1)
            return TFakeObject::DoCall(name, args);
        const int index = args[0].ToInt();
        // Items are 1-based: with 3 tables, Item(0) and Item(4) fail and Item(3) gives the third.
        if (index < 1 || index > int(m_tables.size()))
            Fail(QStringLiteral("Запитаний елемент колекції не існує."));
        // The table's path is the prefix plus its index, so prefix "2/" and index 1 give "2/1".
        return Make<TFakeTable>(m_tables[index - 1], m_prefix + QString::number(index));
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("count") && args.isEmpty())
            return int(m_tables.size());
        return TFakeObject::DoGet(name, args);
    }

  private:
    std::vector<TTable> m_tables;
    QString m_prefix;
};

TOleVariant TFakeTable::DoCall(const QString& name, const TOleArgs& args)
{
    if (name == QLatin1String("cell") && args.size() == 2) {
        const int row = args[0].ToInt();
        const int column = args[1].ToInt();
        // Row and column must lie within 1..Rows and 1..Columns at the moment of the call, so a
        // cell in a row added later needs Rows.Add first.
        if (row < 1 || row > m_table->Rows || column < 1 || column > m_table->Columns)
            Fail(QStringLiteral("Запитаний елемент колекції не існує."));
        return Make<TFakeHolder>(Make<TFakeRange>(QString(), m_table, m_where, row, column));
    }
    return TFakeObject::DoCall(name, args);
}

TOleVariant TFakeTable::DoGet(const QString& name, const TOleArgs& args)
{
    if (name == QLatin1String("rows") && args.isEmpty())
        return Make<TFakeRows>(m_table, m_where);
    // The nested tables are those the test gave to this table through AddTable with it as `outer`.
    if (name == QLatin1String("tables") && args.isEmpty())
        return Make<TFakeTables>(m_table->Tables, m_where + QLatin1Char('/'));
    return TFakeObject::DoGet(name, args);
}

class TFakeDocument : public TFakeObject
{
  public:
    using TFakeObject::TFakeObject;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override
    {
        // SaveAs records the path and the event before writing, so a failed save still shows in
        // Events and SavedAs; the small file it writes lets a test check that the file exists.
        if (name == QLatin1String("saveas") && args.size() == 1) {
            S->SavedAs = args[0].ToString();
            S->Events << QStringLiteral("SaveAs ") + S->SavedAs;
            QFile f(S->SavedAs);
            if (!f.open(QIODevice::WriteOnly))
                Fail(QStringLiteral("Не вдається зберегти ") + S->SavedAs);
            f.write("{\\rtf1 fake document}");
            return {};
        }
        if (name == QLatin1String("close") && args.isEmpty()) {
            // Close only marks the state and logs it; objects made before it still answer.
            S->DocumentClosed = true;
            S->Events << QStringLiteral("Close");
            return {};
        }
        return TFakeObject::DoCall(name, args);
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        // Each read of Bookmarks or Tables makes a new collection over the same state, so nothing
        // is cached between reads.
        if (name == QLatin1String("bookmarks") && args.isEmpty())
            return Make<TFakeBookmarks>();
        if (name == QLatin1String("tables") && args.isEmpty())
            return Make<TFakeTables>(S->Tables, QString());
        return TFakeObject::DoGet(name, args);
    }
};

class TFakeDocuments : public TFakeObject
{
  public:
    using TFakeObject::TFakeObject;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override
    {
        // Open answers only with exactly one argument, the path.
        if (name != QLatin1String("open") || args.size() != 1)
            return TFakeObject::DoCall(name, args);
        const QString path = args[0].ToString();
        // The attempt is logged before the existence check, so a missing template shows as "Open
        // path" followed by the failure; OpenedPath is set only when the file exists.
        S->Events << QStringLiteral("Open ") + path;
        if (!QFile::exists(path))
            Fail(QStringLiteral("Не вдається знайти файл %1.").arg(path));
        S->OpenedPath = path;
        // Every opened document shows the one model in the state, so two Opens see and change the
        // same bookmarks and tables.
        return Make<TFakeDocument>();
    }
};

class TFakeApplication : public TFakeObject
{
  public:
    using TFakeObject::TFakeObject;

  protected:
    TOleVariant DoCall(const QString& name, const TOleArgs& args) override
    {
        // Quit only sets the flag and logs it; the application object still answers afterwards.
        if (name == QLatin1String("quit") && args.isEmpty()) {
            S->Quit = true;
            S->Events << QStringLiteral("Quit");
            return {};
        }
        return TFakeObject::DoCall(name, args);
    }
    TOleVariant DoGet(const QString& name, const TOleArgs& args) override
    {
        if (name == QLatin1String("documents") && args.isEmpty())
            return Make<TFakeDocuments>();
        return TFakeObject::DoGet(name, args);
    }
    void DoSet(const QString& name, const TOleVariant& value) override
    {
        // Each setting is stored and logged with the text of its value, so a test can check both
        // the value and the order of the settings.
        if (name == QLatin1String("screenupdating")) {
            S->ScreenUpdating = value.ToBool();
            S->Events << QStringLiteral("ScreenUpdating ") + value.ToString();
        } else if (name == QLatin1String("displayalerts")) {
            S->DisplayAlerts = value.ToBool();
            S->Events << QStringLiteral("DisplayAlerts ") + value.ToString();
        } else if (name == QLatin1String("defaultsaveformat")) {
            S->DefaultSaveFormat = value.ToString();
            S->Events << QStringLiteral("DefaultSaveFormat ") + value.ToString();
        } else {
            TFakeObject::DoSet(name, value);
        }
    }
};
} // namespace

// Appends a table of the given size to the document's tables or, when `outer` is given, to that
// table's nested tables; its position in that list is its Item index.
std::shared_ptr<TFakeWordTable> TFakeWordState::AddTable(int rows, int columns,
                                                         std::shared_ptr<TFakeWordTable> outer)
{
    auto table = std::make_shared<TFakeWordTable>();
    table->Rows = rows;
    table->Columns = columns;
    (outer ? outer->Tables : Tables).push_back(table);
    return table;
}

// Registers a factory under "Word.Application": each creation counts in Started and gives a new
// application object over the one state, so a test can see how many times Word was started.
FakeWord::FakeWord() : State(std::make_shared<TFakeWordState>())
{
    TState state = State;
    RegisterOleServer("Word.Application", [state] {
        ++state->Started;
        return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<TFakeApplication>(state)));
    });
}

// Removes the registration the constructor made, so the name stops giving this fake.
FakeWord::~FakeWord()
{
    UnregisterOleServer("Word.Application");
}
