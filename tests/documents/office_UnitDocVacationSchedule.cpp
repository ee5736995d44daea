// The vacation schedule through the program's own LibreOffice, read back from the stored
// file.
#include "UnitCodeDay.h"
#include "UnitDocVacationSchedule.h"
#include "WriterTemplate.h"
#include "YearDocFixture.h"

TEST_F(YearDocuments, VacationScheduleIsStoredWithItsRowsThroughWriter)
{
    // Only the position is made; "d1" is passed without any Depart call.
    Posada("p1", "Бухгалтер");
    Employee("g1", "1234567890", "Прокоф`єв", "Петро", "Сидорович", "2020-01-01", "--", "d1", "p1");
    Employee("g2", "1234567820", "Коваленко", "Марія", "Петрівна", "2020-01-01", "--", "d1", "p1");
    // The second absence starts on 31.12.2024 and ends in 2025, yet it is listed under грудень in
    // the 2024 schedule.
    Absence("g1", "08", "2024-07-01", "2024-07-24");
    Absence("g2", "09", "2024-12-31", "2025-01-05");
    ui().ComboBox1->setCurrentText("Директор");
    ui().ComboBox2->setCurrentText("Коваль Петро Сидорович");
    ui().ComboBox3->setCurrentText("Інспектор з кадрів");
    ui().ComboBox4->setCurrentText("Сидоренко Ганна Іванівна");
    CreateGrafikOtpuskov(Request());

    const QString stored = output + "Grafik_vidpustok_2024.rtf";
    ASSERT_TRUE(QFile::exists(stored));
    WriterReadBack doc(stored);
    EXPECT_EQ(doc.Bookmark("FirmNam1"), "ТОВ «Ромашка»");
    EXPECT_EQ(doc.Bookmark("FirmNam2"), "ТОВ «Ромашка»");
    EXPECT_EQ(doc.Bookmark("ZatPIB"), "Коваль П. С.");
    EXPECT_EQ(doc.Bookmark("PidPIB"), "Сидоренко Г. І.");
    EXPECT_EQ(doc.Bookmark("PidPos"), "Інспектор з кадрів");
    const QString body = doc.BodyText();
    EXPECT_TRUE(body.contains("«03» січня 2024 р.")) << body.toStdString();
    EXPECT_TRUE(body.contains("на 2024 рік")) << body.toStdString();
    EXPECT_FALSE(body.contains("[")) << body.toStdString();

    const QVector<TOleVariant> tables = doc.Tables();
    ASSERT_EQ(tables.size(), 1);
    const TOleVariant t = tables[0];
    // There are two heading rows, then one row per employee from row 3 on.
    EXPECT_EQ(WriterReadBack::RowCount(t), 4);
    EXPECT_EQ(WriterReadBack::Cell(t, "A3"), "1");
    EXPECT_EQ(WriterReadBack::Cell(t, "B3"), "Бухгалтер");
    // The backtick in the stored surname is shown as a typographic apostrophe.
    EXPECT_EQ(WriterReadBack::Cell(t, "C3"), "Прокоф’єв Петро Сидорович"); // stored with the backtick
    // The expected text is taken from CodeDayDescription, so the meaning of code 08 is not written
    // out here.
    EXPECT_EQ(WriterReadBack::Cell(t, "D3"), CodeDayDescription("08"));
    EXPECT_EQ(WriterReadBack::Cell(t, "E3"), "липень");
    EXPECT_EQ(WriterReadBack::Cell(t, "A4"), "2");
    EXPECT_EQ(WriterReadBack::Cell(t, "C4"), "Коваленко Марія Петрівна");
    EXPECT_EQ(WriterReadBack::Cell(t, "E4"), "грудень");
    EXPECT_EQ(WriterReadBack::Cell(t, "F4"), "");
}
