// The staffing table through the program's own LibreOffice: made from the program's
// template for a chosen date and read back from the stored file.
#include "WriterTemplate.h"
#include "YearDocFixture.h"

TEST_F(YearDocuments, StaffingTableIsStoredWithItsRowsThroughWriter)
{
    Depart("d1", "Бухгалтерія");
    Depart("d2", "Інженерна служба");
    Posada("p1", "Бухгалтер");
    Posada("p3", "Інженер");
    Posada("p4", "Адміністратор");
    // The dates are hire then dismissal, with "--" or null for none. On 15.02.2025 the counted
    // employees are g1 (hired that day), g2 (leaving that day), g3 and g4, but not g5.
    Employee("g1", "1", "А", "Б", "В", "2025-02-15", "--", "d2", "p3");
    Employee("g2", "2", "А", "Б", "В", "--", "2025-02-15", "d1", "p1");
    Employee("g3", "3", "А", "Б", "В", QVariant(), QVariant(), "d1", "p1");
    Employee("g4", "4", "А", "Б", "В", "--", "--", "d2", "p4");
    Employee("g5", "5", "А", "Б", "В", "--", "2025-02-14", "d2", "p4"); // gone the day before
    // Rates use a decimal comma. Two employees at 8000 make 16000,00, and 12500,5 is shown as
    // 12500,50. g4 has no rate, so its money cells stay empty and the total is 28500,50.
    Exec("UPDATE employee SET stavka = '8000' WHERE guid IN ('g2', 'g3')");
    Exec("UPDATE employee SET stavka = '12500,5' WHERE guid = 'g1'");
    ui().ComboBox1->setCurrentText("Директор");
    ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
    ui().ComboBox4->setCurrentText("Ткачук Ніна Павлівна");
    ui().ComboBox11->setCurrentText("Мельник Оксана Василівна");
    // The calendar answerer returns 15.02.2025 without showing the dialog. That date becomes
    // in_date and the cut-off for who is counted.
    TCalendarDialog::SetAnswerer([](TCalendarDialog& d) {
        d.Date = QDate(2025, 2, 15);
        return true;
    });
    CreateShtatnyjrozklad(Request());

    const QString stored = output + "Shtatnyj_rozklad_2025.rtf";
    ASSERT_TRUE(QFile::exists(stored));
    WriterReadBack doc(stored);
    EXPECT_EQ(doc.Bookmark("in_date"), "15.02.2025");
    EXPECT_EQ(doc.Bookmark("FirmName"), "ТОВ «Ромашка»");
    // Here the signer's surname comes before the initials, the reverse of the unit documents.
    EXPECT_EQ(doc.Bookmark("ZatvPIB"), "Коваль П. С.");
    EXPECT_EQ(doc.Bookmark("ZatvPos"), "Директор");
    // Unfilled bookmarks keep their bracketed placeholder, so a body with no "[" means every
    // bookmark was filled.
    EXPECT_FALSE(doc.BodyText().contains("[")) << doc.BodyText().toStdString();

    const QVector<TOleVariant> tables = doc.Tables();
    ASSERT_EQ(tables.size(), 2);
    const TOleVariant t = tables[1];
    EXPECT_EQ(WriterReadBack::RowCount(t), 7); // three rows and the total
    // Data starts on row 4, after three heading rows. The rows go alphabetically by department,
    // then by position, and each count is the number of counted employees in that position.
    const QStringList expected[] = {{"1", "Бухгалтерія", "Бухгалтер", "2", "8000,00", "16000,00"},
                                    {"2", "Інженерна служба", "Адміністратор", "1", "", ""},
                                    {"3", "Інженерна служба", "Інженер", "1", "12500,50", "12500,50"},
                                    {"", "Разом", "", "4", "", "28500,50"}};
    const QString columns = "ABCDEF";
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(WriterReadBack::Cell(t, columns[c] + QString::number(i + 4)), expected[i][c]) << i << c;
    EXPECT_EQ(WriterReadBack::Cell(t, "C1"), "Назва посади");
    const QString body = doc.BodyText();
    EXPECT_TRUE(body.contains("Керівник кадрової служби __________________ Ткачук Н. П."))
        << body.toStdString();
    EXPECT_TRUE(body.contains("Головний бухгалтер __________________ Мельник О. В.")) << body.toStdString();
}
