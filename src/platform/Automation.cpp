// The variant type, the ProgID registry and the dispatch of the automation layer.
#include "Automation.h"

#include "AutomationUno.h"
#include "TabelErrors.h"

#include <QHash>

// The destructors are defined here, out of line, so that each of the two abstract bases has a
// single place of definition.
TOleObject::~TOleObject() = default;
TOleNative::~TOleNative() = default;

TOleVariant::TOleVariant(bool value) : m_kind(Bool), m_bool(value) {}
TOleVariant::TOleVariant(int value) : m_kind(Int), m_int(value) {}
TOleVariant::TOleVariant(double value) : m_kind(Double), m_double(value) {}
TOleVariant::TOleVariant(const QString& value) : m_kind(String), m_string(value) {}
TOleVariant::TOleVariant(const char* value) : m_kind(String), m_string(QString::fromUtf8(value)) {}
TOleVariant::TOleVariant(const QDateTime& value) : m_kind(DateTime), m_dateTime(value) {}
TOleVariant::TOleVariant(const QDate& value) : m_kind(DateTime), m_dateTime(value.startOfDay()) {}
// A null pointer gives an Empty variant, so IsObject() and ToObject() treat it the same as no
// value at all.
TOleVariant::TOleVariant(std::shared_ptr<TOleObject> object)
    : m_kind(object ? Object : Empty), m_object(std::move(object))
{
}
TOleVariant::TOleVariant(const TOleArgs& items) : m_kind(Array), m_array(std::make_shared<TOleArgs>(items)) {}

// A null native leaves the variant Empty. Only a non-null one gets the Native kind.
TOleVariant TOleVariant::FromNative(std::shared_ptr<TOleNative> native)
{
    TOleVariant v;
    if (native) {
        v.m_kind = Native;
        v.m_native = std::move(native);
    }
    return v;
}

namespace
{
[[noreturn]] void ConvertFailure(const char* to)
{
    throw EAutomationError(QStringLiteral("Значення не можна перетворити на %1").arg(QString::fromUtf8(to)));
}
} // namespace

// Kinds with no rule here (DateTime, Object, Array) raise EAutomationError. A Native is judged by
// its Plain() value instead.
bool TOleVariant::ToBool() const
{
    switch (m_kind) {
    case Empty:
        return false;
    case Bool:
        return m_bool;
    case Int:
        return m_int != 0;
    case Double:
        return m_double != 0;
    case String: {
        const QString s = m_string.trimmed();
        // The text is trimmed first, and only "true" and "false" ignore letter case. So " TRUE "
        // and "-1" give true, "0" gives false, and "yes" raises.
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1") ||
            s == QLatin1String("-1"))
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
            return false;
        ConvertFailure("логічне значення");
    }
    case Native:
        return m_native->Plain().ToBool();
    default:
        ConvertFailure("логічне значення");
    }
}

double TOleVariant::Number(const char* to) const
{
    switch (m_kind) {
    case Empty:
        return 0;
    case Bool:
        return m_bool ? -1 : 0;
    case Int:
        return m_int;
    case Double:
        return m_double;
    case String: {
        bool ok = false;
        const double d = m_string.trimmed().toDouble(&ok);
        if (!ok)
            ConvertFailure(to);
        return d;
    }
    case Native:
        return m_native->Plain().Number(to);
    default:
        ConvertFailure(to);
    }
}

// Every int is exact in a double, so an int comes back unchanged.
int TOleVariant::ToInt() const
{
    // qRound rounds halves away from zero: 2.5 gives 3, -2.5 gives -3, and a true Bool gives -1.
    return qRound(Number("ціле число"));
}

double TOleVariant::ToDouble() const
{
    return Number("дробове число");
}

QString TOleVariant::ToString() const
{
    switch (m_kind) {
    case Empty:
        return QString();
    case Bool:
        return m_bool ? QStringLiteral("True") : QStringLiteral("False");
    case Int:
        return QString::number(m_int);
    case Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives "0.3" rather than
        // "0.30000000000000004".
        return QString::number(m_double, 'g', 15);
    case String:
        return m_string;
    case DateTime:
        // A DateTime is written day first with a 24-hour clock, for example "05.03.2024 14:07:00".
        // Object and Array kinds raise.
        return m_dateTime.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case Native:
        return m_native->Plain().ToString();
    default:
        ConvertFailure("текст");
    }
}

// Text is never parsed as a date. Only a DateTime converts, and Empty gives an invalid QDateTime.
QDateTime TOleVariant::ToDateTime() const
{
    if (m_kind == DateTime)
        return m_dateTime;
    if (m_kind == Empty)
        return QDateTime();
    ConvertFailure("дату");
}

std::shared_ptr<TOleObject> TOleVariant::ToObject() const
{
    if (m_kind != Object || !m_object)
        throw EAutomationError(QStringLiteral("Значення не є об’єктом автоматизації"));
    return m_object;
}

// m_array is a shared_ptr, so every copy of the variant points at the same vector.
const TOleArgs& TOleVariant::ToArray() const
{
    if (m_kind != Array)
        ConvertFailure("масив");
    return *m_array;
}

// Because the vector is shared, writing through this reference changes every copy of the variant
// that holds the array.
TOleArgs& TOleVariant::ToArray()
{
    if (m_kind != Array)
        ConvertFailure("масив");
    return *m_array;
}

// ToObject() raises first when the variant holds no object. The call itself goes out with no named
// arguments.
TOleVariant TOleVariant::Call(const QString& name, const TOleArgs& args) const
{
    return ToObject()->Call(name, args, {});
}

TOleVariant TOleVariant::CallNamed(const QString& name, const TOleArgs& args,
                                   const QVector<QPair<QString, TOleVariant>>& named) const
{
    return ToObject()->Call(name, args, named);
}

TOleVariant TOleVariant::Get(const QString& name, const TOleArgs& args) const
{
    return ToObject()->Get(name, args);
}

void TOleVariant::Set(const QString& name, const TOleVariant& value) const
{
    ToObject()->Set(name, {}, value);
}

void TOleVariant::Set(const QString& name, const TOleArgs& args, const TOleVariant& value) const
{
    ToObject()->Set(name, args, value);
}

// --- ProgIDs ---

namespace
{
struct TOleServer {
    TOleFactory Create;
    TOleFactory GetActive;
};

// The registry is a function-local static, so it is built on first use. Its keys are lower-cased,
// which makes every ProgID lookup ignore letter case.
QHash<QString, TOleServer>& Servers()
{
    static QHash<QString, TOleServer> servers;
    return servers;
}

const QString kUnoServiceManager = QStringLiteral("com.sun.star.ServiceManager");

[[noreturn]] void NotInstalled(const QString& progId)
{
    throw EAutomationError(
        QStringLiteral("Недійсний рядок класу: програму \"%1\" не встановлено").arg(progId));
}
} // namespace

void RegisterOleServer(const QString& progId, TOleFactory create, TOleFactory getActive)
{
    // Registering the same ProgID again, in any letter case, replaces the earlier pair of
    // factories.
    Servers().insert(progId.toLower(), TOleServer{std::move(create), std::move(getActive)});
}

void UnregisterOleServer(const QString& progId)
{
    Servers().remove(progId.toLower());
}

// serviceManager is both read and written. The first call creates the service manager and stores
// it there, and later calls reuse it, so many property values cost one creation.
TOleVariant MakeUnoPropertyValue(TOleVariant& serviceManager, const QString& name, const TOleVariant& value)
{
    if (!serviceManager.IsObject())
        serviceManager = CreateOleObject(QStringLiteral("com.sun.star.ServiceManager"));
    TOleVariant pv = serviceManager.Call("Bridge_GetStruct", {"com.sun.star.beans.PropertyValue"});
    pv.Set("Name", name);
    pv.Set("Value", value);
    return pv;
}

TOleVariant CreateOleObject(const QString& progId)
{
    const auto it = Servers().constFind(progId.toLower());
    // A registered factory takes precedence over the built-in LibreOffice ProgID. An entry whose
    // Create is empty falls through to the built-in check and then to the "not installed" error.
    if (it != Servers().constEnd() && it->Create)
        return it->Create();
    if (progId.compare(kUnoServiceManager, Qt::CaseInsensitive) == 0)
        return UnoCreateServiceManager();
    NotInstalled(progId);
}

TOleVariant GetActiveOleObject(const QString& progId)
{
    const auto it = Servers().constFind(progId.toLower());
    // Unlike CreateOleObject, a registered entry with no GetActive does not fall back to
    // LibreOffice. It raises "not running" at once.
    if (it != Servers().constEnd()) {
        if (it->GetActive)
            return it->GetActive();
        throw EAutomationError(QStringLiteral("Операція недоступна: \"%1\" не запущено").arg(progId));
    }
    if (progId.compare(kUnoServiceManager, Qt::CaseInsensitive) == 0)
        return UnoActiveServiceManager();
    NotInstalled(progId);
}

// --- batches ---

int TOleBatch::ObjectTarget(const TOleVariant& object)
{
    if (!object.IsObject())
        throw EAutomationError(QStringLiteral("Виклик до значення, яке не є об’єктом"));
    // Objects are matched by pointer identity and encoded as -(index + 1): the first object given
    // is -1, the second -2. Giving the same object again reuses its slot.
    for (int i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].ToObject() == object.ToObject())
            return -i - 1;
    m_objects.append(object);
    return -int(m_objects.size());
}

TOleBatch::TRef TOleBatch::Add(int target, TOleBatchStep::TKind kind, const QString& name,
                               const TOleArgs& args)
{
    // The new step starts with Keep false, and its index in m_steps becomes its TRef.
    m_steps.append({target, kind, false, name, args});
    return int(m_steps.size()) - 1;
}

TOleBatch::TRef TOleBatch::Call(const TOleVariant& object, const QString& name, const TOleArgs& args)
{
    return Add(ObjectTarget(object), TOleBatchStep::Call, name, args);
}

TOleBatch::TRef TOleBatch::Call(TRef target, const QString& name, const TOleArgs& args)
{
    // Q_ASSERT checks only in debug builds. The target must be a step already queued, so that its
    // result exists before this step runs.
    Q_ASSERT(target >= 0 && target < m_steps.size());
    return Add(target, TOleBatchStep::Call, name, args);
}

void TOleBatch::Set(const TOleVariant& object, const QString& name, const TOleVariant& value)
{
    Add(ObjectTarget(object), TOleBatchStep::Set, name, {value});
}

void TOleBatch::Set(TRef target, const QString& name, const TOleVariant& value)
{
    Q_ASSERT(target >= 0 && target < m_steps.size());
    Add(target, TOleBatchStep::Set, name, {value});
}

void TOleBatch::SetProperties(TRef target, const QVector<QPair<QString, TOleVariant>>& values)
{
    Q_ASSERT(target >= 0 && target < m_steps.size());
    TOleArgs names, items;
    for (const auto& v : values) {
        names.append(v.first);
        items.append(v.second);
    }
    // Names and values go into two parallel arrays, matched by position k when the batch runs.
    Add(target, TOleBatchStep::SetMany, QString(), {TOleVariant(names), TOleVariant(items)});
}

void TOleBatch::SetEach(TRef target, const QString& name, const QVector<int>& indexes,
                        const TOleVariant& value)
{
    Q_ASSERT(target >= 0 && target < m_steps.size());
    TOleArgs at;
    at.reserve(indexes.size());
    // Each index becomes an Int variant, so the indexes can travel as one Array argument.
    for (int i : indexes)
        at.append(i);
    Add(target, TOleBatchStep::SetEach, name, {TOleVariant(at), value});
}

TOleBatch::TRef TOleBatch::Get(const TOleVariant& object, const QString& name)
{
    return Add(ObjectTarget(object), TOleBatchStep::Get, name, {});
}

TOleBatch::TRef TOleBatch::Get(TRef target, const QString& name)
{
    Q_ASSERT(target >= 0 && target < m_steps.size());
    return Add(target, TOleBatchStep::Get, name, {});
}

void TOleBatch::Clear()
{
    m_objects.clear();
    m_steps.clear();
}

TOleArgs TOleBatch::Run()
{
    if (m_steps.isEmpty())
        return {};
    // The queue is taken out before anything runs, so the batch is empty afterwards even when a
    // step throws.
    const TOleArgs objects = std::move(m_objects);
    const QVector<TOleBatchStep> steps = std::move(m_steps);
    Clear();
    // Every slot starts Empty. Only the steps marked Keep are filled in.
    TOleArgs kept(steps.size());
    // The UNO backend gets the first chance to run the whole batch. When it returns false, the
    // steps run here one at a time, in order.
    if (UnoRunBatch(objects, steps, kept))
        return kept;
    TOleArgs results(steps.size());
    for (int i = 0; i < steps.size(); ++i) {
        const TOleBatchStep& step = steps[i];
        // A step targets either an earlier step's result or one of the objects given to the batch,
        // using the sign encoding from ObjectTarget.
        const TOleVariant& target = step.Target >= 0 ? results[step.Target] : objects[-step.Target - 1];
        switch (step.Kind) {
        case TOleBatchStep::Call:
            results[i] = target.Call(step.Name, step.Args);
            break;
        case TOleBatchStep::Set:
            target.Set(step.Name, step.Args.value(0));
            break;
        case TOleBatchStep::Get:
            results[i] = target.Get(step.Name);
            break;
        case TOleBatchStep::SetMany: {
            const TOleArgs& names = step.Args[0].ToArray();
            const TOleArgs& items = step.Args[1].ToArray();
            for (int k = 0; k < names.size(); ++k)
                target.Set(names[k].ToString(), items[k]);
            break;
        }
        case TOleBatchStep::SetEach:
            for (const TOleVariant& at : step.Args[0].ToArray())
                target.Call(QStringLiteral("getByIndex"), {at}).Set(step.Name, step.Args[1]);
            break;
        }
        // Results of steps that were not kept are dropped, even though later steps in this run may
        // have used them as targets.
        if (step.Keep)
            kept[i] = results[i];
    }
    return kept;
}
