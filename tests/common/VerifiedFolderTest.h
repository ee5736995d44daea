// A test in a temp program folder whose database the start-up check has just made with the
// full schema; the message dialog's answers are scripted.
#pragma once

#include "DialogScript.h"
#include "TestSupport.h"
#include "UnitSQLLite3.h"
#include "UnitType.h"
#include "VerifyBase.h"

#include <gtest/gtest.h>

class VerifiedFolderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        CloseLocalDatabase();
        FirmConnect = TConnect();
        ASSERT_TRUE(VerifyDatabase());
    }
    void TearDown() override { CloseLocalDatabase(); }
    QString Db() const { return folder.File(QStringLiteral("db/Virlan.db")); }

    TempProgramFolder folder;
    DialogScript dialogs;
};
