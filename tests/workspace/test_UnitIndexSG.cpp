// The sort-order dialog over the main window offscreen: the radios from the sort flags,
// the flags from the radios at every close, and the personnel list reloaded in that order.
#include "UnitIndexSG.h"
#include "WindowTitle.h"
#include "qzmain.h"
#include "ui_qzmain.h"

#include "TestSupport.h"
#include "UnitCalendarPersonnel.h"
#include "UnitSQLLite3.h"
#include "VerifyBase.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{
using TFlags = std::array<bool, 4>;

TFlags Flags()
{
    return {SortTabNomAsc, SortTabNomDesc, SortNameAsc, SortNameDesc};
}

void SetFlags(const TFlags& f)
{
    SortTabNomAsc = f[0];
    SortTabNomDesc = f[1];
    SortNameAsc = f[2];
    SortNameDesc = f[3];
}

class IndexSG : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        const char* rows[][2] = {{"Коваль", "1"}, {"Іванов", "10"}, {"Зайцев", "9"}};
        for (const auto& r : rows) {
            TSQLQuery q;
            ASSERT_TRUE(
                ExecLocalSql(q,
                             "INSERT INTO employee (okpo, guid, family, name, sec_name, tab_nom, date_start, "
                             "date_end) VALUES ('', ?, ?, 'Іван', 'Іванович', ?, '--', '--')",
                             {r[0], r[0], r[1]}));
        }
        w = std::make_unique<TFormqzmain>();
        Formqzmain = w.get();
        w->ui->cbMonth->addItem("березень");
        w->ui->seYear->setValue(2024);
        dlg = new TFormIndexSG(w.get());
    }
    void TearDown() override
    {
        w.reset();
        SetFlags({true, false, false, false});
        CloseLocalDatabase();
    }
    QRadioButton* Radio(int n) { return dlg->findChild<QRadioButton*>(QString("RadioButton%1").arg(n)); }
    QStringList Families()
    {
        QStringList out;
        for (int r = 0; r < w->sgPer->rowCount(); ++r)
            out << CellText(w->sgPer, PerName, r).section(' ', 0, 0);
        return out;
    }

    TempProgramFolder folder;
    std::unique_ptr<TFormqzmain> w;
    TFormIndexSG* dlg = nullptr;
};

// The dialog makes its controls when it is first shown, not at creation; shown, it has
// its four radios with their arrows and its title whole.
TEST_F(IndexSG, TheControlsAreMadeWhenTheDialogIsFirstShown)
{
    EXPECT_EQ(Radio(1), nullptr);
    EXPECT_TRUE(dlg->windowTitle().isEmpty());
    dlg->show();
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(Radio(n), nullptr) << n;
        EXPECT_FALSE(Radio(n)->icon().isNull()) << n;
    }
    EXPECT_FALSE(dlg->windowTitle().isEmpty());
    EXPECT_GE(dlg->minimumWidth(), TitleBarWidth(dlg));
    dlg->reject();
}

TEST_F(IndexSG, ClosingTakesTheChosenOrderAndReloadsTheList)
{
    struct Case {
        int radio; // 0 = no change
        TFlags flags;
        QStringList families;
    };
    const Case cases[] = {
        {1, {true, false, false, false}, {"Коваль", "Зайцев", "Іванов"}},
        {2, {false, true, false, false}, {"Іванов", "Зайцев", "Коваль"}},
        {3, {false, false, true, false}, {"Зайцев", "Іванов", "Коваль"}},
        {4, {false, false, false, true}, {"Коваль", "Іванов", "Зайцев"}},
        {0, {false, false, false, true}, {"Коваль", "Іванов", "Зайцев"}},
    };
    SetFlags({true, false, false, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        w->sgPer->setRowCount(0);
        dlg->show();
        if (c.radio)
            Radio(c.radio)->click();
        dlg->reject(); // the close box and Escape both end here
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(Families(), c.families);
    }
}

TEST_F(IndexSG, RadiosShowTheFlags)
{
    struct Case {
        TFlags flags;
        int shown;    // the one radio chosen, 0 = none
        TFlags after; // flags after closing without a change
    };
    const Case cases[] = {
        {{false, false, true, false}, 3, {false, false, true, false}},
        {{false, false, false, false}, 0, {false, false, false, false}},
        {{false, true, false, true}, 2, {false, true, false, false}}, // a hand-edited settings file
    };
    for (const Case& c : cases) {
        SetFlags(c.flags);
        dlg->show();
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(Radio(n)->isChecked(), n == c.shown) << n;
        dlg->reject();
        EXPECT_EQ(Flags(), c.after);
        // The list always has an order.
        EXPECT_EQ(w->sgPer->rowCount(), 3);
    }
}

TEST_F(IndexSG, OpensCentredOverTheMainWindow)
{
    // Wherever the main window stands, the dialog opens in its middle, and again after the
    // main window has moved.
    for (const QPoint& at : {QPoint(100, 80), QPoint(20, 10)}) {
        w->resize(900, 600);
        w->move(at);
        w->show();
        dlg->show();
        const QRect owner = w->frameGeometry();
        const QRect own = dlg->frameGeometry();
        EXPECT_EQ(own.left(), owner.left() + (owner.width() - dlg->width()) / 2) << at.x();
        EXPECT_EQ(own.top(), owner.top() + (owner.height() - dlg->height()) / 2) << at.x();
        EXPECT_EQ(dlg->windowTitle(), "Сортувати за ...");
        EXPECT_GE(dlg->width(), TitleBarWidth(dlg)) << "the title bar holds the title whole";
        dlg->reject();
    }
}
} // namespace
