// The in-process M.E.Doc of the tests.
#include "FakeMedoc.h"

#include "ProcessStart.h"
#include "TabelErrors.h"

namespace
{

using TState = std::shared_ptr<TFakeMedocState>;

const QString kProgId = QStringLiteral("Medoc.ZApplication");

// Joins the arguments' texts with '|' for log entries; no arguments give an empty text.
QString ArgsText(const TOleArgs& args)
{
    QStringList parts;
    for (const auto& a : args)
        parts << a.ToString();
    return parts.join(QLatin1Char('|'));
}

class TFakeMedocApplication : public TOleObject
{
  public:
    explicit TFakeMedocApplication(TState s) : S(std::move(s)) {}

    // The entry is logged with the name as given before anything else, so failing calls are logged
    // too. selectfirm needs exactly two arguments and returns whether code|branch is in Firms.
    // Every other name goes to OnOther.
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>&) override
    {
        S->Log << QStringLiteral("Call ") + name + QLatin1Char(' ') + ArgsText(args);
        const QString lower = name.toLower();
        if (lower == QLatin1String("selectfirm")) {
            if (args.size() != 2)
                throw EAutomationError(QStringLiteral("selectfirm: two arguments expected"));
            return TOleVariant(
                S->Firms.contains(TFakeMedocState::FirmKey(args[0].ToString(), args[1].ToString())));
        }
        return Other(lower, args, true);
    }
    TOleVariant Get(const QString& name, const TOleArgs& args) override
    {
        S->Log << QStringLiteral("Get ") + name + QLatin1Char(' ') + ArgsText(args);
        return Other(name.toLower(), args, false);
    }
    void Set(const QString& name, const TOleArgs&, const TOleVariant&) override
    {
        throw EAutomationError(QStringLiteral("Unknown name: ") + name);
    }

  private:
    TOleVariant Other(const QString& name, const TOleArgs& args, bool call)
    {
        if (S->OnOther)
            return S->OnOther(name, args, call);
        throw EAutomationError(QStringLiteral("Unknown name: ") + name);
    }
    TState S;
};

// While a start is pending, a creation with probes left uses one up and fails. The creation that
// finds 0 left succeeds and marks M.E.Doc as running. With ProbesBeforeAnswer 2, creations one and
// two fail (2→1, 1→0) and the third succeeds. A value of -1 is never changed, so creation keeps
// failing.
TOleVariant Create(const TState& s)
{
    if (!s->Running && s->Starting) {
        if (s->ProbesLeft == 0) {
            s->Running = true;
            s->Starting = false;
        } else if (s->ProbesLeft > 0) {
            --s->ProbesLeft;
        }
    }
    if (!s->Running) {
        ++s->FailedCreations;
        throw EAutomationError(QStringLiteral("Недійсний рядок класу: M.E.Doc не запущено"));
    }
    ++s->Creations;
    return TOleVariant(std::shared_ptr<TOleObject>(std::make_shared<TFakeMedocApplication>(s)));
}

} // namespace

FakeMedoc::FakeMedoc() : State(std::make_shared<TFakeMedocState>())
{
    TState state = State;
    RegisterOleServer(
        kProgId, [state] { return Create(state); }, [state] { return Create(state); });
    // Every request is recorded, including failing ones. A start while M.E.Doc is already running
    // leaves the probe count unchanged.
    SetStartProgramHook([state](const QString& program, const QStringList& arguments) {
        state->Starts.push_back({program, arguments});
        if (!state->StartSucceeds)
            return false;
        if (!state->Running) {
            state->Starting = true;
            state->ProbesLeft = state->ProbesBeforeAnswer;
        }
        return true;
    });
    SetPauseThreadHook([state](int ms) { state->Pauses.push_back(ms); });
}

// Removes both hooks and the registration, so later code uses the process layer's normal start and
// pause again.
FakeMedoc::~FakeMedoc()
{
    SetPauseThreadHook(nullptr);
    SetStartProgramHook(nullptr);
    UnregisterOleServer(kProgId);
}
