// Batches of automation steps on objects of no office (the road every backend without a
// batch runner takes): the steps run in order, results serve as later targets, several
// properties go one by one, and a failing step stops the rest.
#include "Automation.h"
#include "TabelErrors.h"

#include <gtest/gtest.h>

namespace
{

// Writes every step it gets into a shared log; a call named "make..." or "getByIndex" gives
// a new object, a step named "fail" is refused.
class Recorder : public TOleObject
{
  public:
    Recorder(QString name, std::shared_ptr<QStringList> log) : m_name(std::move(name)), m_log(std::move(log))
    {
    }
    TOleVariant Call(const QString& name, const TOleArgs& args,
                     const QVector<QPair<QString, TOleVariant>>&) override
    {
        QStringList shown;
        for (const TOleVariant& a : args)
            shown << (a.GetKind() == TOleVariant::Array ? QStringLiteral("[%1]").arg(a.ToArray().size())
                                                        : a.ToString());
        m_log->append(QStringLiteral("%1.%2(%3)").arg(m_name, name, shown.join(',')));
        if (name == QLatin1String("fail"))
            throw EAutomationError(QStringLiteral("відмовлено"));
        if (name.startsWith(QLatin1String("make")) || name == QLatin1String("getByIndex"))
            return TOleVariant(
                std::make_shared<Recorder>(m_name + QLatin1Char('/') + args.value(0).ToString(), m_log));
        return TOleVariant();
    }
    TOleVariant Get(const QString& name, const TOleArgs&) override { return Call(name, {}, {}); }
    void Set(const QString& name, const TOleArgs&, const TOleVariant& value) override
    {
        m_log->append(QStringLiteral("%1.%2=%3").arg(m_name, name, value.ToString()));
        if (name == QLatin1String("fail"))
            throw EAutomationError(QStringLiteral("відмовлено"));
    }

  private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};

struct Fixture {
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    TOleVariant sheet{std::make_shared<Recorder>(QStringLiteral("sheet"), log)};
    TOleVariant book{std::make_shared<Recorder>(QStringLiteral("book"), log)};
};

} // namespace

TEST(OleBatch, StepsRunInOrderOnlyWhenRunAndResultsServeAsTargets)
{
    Fixture f;
    TOleBatch batch;
    const TOleBatch::TRef range = batch.Call(f.sheet, "makeRange", {"A1:B2"});
    batch.Call(range, "merge", {true});
    batch.Set(f.book, "Modified", false);
    batch.SetProperties(range, {{QStringLiteral("CharHeight"), 10}, {QStringLiteral("HoriJustify"), 2}});
    batch.Set(batch.Call(range, "makeCell", {"A1"}), "String", "Ґ");
    batch.Call(f.sheet, "rows", {TOleVariant(TOleArgs{1, 2, 3})});
    batch.SetEach(batch.Call(f.sheet, "makeRows", {"all"}), "Break", {4, 7}, true);
    EXPECT_TRUE(f.log->isEmpty()); // nothing reaches an object before Run
    EXPECT_FALSE(batch.IsEmpty());
    batch.Run();
    EXPECT_TRUE(batch.IsEmpty());
    EXPECT_EQ(f.log->join('\n').toStdString(),
              QStringList({"sheet.makeRange(A1:B2)", "sheet/A1:B2.merge(True)", "book.Modified=False",
                           "sheet/A1:B2.CharHeight=10", "sheet/A1:B2.HoriJustify=2",
                           "sheet/A1:B2.makeCell(A1)", "sheet/A1:B2/A1.String=Ґ", "sheet.rows([3])",
                           "sheet.makeRows(all)", "sheet/all.getByIndex(4)", "sheet/all/4.Break=True",
                           "sheet/all.getByIndex(7)", "sheet/all/7.Break=True"})
                  .join('\n')
                  .toStdString());
    // Results asked for come back at their steps' places, the others stay empty.
    f.log->clear();
    const TOleBatch::TRef made = batch.Call(f.sheet, "makeThing", {"x"});
    const TOleBatch::TRef read = batch.Get(made, "Size");
    batch.Keep(made);
    const TOleArgs results = batch.Run();
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[made].IsObject());
    EXPECT_TRUE(results[read].IsEmpty());
    EXPECT_EQ(f.log->join('\n').toStdString(), "sheet.makeThing(x)\nsheet/x.Size()");

    // An empty batch runs nothing, and a run batch does not run again.
    f.log->clear();
    batch.Run();
    EXPECT_TRUE(f.log->isEmpty());
}

TEST(OleBatch, AFailingStepRaisesItsErrorAndTheStepsAfterItDoNotRun)
{
    Fixture f;
    TOleBatch batch;
    batch.Set(f.sheet, "First", 1);
    batch.Call(f.sheet, "fail");
    batch.Set(f.sheet, "Third", 3);
    EXPECT_THROW(batch.Run(), EAutomationError);
    EXPECT_EQ(f.log->join('\n').toStdString(), "sheet.First=1\nsheet.fail()");
    // The failed batch is empty: the next run starts afresh.
    EXPECT_TRUE(batch.IsEmpty());
    batch.Set(f.book, "Again", 4);
    batch.Run();
    EXPECT_EQ(f.log->last().toStdString(), "book.Again=4");

    // Cleared steps never run; a step on a value that is no object is refused at once.
    f.log->clear();
    batch.Set(f.sheet, "Dropped", 5);
    batch.Clear();
    batch.Run();
    EXPECT_TRUE(f.log->isEmpty());
    EXPECT_THROW(batch.Set(TOleVariant(5), "Value", 1), EAutomationError);
}
