// The representative protocol and the commission order through the program's own
// LibreOffice, read back from the stored files; and a check that each year template holds
// every bookmark and table its filler writes.
#include "UnitDocCommission.h"
#include "WriterTemplate.h"
#include "YearDocFixture.h"

#include <QSet>

TEST_F(YearDocuments, EveryYearTemplateHoldsItsBookmarksAndTables)
{
    // The commission order's bookmarks: FirmNam and FirmNam2 through FirmNam14 (fourteen firm-name
    // slots), then the date, post, approver, chairman, attendance and vote fields used by
    // NakKomFSS.rtf below.
    QStringList order{"FirmNam"};
    for (int i = 2; i <= 14; ++i)
        order << "FirmNam" + QString::number(i);
    order << "DateNak"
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
    // One template per case; growing is a 1-based index into the body's tables, so 0 can mean "no
    // growing table" and the row checks are skipped.
    struct Case {
        QString name;
        QStringList bookmarks;
        int tables;      // the body's tables
        int growing;     // the table whose last row is copied (0: none)
        int rows;        // its rows
        int dataColumns; // cells of its last row at least
    } cases[] = {
        {"ShtatRoz.rtf", {"in_date", "FirmName", "ZatvPIB", "ZatvPos", "KadrPIB", "BuhPIB"}, 2, 2, 4, 6},
        {"ChrtVac.rtf",
         {"day", "FirmNam1", "FirmNam2", "month", "PidPIB", "PidPos", "year1", "year2", "ZatPIB", "ZatPos"},
         1,
         1,
         3,
         5},
        {"ProtUpov.rtf",
         {"FirmName2", "FirmName", "dayProt", "monProt", "yearProt", "Prisut", "Za",
          "Za2",       "Upov",     "Upov2",   "Vistup",  "Vistup2",  "Sluh",   "Golov",
          "Golov2",    "GolovPIB", "Sekr",    "Sekr2",   "SekrPIB",  "UpovAs", "UpovAs2"},
         1,
         0,
         0,
         0},
        {"NakKomFSS.rtf", order, 4, 4, 5, 3},
    };
    // Each template is opened straight from the fixture's templates folder, not from a filled
    // copy, so these checks describe the blank file the fillers start from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        WriterReadBack doc(folder.File("templates/" + c.name));
        QStringList names;
        // The bookmark names come from Writer through UNO (getBookmarks, then getElementNames), so
        // they are what LibreOffice itself finds in the RTF.
        const TOleVariant elementNames = doc.Doc.Call("getBookmarks").Call("getElementNames");
        for (const TOleVariant& n : elementNames.ToArray())
            names << n.ToString();
        // Comparing as sets fails on any missing or extra bookmark but ignores order and collapses
        // duplicate names.
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
                  QSet<QString>(c.bookmarks.begin(), c.bookmarks.end()));
        for (const QString& b : c.bookmarks)
            if (b.startsWith("UpovAs")) // the title in its masculine form until the person is known
                EXPECT_EQ(doc.Bookmark(b), "уповноваженим") << b.toStdString();
            else
                EXPECT_EQ(doc.Bookmark(b), "[" + b + "]") << b.toStdString(); // a placeholder to replace
        // ASSERT returns from the whole test, so a wrong table count in one case also skips the
        // cases after it in the array.
        const QVector<TOleVariant> tables = doc.Tables();
        ASSERT_EQ(tables.size(), c.tables);
        if (c.growing) {
            // growing is 1-based, so NakKomFSS.rtf's 4 selects tables[3], the last of its four
            // tables.
            const TOleVariant t = tables[c.growing - 1];
            EXPECT_EQ(WriterReadBack::RowCount(t), c.rows);
            // getCellByPosition takes a zero-based column and row, so rows - 1 is the last row;
            // for ShtatRoz.rtf that is row 3 of table 2, and columns 0 to 5 must exist there.
            for (int col = 0; col < c.dataColumns; ++col)
                EXPECT_TRUE(t.Call("getCellByPosition", {col, c.rows - 1}).IsObject()) << col;
        }
    }
}

TEST_F(YearDocuments, RepresentativeProtocolIsStoredThroughWriter)
{
    // Three staff hired in 2020, with upper-case surnames and lower-case given names; the body
    // check below expects them printed as "Працівник1 Петро Іванович", so the letter case is
    // normalised.
    for (int i = 1; i <= 3; ++i)
        Employee("g" + QString::number(i), "1234567890", "ПРАЦІВНИК" + QString::number(i), "петро",
                 "іванович", "2020-01-01", "--", "d1", "p1");
    // A fourth person hired on 2024-01-03; the test expects this person left out of the list (body
    // lacks "Новий") and the count Za to stay at 3.
    Employee("g9", "1234567890", "Новий", "Петро", "Іванович", "2024-01-03", "--", "d1", "p1");
    FirmName = "ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»";
    // Each name box is paired with an edit field holding "0" or "1"; the same value is passed to
    // AccusativeName below, "0" beside women's names and "1" beside men's, and the protocol's
    // wording follows it.
    ui().ComboBox5->setCurrentText("Коваленко Марія Петрівна");
    ui().EditPol->setText("0");
    ui().ComboBox8->setCurrentText("Сидоренко Ганна Іванівна");
    ui().EditPol3->setText("0");
    ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
    ui().EditDPol->setText("1");
    ui().ComboBox6->setCurrentText("Іваненко Петро Сидорович");
    ui().EditPol1->setText("1");
    ui().ComboBox7->setCurrentText("Петренко Олена Василівна");
    ui().EditPol2->setText("0");
    CreatePrizUpov(Request());

    // The stored name carries the year 2024; the file must exist before WriterReadBack opens it,
    // so a missing file stops the test instead of failing every check.
    const QString stored = output + "Pryznachennya_upovnovajenogo_2024.rtf";
    ASSERT_TRUE(QFile::exists(stored));
    WriterReadBack doc(stored);
    EXPECT_EQ(doc.Bookmark("Upov"), AccusativeName("Коваленко Марія Петрівна", "0"));
    EXPECT_EQ(doc.Bookmark("Golov2"), AccusativeName("Іваненко Петро Сидорович", "1"));
    // GolovPIB is the chairman chosen in ComboBox6 shortened to initials first, then surname.
    EXPECT_EQ(doc.Bookmark("GolovPIB"), "П. С. Іваненко");
    EXPECT_EQ(doc.Bookmark("SekrPIB"), "О. В. Петренко");
    EXPECT_EQ(doc.Bookmark("Za"), "3");
    const QString body = doc.BodyText();
    EXPECT_TRUE(body.contains("«03» січня 2024 р.")) << body.toStdString();
    // One paragraph a person.
    EXPECT_TRUE(body.contains("1) Працівник1 Петро Іванович;\n2) Працівник2 Петро Іванович;\n"
                              "3) Працівник3 Петро Іванович.\n"))
        << body.toStdString();
    EXPECT_FALSE(body.contains("Новий"));
    // heard whom: the speaker in the accusative; spoke who: as chosen
    EXPECT_TRUE(body.contains("1. СЛУХАЛИ: Сидоренко Ганну Іванівну, яка запропонувала обрати головою зборів "
                              "Іваненка Петра Сидоровича"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("2. СЛУХАЛИ: Коваля Петра Сидоровича, який доповів")) << body.toStdString();
    EXPECT_TRUE(body.contains("ВИСТУПИЛИ: Сидоренко Ганна Іванівна, яка запропонувала"))
        << body.toStdString();
    EXPECT_TRUE(body.contains(AccusativeName("Коваль Петро Сидорович", "1") + ", який доповів"));
    // the representative chosen is a woman: chosen as "уповноваженою"
    EXPECT_TRUE(body.contains("обрати уповноваженою із соціального страхування Коваленко Марію Петрівну."))
        << body.toStdString();
    EXPECT_TRUE(body.contains("Обрати уповноваженою із соціального страхування Коваленко Марію Петрівну."))
        << body.toStdString();
    // No "[" anywhere means every "[name]" placeholder checked in the first test has been
    // replaced.
    EXPECT_FALSE(body.contains("[")) << body.toStdString();
    // the meeting of the firm's staff: the firm in the genitive; the place as it is named
    EXPECT_TRUE(body.contains(
        "загальних зборів трудового колективу\nТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»\n"))
        << body.toStdString();
    EXPECT_TRUE(body.contains("Місце проведення: " + FirmName)) << body.toStdString();
    EXPECT_TRUE(body.contains("2. Обрання уповноваженого із соціального страхування.\n"))
        << body.toStdString();
}

TEST_F(YearDocuments, CommissionOrderGivesEveryMemberALineToSign)
{
    Depart("d1", "Бухгалтерія");
    Posada("p1", "Головний бухгалтер");
    // The chairman is a stored employee linked to department d1 and post p1, which is where GolKom
    // gets "(відділ – Бухгалтерія, посада – Головний бухгалтер)".
    Employee("gc", "1234567890", "Іваненко", "Петро", "Сидорович", "--", "--", "d1", "p1");
    // Each row is name, tax number, department, post: the four columns written into SG1 below.
    const QList<QStringList> all = {{"Коваленко Марія Петрівна", "1234567820", "Цех", "Майстер"},
                                    {"Сидоренко Ганна Іванівна", "1234567840", "Склад", "Комірник"},
                                    {"Петренко Олег Васильович", "1234567850", "Цех", "Токар"},
                                    {"Бондар Ірина Олегівна", "1234567860", "Офіс", "Секретар"},
                                    {"Мороз Іван Іванович", "1234567870", "Цех", "Токар"},
                                    {"Кравець Ольга Петрівна", "1234567880", "Склад", "Комірник"},
                                    {"Шевчук Роман Олегович", "1234567810", "Офіс", "Юрист"},
                                    {"Поліщук Інна Ігорівна", "1234567800", "Цех", "Майстер"},
                                    {"Савчук Тарас Андрійович", "1234567830", "Офіс", "Економіст"}};
    FirmName = "ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»";
    const QString firmOf = "ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»";
    // The order is built twice, with 4 and with 9 members, into the same file name, so the second
    // run overwrites the first and the checks read back whichever run just finished.
    for (int count : {4, 9}) {
        SCOPED_TRACE(count);
        const QList<QStringList> members = all.mid(0, count);
        // setRowCount sizes the grid to the members taken; every cell of every row is then
        // rewritten, so nothing is carried over from the previous run.
        ui().SG1->setRowCount(members.size());
        for (int r = 0; r < members.size(); ++r)
            for (int c = 0; c < 4; ++c)
                ui().SG1->setItem(r, c, new QTableWidgetItem(members[r][c]));
        ui().ComboBox9->setCurrentText("Іваненко Петро Сидорович");
        ui().EditPol4->setText("1234567890");
        ui().ComboBox1->setCurrentText("Директор");
        ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
        CreateNakKomis(Request());

        const QString stored = output + "Nakaz_komisiya_fss_2024.rtf";
        ASSERT_TRUE(QFile::exists(stored));
        WriterReadBack doc(stored);
        EXPECT_EQ(doc.Bookmark("GolKom"),
                  "Іваненко Петро Сидорович (відділ – Бухгалтерія, посада – Головний бухгалтер)");
        EXPECT_EQ(doc.Bookmark("FirmNam"), FirmName);
        EXPECT_EQ(doc.Bookmark("FirmNam14"), firmOf);
        EXPECT_EQ(doc.Bookmark("Posada2"), "Директор " + firmOf);
        EXPECT_EQ(doc.Bookmark("Zatv3"), "П. С. Коваль");
        EXPECT_EQ(doc.Bookmark("Zast2"), AccusativeName("Коваленко Марія Петрівна", "0"));
        // Za counts the members plus the chairman: 4 members give "5", 9 give "10".
        EXPECT_EQ(doc.Bookmark("Za"), QString::number(count + 1));
        const QString body = doc.BodyText();
        // the sentences as an HR officer reads them
        for (const QString& line :
             QStringList{"застрахованим особам " + firmOf + ",",
                         "Створити комісію із соціального страхування " + firmOf + " у такому складі:",
                         QString("Коваленко Марія Петрівна (відділ – Цех, посада – Майстер);\n"
                                 "Сидоренко Ганна Іванівна (відділ – Склад, посада – Комірник);\n"),
                         members.last()[0] + " (відділ – " + members.last()[2] + ", посада – " +
                             members.last()[3] + ").",
                         QString("Іваненко Петро Сидорович;\nКоваленко Марія Петрівна;\n"),
                         QString("від 03.01.2024 № ______"), "наказом керівника " + firmOf,
                         QString("Сидоренко Ганна Іванівна, яка запропонувала обрати заступником")})
            EXPECT_TRUE(body.contains(line)) << line.toStdString() << "\n in \n" << body.toStdString();
        // Typical slips: a space before punctuation, a hyphen where an en dash belongs, and the
        // firm's nominative name where the genitive is required.
        for (const char* slip :
             {"[", " ;", " )", "(відділ -", "страхування ТОВАРИСТВО", "Директор ТОВАРИСТВО"})
            EXPECT_FALSE(body.contains(slip)) << slip << "\n in \n" << body.toStdString();

        const QVector<TOleVariant> tables = doc.Tables();
        ASSERT_EQ(tables.size(), 4);
        const TOleVariant t = tables[3];
        // Signature rows alternate with blank spacer rows: 4 members give 2·4+1 = 9 rows, names on
        // rows 1, 3, 5, 7, 9.
        const int rows = 2 * count + 1;
        EXPECT_EQ(WriterReadBack::RowCount(t), rows);
        // names[0] is the chairman and the members follow in grid order, each shortened the same
        // way as the chairman's name.
        QStringList names = {"П. С. Іваненко"};
        for (const QStringList& m : members)
            names << ShortPersonName(m[0]);
        // Cell addresses use a column letter and a 1-based row ("C1"), unlike getCellByPosition
        // above; r / 2 maps odd rows to names, e.g. row 1 to names[0], row 9 to names[4].
        for (int r = 1; r <= rows; ++r) {
            const QString row = QString::number(r);
            if (r % 2 == 1) { // the chairman, the deputy, the members: each a line to sign
                EXPECT_EQ(WriterReadBack::Cell(t, "C" + row), names[r / 2]) << r;
                EXPECT_EQ(WriterReadBack::Cell(t, "B" + row), "__________________") << r;
            } else {
                EXPECT_EQ(WriterReadBack::Cell(t, "C" + row), "") << r;
            }
        }
        // A1 carries the chairman's caption beside the first signature line.
        EXPECT_EQ(WriterReadBack::Cell(t, "A1"), "Голова комісії");
        // the order, the regulation, the protocol with every signature: a page each, none empty
        EXPECT_EQ(doc.Doc.Call("getCurrentController").Get("PageCount").ToInt(), 3);
    }
}
