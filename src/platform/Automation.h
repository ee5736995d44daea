// Late-bound automation in the manner of COM: objects created or fetched by ProgID and
// driven by name (calls, property get and set) with one variant value type.
#pragma once

#include "TabelErrors.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class TOleObject;
class TOleNative;
class TOleVariant;

using TOleArgs = QVector<TOleVariant>;

// The program's office ended during a call (its process is gone, or its link broke): what
// was open in it went with it, and the next use starts a new office.
class EOfficeLostError : public EAutomationError
{
  public:
    using EAutomationError::EAutomationError;
};

// A value of the automation world. Objects and natives are shared: copying a variant
// that holds an object gives a second handle on the same object (as with COM).
class TOleVariant
{
  public:
    enum Kind { Empty, Bool, Int, Double, String, DateTime, Object, Array, Native };

    TOleVariant() = default;
    TOleVariant(bool value);
    TOleVariant(int value);
    TOleVariant(double value);
    TOleVariant(const QString& value);
    TOleVariant(const char* value); // UTF-8
    TOleVariant(const QDateTime& value);
    TOleVariant(const QDate& value);
    TOleVariant(std::shared_ptr<TOleObject> object);
    TOleVariant(const TOleArgs& items);
    static TOleVariant FromNative(std::shared_ptr<TOleNative> native);

    Kind GetKind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == Empty; }
    bool IsObject() const { return m_kind == Object && m_object; }

    // Conversions in the lenient manner of a variant; a value that cannot be converted
    // raises EAutomationError.
    bool ToBool() const;
    int ToInt() const;
    double ToDouble() const;
    QString ToString() const;
    QDateTime ToDateTime() const;
    std::shared_ptr<TOleObject> ToObject() const;
    const TOleArgs& ToArray() const;
    TOleArgs& ToArray();
    std::shared_ptr<TOleNative> ToNative() const { return m_native; }

    // Late binding on a variant that holds an object; on anything else they raise
    // EAutomationError. A call with no such method falls back to reading the property,
    // as a COM caller would expect.
    TOleVariant Call(const QString& name, const TOleArgs& args = {}) const;
    TOleVariant Get(const QString& name, const TOleArgs& args = {}) const;
    void Set(const QString& name, const TOleVariant& value) const;
    void Set(const QString& name, const TOleArgs& args, const TOleVariant& value) const;
    // A call with named arguments (Excel's `Insert(Shift:=...)`).
    TOleVariant CallNamed(const QString& name, const TOleArgs& args,
                          const QVector<QPair<QString, TOleVariant>>& named) const;

  private:
    // The value as a number; `to` names the wanted type in the refusal.
    double Number(const char* to) const;

    Kind m_kind = Empty;
    bool m_bool = false;
    int m_int = 0;
    double m_double = 0;
    QString m_string;
    QDateTime m_dateTime;
    std::shared_ptr<TOleObject> m_object;
    std::shared_ptr<TOleArgs> m_array;
    std::shared_ptr<TOleNative> m_native;
};

// One queued step of a TOleBatch: a call or a property set on an object the batch was
// given (Target < 0: object -Target - 1) or on the result of an earlier step (Target >= 0).
struct TOleBatchStep {
    enum TKind { Call, Set, SetMany, Get, SetEach };
    int Target = -1;
    TKind Kind = Call;
    bool Keep = false; // its result is wanted back
    QString Name;      // empty for SetMany
    TOleArgs Args;     // Set: the value; SetMany: the names, then the values (two arrays);
                       // SetEach: the indexes (an array), then the value
};

// Steps whose results no one needs but later steps of the same batch (a writer's merges,
// borders and page breaks), and reads whose results are wanted only together (the heights
// of a printout's parts). They are queued and run together by Run(), in order; a backend
// that can run them in its server at once does so (the program's LibreOffice: in one round
// trip), any other object gets them one by one, as if called singly. A failing step raises
// what the same call made singly raises, and the steps after it are not run.
class TOleBatch
{
  public:
    using TRef = int; // the result of a queued call: a target for later steps only
    TRef Call(const TOleVariant& object, const QString& name, const TOleArgs& args = {});
    TRef Call(TRef target, const QString& name, const TOleArgs& args = {});
    void Set(const TOleVariant& object, const QString& name, const TOleVariant& value);
    void Set(TRef target, const QString& name, const TOleVariant& value);
    // Properties that do not depend on one another, set in one step where the backend
    // can (one change of the office's cells instead of one per property).
    void SetProperties(TRef target, const QVector<QPair<QString, TOleVariant>>& values);
    // The property of each of the target's elements at the indexes (getByIndex) set to the
    // value, in one step: thousands of rows take a page break without a step, and an
    // object kept until the run, for each.
    void SetEach(TRef target, const QString& name, const QVector<int>& indexes, const TOleVariant& value);
    TRef Get(const TOleVariant& object, const QString& name);
    TRef Get(TRef target, const QString& name);
    // The step's result is wanted from Run.
    void Keep(TRef ref) { m_steps[ref].Keep = true; }
    bool IsEmpty() const { return m_steps.isEmpty(); }
    // Runs the queued steps; the batch is empty afterwards, whether they ran or failed.
    // Gives the results of the steps kept, at their places (empty elsewhere).
    TOleArgs Run();
    void Clear();

  private:
    int ObjectTarget(const TOleVariant& object);
    TRef Add(int target, TOleBatchStep::TKind kind, const QString& name, const TOleArgs& args);

    TOleArgs m_objects;
    QVector<TOleBatchStep> m_steps;
};

// An automation object. Backends implement it: the UNO bridge in the program, in-process
// fakes in the tests. Errors are raised as EAutomationError; the UNO bridge's carry a
// Ukrainian sentence only, LibreOffice's own text going to standard error.
class TOleObject
{
  public:
    virtual ~TOleObject();
    virtual TOleVariant Call(const QString& name, const TOleArgs& args,
                             const QVector<QPair<QString, TOleVariant>>& named) = 0;
    virtual TOleVariant Get(const QString& name, const TOleArgs& args) = 0;
    virtual void Set(const QString& name, const TOleArgs& args, const TOleVariant& value) = 0;
};

// A value of a backend's own type that has no plain variant form (a UNO enum, a type):
// it goes back to its backend unchanged; Plain() gives what reading it as a plain value
// gives (an enum's number).
class TOleNative
{
  public:
    virtual ~TOleNative();
    virtual TOleVariant Plain() const = 0;
};

// Creates a new automation object of the ProgID, or raises EAutomationError when no
// program of that ProgID is installed. "com.sun.star.ServiceManager" is the service
// manager of the program's own LibreOffice session; Excel, Word and M.E.Doc have no
// program on this platform.
TOleVariant CreateOleObject(const QString& progId);
// The running object of the ProgID; raises EAutomationError when none runs.
TOleVariant GetActiveOleObject(const QString& progId);

// A com.sun.star.beans.PropertyValue made by the LibreOffice service manager held in
// `serviceManager`, which is created first when it holds no object yet.
TOleVariant MakeUnoPropertyValue(TOleVariant& serviceManager, const QString& name, const TOleVariant& value);

// The values of a range's data array (rows of equal length; each value a text or a number,
// an empty value the empty text) made at once in the office's own form: a block of
// thousands of cells is then not converted again when the call that takes it is made.
TOleVariant UnoDataArray(const QVector<TOleArgs>& rows);

// The addresses of cell ranges of the sheet with index `sheet` (com.sun.star.table.
// CellRangeAddress each; rows and columns from 0, both ends included) made at once in the
// office's own form: thousands of them cost no struct made and filled field by field.
struct TUnoRangeAddress {
    int Row1, Col1, Row2, Col2;
};
TOleVariant UnoCellRangeAddresses(int sheet, const QVector<TUnoRangeAddress>& ranges);

// A range's data array filled cell by cell straight in the office's own form, every cell
// the empty text until it is given a value. Rows and columns from 0.
class TUnoDataArray
{
  public:
    TUnoDataArray(int rows, int cols);
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    void SetText(int row, int col, const QString& text);
    void SetNumber(int row, int col, double value);
    // The cell as a variant: a text or a number.
    TOleVariant Value(int row, int col) const;
    // The array as the office's call takes it, once it is filled (it shares the cells).
    TOleVariant Variant() const;

  private:
    struct TData;
    int m_rows, m_cols;
    std::shared_ptr<TData> m_data;
};

// In-process servers for ProgIDs that have none on this machine (test fakes register
// themselves here). An empty getActive makes GetActiveOleObject fail for the ProgID.
using TOleFactory = std::function<TOleVariant()>;
void RegisterOleServer(const QString& progId, TOleFactory create, TOleFactory getActive = {});
void UnregisterOleServer(const QString& progId);

// The program's own LibreOffice: a headless soffice with a private profile in a temporary
// folder, reached over a named pipe with a random name. It starts with the first
// CreateOleObject("com.sun.star.ServiceManager") and ends with the program (or here).
void ShutdownOfficeSession();
// Starts the program's LibreOffice ahead of its first use and links to it on a worker, so
// that the first call finds it ready; nothing when no LibreOffice is installed or a session
// is there. A failure is told by the first call that needs the office.
void PrestartOfficeSession();
bool OfficeSessionRunning();
qint64 OfficeSessionProcessId(); // 0 while no soffice runs
// Whether the program's LibreOffice runs batches in itself (our component loaded into it);
// false: their steps go call by call. Starts the session when none runs.
bool OfficeTakesBatches();
