// The representative protocol and the commission order without an office: who is present,
// the names in the accusative, the wording by sex, the member rows of the signature table,
// through the recording Word.
#include "FakeWord.h"
#include "UnitDeclension.h"
#include "UnitDocCommission.h"
#include "UnitSelectDoc.h"
#include "YearDocFixture.h"

#include <QRegularExpression>

namespace
{
// Tests the representative protocol and the commission order against a recording fake Word. For
// each document, the fixture seeds every expected bookmark as empty, and for the order it also
// adds four tables. The test then fills the form widgets and calls CreatePrizUpov or
// CreateNakKomis. Finally it reads back the bookmark texts, the table cells and the save path.
// AccusativeName and PersonsPresent are also checked directly, and every expected date is the
// third of January 2024.
const char* const ProtocolBookmarks[] = {
    "FirmName2", "FirmName", "dayProt", "monProt", "yearProt", "Prisut", "Za",
    "Za2",       "Upov",     "Upov2",   "Vistup",  "Vistup2",  "Sluh",   "Golov",
    "Golov2",    "GolovPIB", "Sekr",    "Sekr2",   "SekrPIB",  "UpovAs", "UpovAs2"};

// Gives FirmNam, FirmNam2 to FirmNam14, then the date, position and people bookmarks; the order
// test later filters this same list for the firm-name checks.
QStringList OrderBookmarks()
{
    QStringList names{"FirmNam"};
    for (int i = 2; i <= 14; ++i)
        names << "FirmNam" + QString::number(i);
    names << "DateNak"
          << "DateNak2"
          << "DateNak3"
          << "dayProt"
          << "monProt"
          << "yearProt"
          << "Posada"
          << "Posada2"
          << "Posada3"
          << "Zatv"
          << "Zatv2"
          << "Zatv3"
          << "GolKom"
          << "CharMan"
          << "Prisut"
          << "Vistup"
          << "Golov"
          << "Golov2"
          << "Zast"
          << "Zast2"
          << "Za";
    return names;
}

// Adds office kind "MS" plus one department d1 and one position p1, which every employee in these
// tests refers to.
class Commission : public YearDocuments
{
  public:
    void SetUp() override
    {
        YearDocuments::SetUp();
        OfficeKind = "MS";
        Depart("d1", "Бухгалтерія");
        Posada("p1", "Головний бухгалтер");
    }
    // Seeds each protocol bookmark as an empty string and returns the recorded state that the test
    // inspects after generation.
    std::shared_ptr<TFakeWordState> ProtocolWord(FakeWord& word)
    {
        for (const char* b : ProtocolBookmarks)
            word.State->Bookmarks[b] = QString();
        return word.State;
    }
    // The order template gets four tables, and their order matters: the test reads Tables[3], the
    // 5-row, 3-column signature table, by index.
    std::shared_ptr<TFakeWordState> OrderWord(FakeWord& word)
    {
        for (const QString& b : OrderBookmarks())
            word.State->Bookmarks[b] = QString();
        word.State->AddTable(1, 1);
        word.State->AddTable(1, 3);
        word.State->AddTable(1, 2);
        word.State->AddTable(5, 3);
        return word.State;
    }
    // Puts one member per row into SG1 in the columns name, tax number, department and position,
    // as the data in the order tests is laid out.
    void Members(const QList<QStringList>& rows)
    {
        ui().SG1->setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                ui().SG1->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
};
} // namespace

// Expected forms come from DeclinePersonName with sex 1 for a man and 0 for a woman, case 3. The
// ASSERT_NE guards against a declension that changes nothing, which would make the name checks
// pass trivially.
TEST_F(Commission, AccusativeNames)
{
    QString f = "Іваненко", n = "Петро", p = "Сидорович";
    DeclinePersonName(f, n, p, 1, 3);
    const QString man = f + " " + n + " " + p;
    f = "Коваленко", n = "Марія", p = "Петрівна";
    DeclinePersonName(f, n, p, 0, 3);
    const QString woman = f + " " + n + " " + p;
    ASSERT_NE(man, "Іваненко Петро Сидорович");
    struct Case {
        QString name, sex, expected;
    } cases[] = {
        {"Іваненко Петро Сидорович", "1", man},
        {"Іваненко Петро Сидорович ", "1", man}, // a chairman's name part ends with a blank
        {"Коваленко Марія Петрівна", "0", woman},
        {"Іваненко Петро Сидорович", "", "Іваненко Петро Сидорович"}, // no sex code: as it is
        {"", "1", "  "},
        {"", "", "  "},
    };
    // An empty name still yields three empty parts joined by two blanks, whatever the sex code.
    for (const Case& c : cases)
        EXPECT_EQ(AccusativeName(c.name, c.sex), c.expected)
            << c.name.toStdString() << "/" << c.sex.toStdString();
    // Fewer words than three: the parts there are, and no dangling blanks.
    EXPECT_EQ(AccusativeName("Іваненко", "").toStdString(), "Іваненко");
    EXPECT_FALSE(AccusativeName("Іваненко Петро", "1").endsWith(' '));
}

// Covers the day boundary for employment on 3 January 2024: someone hired that day is absent,
// someone dismissed that day is present. "--", an empty text and a null all mean no date. The
// stored name comes back capitalised, so ІВАНЕНКО петро becomes Іваненко Петро.
TEST_F(Commission, WhoIsPresentOnTheThirdOfJanuary)
{
    const QVariant null;
    struct Case {
        QVariant start, end;
        bool present;
    } cases[] = {
        {"2024-01-03", "--", false}, // hired that day
        {"2024-01-02", "--", true},
        {"--", "2024-01-03", true},  // dismissed that day
        {"--", "2024-01-02", false}, // dismissed the day before
        {"", "", true},              // no dates: an empty text counts as none here
        {null, null, true},
        {"2025-01-01", null, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " / " + c.end.toString().toStdString());
        // Each case starts from an empty employee table, so the result holds at most this one
        // person.
        Exec("DELETE FROM employee");
        Employee("g", "1234567890", "ІВАНЕНКО", "петро", "сидорович", c.start, c.end, "d1", "p1");
        EXPECT_EQ(PersonsPresent(2024), c.present ? QStringList{"Іваненко Петро Сидорович"} : QStringList{});
    }
    Exec("DELETE FROM employee");
    // With the tenth argument set, the employee is left out even though neither date excludes him.
    Employee("g", "1234567890", "Іваненко", "Петро", "Сидорович", "--", "--", "d1", "p1", "12345678");
    EXPECT_TRUE(PersonsPresent(2024).isEmpty());
}

// Twelve employees hired in 2020 are all present. The list numbers them "1)" to "12)" and the vote
// count is 12.
TEST_F(Commission, TheProtocolListsTwelvePresentAndDeclinesItsPeople)
{
    FakeWord fake;
    auto word = ProtocolWord(fake);
    QStringList lines;
    for (int i = 1; i <= 12; ++i) {
        Employee("g" + QString::number(i), "1234567890", "Працівник" + QString::number(i), "Петро",
                 "Іванович", "2020-01-01", "--", "d1", "p1");
        lines << QString::number(i) + ") Працівник" + QString::number(i) + " Петро Іванович";
    }
    // one line each, a semicolon between them and a full stop after the last
    const QString expectedList = lines.join(";\r\n") + ".";
    // Each combo is paired with its sex-code edit: representative 0, speaker 0, reporter 1,
    // chairman 1. The secretary has no code.
    ui().ComboBox5->setCurrentText("Коваленко Марія Петрівна");
    ui().EditPol->setText("0");
    ui().ComboBox8->setCurrentText("Сидоренко Ганна Іванівна");
    ui().EditPol3->setText("0");
    ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
    ui().EditDPol->setText("1");
    ui().ComboBox6->setCurrentText("Іваненко Петро Сидорович");
    ui().EditPol1->setText("1");
    ui().ComboBox7->setCurrentText("Петренко Олена Василівна");
    ui().EditPol2->setText("");
    CreatePrizUpov(Request());

    const auto& b = word->Bookmarks;
    // The protocol's first firm bookmark takes the genitive; FirmName2 keeps the name as given.
    EXPECT_EQ(b["FirmName"], FirmNameGenitive("ТОВ «Ромашка»")); // "зборів трудового колективу" whose
    EXPECT_EQ(b["FirmName2"], "ТОВ «Ромашка»");
    EXPECT_EQ(b["dayProt"], "03");
    EXPECT_EQ(b["monProt"], "січня");
    EXPECT_EQ(b["yearProt"], "2024");
    EXPECT_EQ(b["Prisut"], expectedList);
    EXPECT_EQ(b["Za"], "12");
    EXPECT_EQ(b["Za2"], "12");
    EXPECT_EQ(b["Upov"], AccusativeName("Коваленко Марія Петрівна", "0"));
    EXPECT_EQ(b["Upov2"], b["Upov"]);
    // heard (whom) in the accusative, spoke (who) in the nominative
    EXPECT_EQ(b["Vistup"], "Сидоренко Ганну Іванівну, яка запропонувала");
    EXPECT_EQ(b["Vistup2"], "Сидоренко Ганна Іванівна, яка запропонувала");
    EXPECT_EQ(b["Sluh"], AccusativeName("Коваль Петро Сидорович", "1") + ", який доповів");
    EXPECT_EQ(b["Golov"], AccusativeName("Іваненко Петро Сидорович", "1"));
    EXPECT_EQ(b["Golov2"], b["Golov"]);
    // The signature name is the initials followed by the surname.
    EXPECT_EQ(b["GolovPIB"], "П. С. Іваненко");
    // typed, with no code beside it: declined by the sex her patronymic tells
    EXPECT_EQ(b["Sekr"], "Петренко Олену Василівну");
    // the representative chosen is a woman
    EXPECT_EQ(b["UpovAs"], "уповноваженою");
    EXPECT_EQ(b["UpovAs2"], "уповноваженою");
    EXPECT_EQ(b["SekrPIB"], "О. В. Петренко");
    // The saved file name ends with the year the documents are made for.
    EXPECT_EQ(word->SavedAs, output + "Pryznachennya_upovnovajenogo_2024");
}

TEST_F(Commission, TheSpeakersAndTheDirectorsWordingFollowsTheirSex)
{
    // The code the list gave wins; without one, the typed name's patronymic tells the sex; a
    // name that tells none is worded as a man's and left as typed.
    struct Case {
        QString name, sex, accusative, proposed, reported;
    } cases[] = {
        {"Сидоренко Ганна Іванівна", "0", "Сидоренко Ганну Іванівну", ", яка запропонувала",
         ", яка доповіла"},
        {"Сидоренко Гнат Іванович", "1", "Сидоренка Гната Івановича", ", який запропонував",
         ", який доповів"},
        {"Сидоренко Ганна Іванівна", "", "Сидоренко Ганну Іванівну", ", яка запропонувала", ", яка доповіла"},
        {"Сидоренко Гнат Іванович", "", "Сидоренка Гната Івановича", ", який запропонував", ", який доповів"},
        {"Ганна Іванівна Сидоренко", "", "Сидоренко Ганну Іванівну", ", яка запропонувала", ", яка доповіла"},
        {"Сидоренко Ганна", "", "Сидоренко Ганна", ", який запропонував", ", який доповів"},
    };
    // Speaker and reporter get the same name and code, so one case checks Vistup, Vistup2 and Sluh
    // together. Vistup2 is expected in the nominative form DocumentPersonName gives, which for
    // "Ганна Іванівна Сидоренко" puts the surname first.
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + " " + c.sex).toStdString());
        FakeWord fake;
        auto word = ProtocolWord(fake);
        ui().ComboBox8->setCurrentText(c.name);
        ui().EditPol3->setText(c.sex);
        ui().ComboBox2->setCurrentText(c.name);
        ui().EditDPol->setText(c.sex);
        CreatePrizUpov(Request());
        const QString nominative = DocumentPersonName(c.name);
        EXPECT_EQ(word->Bookmarks["Vistup"], c.accusative + c.proposed);
        EXPECT_EQ(word->Bookmarks["Vistup2"], nominative + c.proposed);
        EXPECT_EQ(word->Bookmarks["Sluh"], c.accusative + c.reported);
    }
}

// The signature table puts the chairman in row 1 and the members in rows 3, 5, 7 and 9 of column
// 3. The template's five rows fit two members; three members grow it to 7 rows and four to 9.
// Grown rows get a signing line in column 2, so three members give a line at row 7 only.
TEST_F(Commission, TheOrderWritesItsMembersTwoRowsApart)
{
    // This employee's tax number matches EditPol4, so the chairman line can carry department d1
    // and position p1.
    Employee("gc", "1234567890", "Іваненко", "Петро", "Сидорович", "--", "--", "d1", "p1");
    const QList<QStringList> all = {{"Коваленко Марія Петрівна", "1234567820", "Цех", "Майстер"},
                                    {"Сидоренко Ганна Іванівна", "1234567840", "Склад", "Комірник"},
                                    {"Петренко Олег Васильович", "1234567850", "Цех", "Токар"},
                                    {"Бондар Ірина Олегівна", "1234567860", "Офіс", "Секретар"}};
    struct Case {
        int members;
        QList<int> rows;
        int tableRows;
    } cases[] = {{2, {1, 3, 5}, 5}, {3, {1, 3, 5, 7}, 7}, {4, {1, 3, 5, 7, 9}, 9}};
    // The rows the table grew by get the line to sign that the template's member row has.
    const QMap<int, QList<int>> signed_ = {{2, {}}, {3, {7}}, {4, {7, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        FakeWord fake;
        auto word = OrderWord(fake);
        Members(all.mid(0, c.members));
        ui().ComboBox9->setCurrentText("Іваненко Петро Сидорович");
        ui().EditPol4->setText("1234567890");
        ui().ComboBox1->setCurrentText("Директор");
        ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
        CreateNakKomis(Request());

        const auto& b = word->Bookmarks;
        const QString chairman =
            "Іваненко Петро Сидорович (відділ – Бухгалтерія, посада – Головний бухгалтер)";
        EXPECT_EQ(b["GolKom"], chairman);
        QStringList charMan, prisut = {"Іваненко Петро Сидорович"};
        // The member line adds department and position in brackets, while the presence list holds
        // the chairman first and then the bare names.
        for (int m = 0; m < c.members; ++m) {
            charMan << all[m][0] + " (відділ – " + all[m][2] + ", посада – " + all[m][3] + ")";
            prisut << all[m][0];
        }
        EXPECT_EQ(b["CharMan"], charMan.join(";\r\n") + ".");
        EXPECT_EQ(b["Prisut"], prisut.join(";\r\n") + ".");
        // The vote count is the members plus the chairman, for example 3 members gives 4.
        EXPECT_EQ(b["Za"], QString::number(c.members + 1));
        EXPECT_EQ(b["Vistup"], "Сидоренко Ганна Іванівна, яка запропонувала");
        EXPECT_EQ(b["Golov"], AccusativeName("Іваненко Петро Сидорович", "1"));
        // Zast is the first grid member and Vistup the second. Both are worded by a sex that the
        // last test ties to the member's tax number.
        EXPECT_EQ(b["Zast"], AccusativeName("Коваленко Марія Петрівна", "0"));
        EXPECT_EQ(b["Zast2"], b["Zast"]);
        // the heading names the firm, the order's sentences in the genitive (an abbreviated
        // legal form does not decline)
        for (const QString& name : OrderBookmarks().filter(QRegularExpression("^FirmNam")))
            EXPECT_EQ(b[name], "ТОВ «Ромашка»") << name.toStdString();
        for (const char* name : {"DateNak", "DateNak2", "DateNak3"})
            EXPECT_EQ(b[name], "03.01.2024");
        EXPECT_EQ(b["monProt"], "січня");
        EXPECT_EQ(b["Posada3"], "Директор ТОВ «Ромашка»");
        // The signature under the order is the director from ComboBox2 in initials form.
        EXPECT_EQ(b["Zatv2"], "П. С. Коваль");

        const TFakeWordTable& t = *word->Tables[3];
        EXPECT_EQ(t.Rows, c.tableRows);
        QStringList names = {"П. С. Іваненко"};
        for (int m = 0; m < c.members; ++m)
            names << ShortPersonName(all[m][0]);
        QList<int> written, lines;
        // Cells is keyed by (row, column) in ascending order, so the rows collected come out
        // sorted. Any cell outside columns 2 and 3 fails the column check.
        for (auto it = t.Cells.begin(); it != t.Cells.end(); ++it) {
            if (it.key().second == 2) {
                EXPECT_EQ(it.value(), "__________________");
                lines << it.key().first;
                continue;
            }
            EXPECT_EQ(it.key().second, 3);
            written << it.key().first;
        }
        EXPECT_EQ(written, c.rows);
        EXPECT_EQ(lines, signed_[c.members]);
        // The names pair up with the rows in order: the chairman's initials in row 1, then each
        // member's short name.
        for (int i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(t.Cell(c.rows[i], 3), names[i]);
        EXPECT_EQ(word->SavedAs, output + "Nakaz_komisiya_fss_2024");
    }
}

// The chairman's tax number matches no employee, so department and position are left empty while
// the brackets and dashes stay.
TEST_F(Commission, AChairmanWhoIsNoEmployeeStillGetsTheOrder)
{
    FakeWord fake;
    auto word = OrderWord(fake);
    Members({{"Коваленко Марія Петрівна", "", "Цех", "Майстер"}, {"Сидоренко Ганна Іванівна", "", "", ""}});
    ui().ComboBox9->setCurrentText("Іваненко Петро Сидорович");
    ui().EditPol4->setText("9999999999");
    CreateNakKomis(Request());
    EXPECT_EQ(word->Bookmarks["GolKom"], "Іваненко Петро Сидорович (відділ – , посада – )");
    // No sex code from an empty tax number: the names stay as chosen.
    EXPECT_EQ(word->Bookmarks["Zast"], "Коваленко Марія Петрівна");
    // Without a sex, the wording falls back to the masculine form even for a woman's name.
    EXPECT_EQ(word->Bookmarks["Vistup"], "Сидоренко Ганна Іванівна, який запропонував");
    EXPECT_EQ(word->SavedAs, output + "Nakaz_komisiya_fss_2024");
}
