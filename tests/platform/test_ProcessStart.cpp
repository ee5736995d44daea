// Starting another program: the arguments arrive one by one exactly as given, a missing
// program is reported, and the seams record instead of starting or sleeping.
#include "ProcessStart.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

TEST(ProcessStart, ArgumentsReachTheProgramUnchanged)
{
    TempProgramFolder dir;
    const QString out = dir.File(QStringLiteral("args.txt"));
    const QString script = dir.File(QStringLiteral("start file.sh"));
    // The started program writes each argument it got on a line of its own, then renames
    // the file into place so the test never reads it half-written.
    ASSERT_TRUE(dir.Write(QStringLiteral("start file.sh"),
                          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
                          "mv \"$0.tmp\" \"" +
                              out.toUtf8() + "\"\n"));
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList args{QStringLiteral("-user"), QStringLiteral("Іван \"Бухгалтер\" Петренко"),
                           QStringLiteral("-pass"), QStringLiteral("p w; touch hacked"),
                           QStringLiteral("-org"),  QStringLiteral("12345678")};
    ASSERT_TRUE(StartProgram(script, args));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), args.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_FALSE(QFile::exists(dir.File(QStringLiteral("hacked"))));
}

TEST(ProcessStart, MissingProgramIsAFailure)
{
    TempProgramFolder dir;
    EXPECT_FALSE(StartProgram(dir.File(QStringLiteral("no such start file")), {QStringLiteral("-org")}));
    EXPECT_FALSE(StartProgram(QString(), {}));
}

TEST(ProcessStart, HooksRecordInsteadOfStartingOrSleeping)
{
    QString program;
    QStringList arguments;
    SetStartProgramHook([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return false;
    });
    EXPECT_FALSE(
        StartProgram(QStringLiteral("/nowhere/ezvit.exe"), {QStringLiteral("-dept"), QStringLiteral("1")}));
    SetStartProgramHook(nullptr);
    EXPECT_EQ(program, QStringLiteral("/nowhere/ezvit.exe"));
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("-dept"), QStringLiteral("1")}));

    QList<int> pauses;
    SetPauseThreadHook([&](int ms) { pauses << ms; });
    PauseThread(10000);
    SetPauseThreadHook(nullptr);
    EXPECT_EQ(pauses, QList<int>{10000});
}
