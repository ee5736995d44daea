// Every single-event personnel document made through the program's own headless LibreOffice
// from our templates and a small real database, for firms of several legal forms and for a
// man and a woman, read back as the whole text an HR officer reads: the sentences around the
// bookmarks must be grammatical Ukrainian, every order has its number field, applications
// say from when, day counts agree with their noun, people sign on lines of their own.
#include "DialogScript.h"
#include "EventDocFixture.h"
#include "TabelErrors.h"
#include "UnitDocCommission.h"
#include "UnitDocFillers.h"
#include "UnitDocStaffing.h"
#include "UnitFunction.h"
#include "UnitSaveWord.h"
#include "WriterTemplate.h"

#include <QFileInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

namespace
{
// The document's text in reading order: each paragraph a line, each table row a line of
// its cells joined by " | " (a cell's own lines joined by a blank).
QString DocumentText(const WriterReadBack& doc)
{
    // Walks the body's top-level elements in reading order. A paragraph adds its text as one line;
    // a table adds one line for each row. Tables of the page header are not part of this text.
    QStringList lines;
    const TOleVariant e = doc.Doc.Call("getText").Call("createEnumeration");
    while (e.Call("hasMoreElements").ToBool()) {
        const TOleVariant x = e.Call("nextElement");
        if (!x.Call("supportsService", {"com.sun.star.text.TextTable"}).ToBool()) {
            lines << x.Call("getString").ToString();
            continue;
        }
        // Rows are counted from the table's Rows, while the cells of each row are found through
        // their names.
        const int rows = WriterReadBack::RowCount(x);
        QStringList names;
        // getCellNames gives names such as A1 and B2; merged or split cells give names whose
        // letters differ from row to row, which is why cells are matched by the row number in
        // their names.
        const TOleVariant cellNames = x.Call("getCellNames");
        for (const TOleVariant& n : cellNames.ToArray())
            names << n.ToString();
        for (int r = 1; r <= rows; ++r) {
            QStringList cells;
            for (const QString& name : names) {
                // the name's trailing digits are its row
                int digits = name.size();
                // Strips the trailing digits: for "B12" digits ends at 1, mid gives "12" and the
                // cell belongs to row 12, not to row 1.
                while (digits > 0 && name[digits - 1].isDigit())
                    --digits;
                // Cells join in the order getCellNames returns them, and a cell's own lines are
                // joined by a blank so a whole row stays on one line.
                if (name.mid(digits).toInt() == r)
                    cells << WriterReadBack::Cell(x, name).replace(QLatin1Char('\n'), QLatin1Char(' '));
            }
            // A row number that no cell name carries still adds a line, an empty one.
            lines << cells.join(QStringLiteral(" | "));
        }
    }
    QString text = lines.join(QLatin1Char('\n'));
    // Writer gives manual line breaks as U+2028 in some readings.
    text.replace(QChar(0x2028), QLatin1Char(' '));
    return text;
}

// Slips no document may show, whatever its data: a blank before ";" or ")", a hyphen for a
// dash between blanks, the stored apostrophe, a nominative firm name after a noun or a
// position, nominative people after words that govern another case.
const char* const kNeverSeen[] = {
    " ;",
    " )",
    " ,",
    " .",
    " - ",
    "`",
    "'",
    "страхування ТОВАРИСТВО",
    "страхування ПРИВАТНЕ",
    "Директор ТОВАРИСТВО",
    "Директор ПРИВАТНЕ",
    "Директор ФЕРМЕРСЬКЕ",
    "ПРИЙНЯТИ Петренко",
    "ПРИЙНЯТИ Дем",
    "працівника Петренко Олена",
    "працівнику Петренко Олена",
    "товариства З",
    "приватного підприємства «",
};

// A firm name as entered and the genitive form that the running text and the signature under a
// position must show.
struct TFirm {
    QString Name;
    QString Genitive; // as the running text and the signature under a position show it
};
// Three legal forms, so that both the neuter and the feminine heads of a firm name are declined.
const TFirm kFirms[] = {
    {QStringLiteral("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»"),
     QStringLiteral("ПРИВАТНОГО ПІДПРИЄМСТВА «ЯБЛУНЬКА»")},
    {QStringLiteral("ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»"),
     QStringLiteral("ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»")},
    {QStringLiteral("ФЕРМЕРСЬКЕ ГОСПОДАРСТВО «КАЛИНА»"),
     QStringLiteral("ФЕРМЕРСЬКОГО ГОСПОДАРСТВА «КАЛИНА»")},
};

// Single-event documents for two employees in every legal form of kFirms, each read back as a
// whole text and checked for the slips in kNeverSeen.
class SignableDocuments : public EventDocFixture
{
  public:
    void SetUp() override
    {
        // Runs the base set-up first, so the two employees are added to the database and window it
        // prepares.
        EventDocFixture::SetUp();
        // a woman, and a man whose stored family name holds the apostrophe as a backtick
        Employee("{W}", "1234567840", QStringLiteral("ПЕТРЕНКО"), QStringLiteral("ОЛЕНА"),
                 QStringLiteral("ІВАНІВНА"), "17", "2026-03-02", "2026-09-18");
        // The man's surname is stored with a backtick; the documents must print the Ukrainian
        // apostrophe in its place.
        Employee("{M}", "1234567850", QStringLiteral("Дем`яненко"), QStringLiteral("Петро"),
                 QStringLiteral("Сидорович"), "23", "2015-08-10", "2026-09-18");
        window->ui->seYearSel->setValue(2026);
    }
    // Set TABEL_KEEP_DOCUMENTS to a folder to look at the documents made.
    static void Keep(const QString& path, const QString& as)
    {
        // Removes first because QFile::copy does not write over an existing copy of the same name.
        const QString keep = qEnvironmentVariable("TABEL_KEEP_DOCUMENTS");
        if (!keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath(as));
            QFile::copy(path, QDir(keep).filePath(as));
        }
    }
    // Reads back a stored document, checks it for every slip of kNeverSeen and returns its text
    // for the caller's own checks.
    QString Made(const QString& name, const QString& keepAs)
    {
        const QString path = Out(name);
        // An EXPECT rather than an ASSERT, so a missing file is reported and the constructor of
        // WriterReadBack below then throws, ending the test there.
        EXPECT_TRUE(QFileInfo::exists(path)) << name.toStdString();
        // The document stays open until Made returns; WriterReadBack closes it when it goes.
        WriterReadBack doc(path);
        Keep(path, keepAs);
        const QString text = DocumentText(doc);
        for (const char* slip : kNeverSeen)
            EXPECT_FALSE(text.contains(QString::fromUtf8(slip)))
                << keepAs.toStdString() << ": «" << slip << "» in\n"
                << text.toStdString();
        return text;
    }
    // Each wanted line is matched as a substring of the whole text, so it may be part of a longer
    // line; add "\n" to a wanted line to pin where that line ends.
    static void ExpectLines(const QString& text, const QStringList& wanted, const QString& what)
    {
        for (const QString& line : wanted)
            EXPECT_TRUE(text.contains(line))
                << what.toStdString() << ": no «" << line.toStdString() << "» in\n"
                << text.toStdString();
    }
    // Type 26 absence, the code the protocol tests use for a sick leave.
    void SickLeave(const QString& guid, const QString& start, const QString& end)
    {
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', '', ?, "
             "'26', ?, ?)",
             {guid, start, end});
    }
    // Type 08 absence, the vacation code the vacation order and notice read.
    void Vacation(const QString& guid, const QString& start, const QString& end)
    {
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', '', ?, "
             "'08', ?, ?)",
             {guid, start, end});
    }
};
} // namespace

// Hiring and dismissal orders for each firm and person, checked against the lines of the typical
// forms.
TEST_F(SignableDocuments, HiringAndDismissalOrdersAreLaidOutAsTheTypicalForms)
{
    for (const TFirm& firm : kFirms) {
        SCOPED_TRACE(firm.Name.toStdString());
        // Set before each creator call, since the firm name is read when a document is made.
        FirmName = firm.Name;
        const struct {
            QString guid, tail, keep;
            QStringList hiring, dismissal;
        } people[] = {
            {"{W}",
             "Petrenko_1234567840_",
             "woman",
             {QStringLiteral("Прізвище, ім’я, по батькові | Петренко Олена Іванівна"),
              QStringLiteral("ПРИЙНЯТИ НА РОБОТУ з «02» березня 2026 р."),
              QStringLiteral("Табельний номер | 17")},
             {QStringLiteral(
                  "ПРИПИНИТИ «18» вересня 2026 р. трудовий договір Петренко Олени Іванівни за власним "
                  "бажанням працівника"),
              QStringLiteral("Табельний номер | 17")}},
            {"{M}",
             "Demyanenko_1234567850_",
             "man",
             {QStringLiteral("Прізвище, ім’я, по батькові | Дем’яненко Петро Сидорович"),
              QStringLiteral("ПРИЙНЯТИ НА РОБОТУ з «10» серпня 2015 р."),
              QStringLiteral("Табельний номер | 23")},
             {QStringLiteral("ПРИПИНИТИ «18» вересня 2026 р. трудовий договір Дем’яненка Петра Сидоровича за "
                             "власним бажанням працівника")}},
        };
        for (const auto& p : people) {
            SCOPED_TRACE(p.keep.toStdString());
            // The hiring date of each person, as the order's file name carries it in
            // day-month-year order.
            const QString hired = p.guid == "{W}" ? "02-03-2026" : "10-08-2015";
            const QString hiring = "Nakaz_priem_na_rabotu_" + p.tail + hired + ".rtf";
            CreateNakazPriyom(Request(), hiring, p.guid);
            QString text = Made(hiring, "NakPrin-" + p.keep + ".rtf");
            // Besides the person's own lines, the application cited as the basis of hiring is
            // dated the day before the hiring: 01.03 for 02.03.2026 and 09.08 for 10.08.2015.
            ExpectLines(text,
                        p.hiring + QStringList{QStringLiteral("НАКАЗ (РОЗПОРЯДЖЕННЯ)"),
                                               QStringLiteral("№ ______-к"),
                                               QStringLiteral("Структурний підрозділ | Бухгалтерія"),
                                               QStringLiteral("Посада (професія) | бухгалтер"),
                                               QStringLiteral("Код за ЄДРПОУ 12345678"),
                                               QStringLiteral("Підстава: заява працівника від «") +
                                                   (p.guid == "{W}" ? QStringLiteral("01» березня 2026 р.")
                                                                    : QStringLiteral("09» серпня 2015 р.")),
                                               QStringLiteral("Директор ") + firm.Genitive + " | "},
                        hiring);

            // The same leaving date for both people, 18.09.2026, dated in the file name like the
            // hiring.
            const QString dismissal = "Nakaz_pro_zvilnennya_" + p.tail + "18-09-2026.rtf";
            CreateNakazZvilnenya(Request(), dismissal, p.guid);
            text = Made(dismissal, "NakZviln-" + p.keep + ".rtf");
            ExpectLines(text,
                        p.dismissal +
                            QStringList{QStringLiteral("№ ______-к"), QStringLiteral("від 11.09.2026 р."),
                                        QStringLiteral("Посада (професія) | бухгалтер"),
                                        QStringLiteral("Код за ЄДРПОУ 12345678"),
                                        // the application the program made, 14 days before
                                        QStringLiteral("Підстава: заява працівника від «04» вересня 2026 р."),
                                        QStringLiteral("Директор ") + firm.Genitive + " | "},
                        dismissal);
        }
    }
}

// The dismissal and hiring applications under three director positions, each of which must be
// declined to the dative.
TEST_F(SignableDocuments, ApplicationsSayFromWhenAndAddressTheDirectorInTheDative)
{
    // Each position as the list stores it and the dative the application's heading must show.
    const struct {
        QString position, dative;
    } directors[] = {
        {QStringLiteral("Голова правління"), QStringLiteral("Голові правління")},
        // as the position list stores it: the apostrophe as a backtick
        {QStringLiteral("Виконуючий обов`язки директора"), QStringLiteral("Виконуючому обов’язки директора")},
        {QStringLiteral("Директор з виробництва"), QStringLiteral("Директору з виробництва")},
    };
    // The farm, so that its genitive ФЕРМЕРСЬКОГО ГОСПОДАРСТВА is the firm line checked in the
    // heading.
    FirmName = kFirms[2].Name;
    for (const auto& d : directors) {
        SCOPED_TRACE(d.position.toStdString());
        // ComboBox1 holds the director's position; the same two file names are written over on
        // each pass.
        Choose(window->ui->ComboBox1, d.position);
        const QString dismissal = "Zayava_na_zvilnennya_Petrenko_1234567840_18-09-2026.rtf";
        CreateZayavaZvilnenya(Request(), dismissal, "{W}");
        ExpectLines(
            Made(dismissal, "ZayavZviln.rtf"),
            {d.dative, QStringLiteral("ФЕРМЕРСЬКОГО ГОСПОДАРСТВА «КАЛИНА»"),
             QStringLiteral("А. П. Коваленку"),
             QStringLiteral("від Петренко Олени Іванівни, реєстраційний номер облікової картки платника "
                            "податків 1234567840"),
             QStringLiteral("Прошу звільнити мене з роботи «18» вересня 2026 р. за власним бажанням"),
             QStringLiteral("04.09.2026 | _______________ | О. І. Петренко")},
            dismissal);
        const QString hiring = "Zayava_priem_na_rabotu_Demyanenko_1234567850_10-08-2015.rtf";
        CreateZayavaPriyom(Request(), hiring, "{M}");
        ExpectLines(Made(hiring, "ZayavPriem.rtf"),
                    {d.dative, QStringLiteral("від Дем’яненка Петра Сидоровича"),
                     QStringLiteral("Прошу прийняти мене на роботу з «10» серпня 2015 р.:"),
                     QStringLiteral("Посада (професія) | бухгалтер"),
                     QStringLiteral("Структурний підрозділ | Бухгалтерія"),
                     QStringLiteral("09.08.2015 | _______________ | П. С. Дем’яненко")},
                    hiring);
    }
}

// An application is not made when the director cannot be taken apart into name parts, or when no
// director is given at all.
TEST_F(SignableDocuments, TheApplicationAsksForADirectorPickedFromTheList)
{
    // A director of two name parts only, and no director: each must give its exact message.
    const struct {
        QString name, sex, message;
    } cases[] = {
        {QStringLiteral("Коваленко Андрій"), QString(),
         QStringLiteral(
             "Не вдалося розібрати ім’я: «Керівник» – «Коваленко Андрій». Впишіть прізвище, ім’я та "
             "по батькові повністю (або ім’я, по батькові та прізвище) чи виберіть працівника зі "
             "списку. Збереження скасовано.")},
        {QString(), QString(),
         QStringLiteral("Не вибрано керівника підприємства: виберіть його зі списку у вікні документів.")},
    };
    for (const auto& c : cases) {
        Choose(window->ui->ComboBox2, c.name);
        Set(window->ui->EditDPol, c.sex);
        const QString name = "Zayava_na_zvilnennya_Petrenko_1234567840_18-09-2026.rtf";
        // Only EConvertError counts as the expected failure; any other exception leaves the test
        // and fails it, and a run with no exception is reported by ADD_FAILURE.
        try {
            CreateZayavaZvilnenya(Request(), name, "{W}");
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
        // A run stopped by the error stores no file under the document's name.
        EXPECT_FALSE(QFileInfo::exists(Out(name)));
    }
}

// Three vacations whose day counts take the three noun forms, and the working year counted from
// each hiring date.
TEST_F(SignableDocuments, VacationOrderAndNoticeCountTheirDaysAndTheWorkingYearFromTheHiring)
{
    FirmName = kFirms[1].Name;
    // 24 takes "календарні дні" (ends in 2 to 4), 21 takes "календарний день" (ends in 1 but not
    // 11), 14 takes "календарних днів" (the teens).
    const struct {
        QString guid, tail, start, end, days, noun, workYear;
    } cases[] = {
        // hired 02.03.2026: the working year cannot begin in 2025
        {"{W}", "Petrenko_1234567840_", "2026-09-07", "2026-09-30", "24", QStringLiteral("календарні дні"),
         QStringLiteral("з «02» березня 2026 р. по «01» березня 2027 р.")},
        {"{M}", "Demyanenko_1234567850_", "2026-08-03", "2026-08-23", "21",
         QStringLiteral("календарний день"), QStringLiteral("з «10» серпня 2025 р. по «09» серпня 2026 р.")},
        {"{M}", "Demyanenko_1234567850_", "2026-10-05", "2026-10-18", "14",
         QStringLiteral("календарних днів"), QStringLiteral("з «10» серпня 2025 р. по «09» серпня 2026 р.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days.toStdString());
        // Each pass adds a new vacation, so the database holds all earlier ones while the later
        // documents are made.
        Vacation(c.guid, c.start, c.end);
        // Turns the ISO start into the file name's day-month-year: "2026-09-07" gives
        // "07-09-2026".
        const QString date = c.start.mid(8, 2) + "-" + c.start.mid(5, 2) + "-" + c.start.left(4);
        const QString order = "Nakaz_vidpustka_08_" + c.tail + date + ".rtf";
        CreateNakazVidpustka(Request(), order, c.guid);
        // the name as stored (the backtick shown as the apostrophe)
        const QString full = c.guid == "{W}" ? QStringLiteral("ПЕТРЕНКО ОЛЕНА ІВАНІВНА")
                                             : QStringLiteral("Дем’яненко Петро Сидорович");
        // The "\n" after the day count pins it to the end of its row's line, so the cell holds the
        // count alone and no cell follows it in that row.
        ExpectLines(Made(order, "NakVac-" + c.days + ".rtf"),
                    {QStringLiteral("№ ______-в"), "Прізвище, ім’я, по батькові | " + full,
                     "за період роботи " + c.workYear,
                     "Кількість календарних днів відпустки | " + c.days + "\n",
                     QStringLiteral("Директор ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА» | ")},
                    order);
        // The notice for the same vacation, named by the same type and date as the order.
        const QString notice = "Povidom_vidpustka_08_" + c.tail + date + ".rtf";
        CreatePovidomVidpustka(Request(), notice, c.guid);
        ExpectLines(Made(notice, "PovidVac-" + c.days + ".rtf"),
                    {"Прізвище, ім’я, по батькові | " + full,
                     "тривалістю " + c.days + " " + c.noun + " за робочий рік",
                     QStringLiteral("Директор ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА» | ")},
                    notice);
    }
}

// Sick leave protocols made by one authorised representative, then by a commission of 4 and of 9
// members.
TEST_F(SignableDocuments, SickLeaveProtocolsNameTheEmployeeInLabelledLinesAndEveryMemberSigns)
{
    // Today, as the documents date it, falls after both sick leaves end.
    SetToday(QDate(2026, 4, 5));
    FirmName = kFirms[1].Name;
    SickLeave("{W}", "2026-03-10", "2026-03-16"); // 7 days, 2 of them the Fund's
    SickLeave("{M}", "2026-03-02", "2026-03-27"); // 26 days, 21 of them the Fund's
    // In each file name the two numbers after the date add up to the whole leave: 5 and 2 make 7,
    // 5 and 21 make 26, as the table row "7 | 5 | 2" also shows for the first.
    const struct {
        QString name, guid, keep, full, total, fund;
    } leaves[] = {
        {"Protokol_dopomoga_TN_Petrenko_1234567840_10-03-2026_5-2.rtf", "{W}", "w",
         QStringLiteral("Петренко Олена Іванівна"), QStringLiteral("усього 7 календарних днів"),
         QStringLiteral("2 календарні дні.")},
        {"Protokol_dopomoga_TN_Demyanenko_1234567850_02-03-2026_5-21.rtf", "{M}", "m",
         QStringLiteral("Дем’яненко Петро Сидорович"), QStringLiteral("усього 26 календарних днів"),
         QStringLiteral("21 календарний день.")},
    };
    // With Representative(true) the protocol is read as the decision of the one person chosen in
    // ComboBox5; EditPol "0" goes with the feminine title the lines below expect.
    Representative(true);
    Choose(window->ui->ComboBox5, QStringLiteral("Сидоренко Марія Іванівна"));
    Set(window->ui->EditPol, "0");
    for (const auto& l : leaves) {
        CreateProtokolDopomoga(Request(), l.name, l.guid);
        ExpectLines(
            Made(l.name, "ProtFSSUpov-" + l.keep + ".rtf"),
            {"Застрахована особа (прізвище, ім’я, по батькові) | " + l.full,
             // her title agrees with her, beside her name, in the heading and under her signature
             QStringLiteral("Уповноважена з питань соціального страхування | Сидоренко Марія Іванівна"),
             QStringLiteral("уповноваженої з питань соціального страхування"),
             QStringLiteral("Уповноважена з питань соціального страхування | ____________ | М. І. Сидоренко"),
             QStringLiteral("застрахованої особи, вирішила:"), QStringLiteral("РІШЕННЯ № ______"), l.total,
             l.fund},
            l.name);
    }

    // With Representative(false) the protocol is signed by a commission: ComboBox9 is its head,
    // and the rows of SG1 are its members.
    Representative(false);
    Choose(window->ui->ComboBox9, QStringLiteral("Коваленко Андрій Петрович"));
    const QStringList all = {
        QStringLiteral("Бондар Ігор Ігорович"),   QStringLiteral("Ткачук Ніна Павлівна"),
        QStringLiteral("Лисенко Олег Романович"), QStringLiteral("Гнатюк Віра Олексіївна"),
        QStringLiteral("Мороз Іван Іванович"),    QStringLiteral("Кравець Ольга Петрівна"),
        QStringLiteral("Шевчук Роман Олегович"),  QStringLiteral("Поліщук Інна Ігорівна"),
        QStringLiteral("Савчук Тарас Андрійович")};
    // Each pass sets the grid's row count anew and fills every row, so no member of an earlier
    // pass remains.
    for (int count : {4, 9}) {
        SCOPED_TRACE(count);
        QTableWidget* grid = window->ui->SG1;
        grid->setRowCount(count);
        for (int r = 0; r < count; ++r)
            grid->setItem(r, 0, new QTableWidgetItem(all[r]));
        CreateProtokolDopomoga(Request(), leaves[0].name, "{W}");
        const QString text = Made(leaves[0].name, "ProtFSSKom-" + QString::number(count) + ".rtf");
        QStringList signing = {QStringLiteral("Голова комісії | А. П. Коваленко | ____________"),
                               QStringLiteral("Заступник голови комісії | І. І. Бондар | ____________")};
        // The first grid row signs as deputy head with its title; each later member signs with an
        // empty title cell and initials before the surname.
        for (int m = 1; m < count; ++m)
            signing << " | " + ShortPersonName(all[m]) + " | ____________";
        ExpectLines(
            text,
            signing + QStringList{QStringLiteral("ПРОТОКОЛ № ______"),
                                  QStringLiteral("Застрахована особа (прізвище, ім’я, по батькові): Петренко "
                                                 "Олена Іванівна"),
                                  QStringLiteral("Період непрацездатності | Усього календарних днів"),
                                  QStringLiteral("з | по"),
                                  QStringLiteral("10.03.2026 | 16.03.2026 | 7 | 5 | 2")},
            leaves[0].name);
        // Opened again apart from Made to look at its tables one by one.
        WriterReadBack doc(Out(leaves[0].name));
        const QVector<TOleVariant> tables = doc.Tables();
        // Exactly three tables; the third is the signature block of the head and every grid
        // member: for 4 members it has 5 rows.
        ASSERT_EQ(tables.size(), 3);
        EXPECT_EQ(WriterReadBack::RowCount(tables[2]), count + 1);
        // the period heading spans its two date columns
        EXPECT_EQ(WriterReadBack::Cell(tables[1], "A1"), QStringLiteral("Період непрацездатності"));
        EXPECT_EQ(WriterReadBack::Cell(tables[1], "A2"), QStringLiteral("з"));
        EXPECT_EQ(WriterReadBack::Cell(tables[1], "B2"), QStringLiteral("по"));
        EXPECT_EQ(WriterReadBack::Cell(tables[1], "B1"), QStringLiteral("Усього календарних днів"));
    }
}

// Signatories typed rather than picked sign as typed (initials made where the three parts
// are there); a firm name and a position typed with the keyboard's apostrophe print the
// Ukrainian one, and the firm name keeps its hyphenated word on one line.
TEST_F(SignableDocuments, TypedSignatoriesAndFirmNamesPrintAsTheOfficerWroteThem)
{
    // Typed with the keyboard's apostrophe and a plain hyphen; firmOf expects the Ukrainian
    // apostrophe and U+2011, the non-breaking hyphen.
    FirmName = QStringLiteral("ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ЛУК'ЯНІВКА-АГРО»");
    const QString firmOf = QStringLiteral("ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ЛУК’ЯНІВКА\u2011АГРО»");
    // Typed into the edit text rather than picked, with the keyboard's apostrophe that must print
    // as the Ukrainian one.
    window->ui->ComboBox1->setEditText(QStringLiteral("Виконуючий обов'язки директора"));
    const struct {
        QString typed, signs;
    } directors[] = {
        {QStringLiteral("Петро ОЛІЙНИК"), QStringLiteral("Петро ОЛІЙНИК")},
        {QStringLiteral("Олійник  Петро Іванович"), QStringLiteral("П. І. Олійник")},
        {QStringLiteral("П. І. Олійник"), QStringLiteral("П. І. Олійник")},
        {QStringLiteral("Олійник"), QStringLiteral("Олійник")},
    };
    for (const auto& d : directors) {
        SCOPED_TRACE(d.typed.toStdString());
        window->ui->ComboBox2->setEditText(d.typed); // typed: no sex code, no tax number
        Set(window->ui->EditDPol, QString());
        // The chief accountant is typed as well and must sign exactly as typed.
        window->ui->ComboBox11->setEditText(QStringLiteral("Оксана МЕЛЬНИК"));
        const QString order = "Nakaz_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
        CreateNakazPriyom(Request(), order, "{W}");
        ExpectLines(Made(order, "NakPrin-typed.rtf"),
                    {"Виконуючий обов’язки директора " + firmOf + " | ____________ | " + d.signs,
                     "Код за ЄДРПОУ 12345678"},
                    order);
        const QString notice = "Povidomlennya_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
        CreatePovidomPriyom(Request(), notice, "{W}");
        ExpectLines(Made(notice, "Povid-typed.rtf"),
                    {"Керівник | ____________ | " + d.signs + " | РНОКПП:",
                     QStringLiteral(" | (підпис) | (ініціали, прізвище) | "),
                     QStringLiteral("Головний бухгалтер | ____________ | Оксана МЕЛЬНИК | РНОКПП:")},
                    notice);
    }
}

// A director typed rather than picked, as three name parts in either order the window names
// and in any case of letters, is declined and shortened like a picked one in every document
// that names the director, by the sex the patronymic tells.
TEST_F(SignableDocuments, ATypedDirectorIsTakenApartInEveryDocumentThatNamesTheDirector)
{
    // A vacation, a representative, a commission and its head are set up first, so that every
    // document naming the director can be made in one pass.
    FirmName = kFirms[1].Name;
    Vacation("{W}", "2026-06-01", "2026-06-14");
    Representative(true);
    Choose(window->ui->ComboBox5, QStringLiteral("Бондар Ірина Олегівна"));
    Set(window->ui->EditPol, "0");
    Choose(window->ui->ComboBox6, QStringLiteral("Ткачук Ніна Павлівна"));
    Set(window->ui->EditPol1, "0");
    Choose(window->ui->ComboBox7, QStringLiteral("Лисенко Олег Романович"));
    Set(window->ui->EditPol2, "1");
    Choose(window->ui->ComboBox8, QStringLiteral("Гнатюк Віра Олексіївна"));
    Set(window->ui->EditPol3, "0");
    Employee("{D}", "2345678911", QStringLiteral("Коваленко"), QStringLiteral("Андрій"),
             QStringLiteral("Петрович"));
    Choose(window->ui->ComboBox9, QStringLiteral("Коваленко Андрій Петрович"));
    // EditPol4 gets the commission head's tax number, the same one stored for the employee {D}
    // above.
    window->ui->EditPol4->setText("2345678911");
    // Two commission members, each with name, tax number, department and position in the grid's
    // four columns.
    window->ui->SG1->setRowCount(2);
    window->ui->SG1->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Бондар Ірина Олегівна")));
    window->ui->SG1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("1234567860")));
    window->ui->SG1->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Ткачук Ніна Павлівна")));
    window->ui->SG1->setItem(1, 1, new QTableWidgetItem(QStringLiteral("1234567880")));
    for (int r = 0; r < 2; ++r) {
        window->ui->SG1->setItem(r, 2, new QTableWidgetItem(QStringLiteral("Бухгалтерія")));
        window->ui->SG1->setItem(r, 3, new QTableWidgetItem(QStringLiteral("бухгалтер")));
    }
    // Any calendar dialog a creator opens is answered with 01.03.2026 and accepted; the answerer
    // is cleared at the end of the test.
    TCalendarDialog::SetAnswerer([](TCalendarDialog& d) {
        d.Date = QDate(2026, 3, 1);
        return true;
    });
    // Each typed director with the expected accusative in the protocol's heard line, initials
    // before and after the surname, and the dative; the patronymic gives the sex: Петрівна takes
    // "яка доповіла", Сидорович "який доповів".
    const struct {
        QString typed, heard, initialsFirst, surnameFirst, dative;
    } directors[] = {
        {QStringLiteral("Щука Олена Петрівна"),
         QStringLiteral("2. СЛУХАЛИ: Щуку Олену Петрівну, яка доповіла"), QStringLiteral("О. П. Щука"),
         QStringLiteral("Щука О. П."), QStringLiteral("О. П. Щуці")},
        {QStringLiteral("олена петрівна щука"),
         QStringLiteral("2. СЛУХАЛИ: Щуку Олену Петрівну, яка доповіла"), QStringLiteral("О. П. Щука"),
         QStringLiteral("Щука О. П."), QStringLiteral("О. П. Щуці")},
        {QStringLiteral("Петро Сидорович Коваль"),
         QStringLiteral("2. СЛУХАЛИ: Коваля Петра Сидоровича, який доповів"), QStringLiteral("П. С. Коваль"),
         QStringLiteral("Коваль П. С."), QStringLiteral("П. С. Ковалю")},
        {QStringLiteral("Ворона Ольга Миколаївна"),
         QStringLiteral("2. СЛУХАЛИ: Ворону Ольгу Миколаївну, яка доповіла"), QStringLiteral("О. М. Ворона"),
         QStringLiteral("Ворона О. М."), QStringLiteral("О. М. Вороні")},
    };
    for (const auto& d : directors) {
        SCOPED_TRACE(d.typed.toStdString());
        // The sex code and the tax number are cleared too, so the name alone has to tell the sex.
        window->ui->ComboBox2->setEditText(d.typed); // typed: no sex code, no tax number
        Set(window->ui->EditDPol, QString());
        Set(window->ui->dDRFO, QString());
        // Keeps each document under its name before the first dot plus "-typed":
        // "Nakaz_komisiya_fss_2026.rtf" is kept as "Nakaz_komisiya_fss_2026-typed.rtf".
        const auto made = [&](const QString& name, const QStringList& lines) {
            ExpectLines(Made(name, name.section('.', 0, 0) + "-typed.rtf"), lines, name);
        };
        // The year documents take no file name; the names read back below carry the chosen year
        // 2026.
        CreatePrizUpov(Request());
        made("Pryznachennya_upovnovajenogo_2026.rtf", {d.heard});
        CreateNakKomis(Request());
        made("Nakaz_komisiya_fss_2026.rtf", {"__________ " + d.initialsFirst});
        CreateShtatnyjrozklad(Request());
        made("Shtatnyj_rozklad_2026.rtf", {d.surnameFirst});
        CreateGrafikOtpuskov(Request());
        made("Grafik_vidpustok_2026.rtf", {d.surnameFirst});
        const QString vacation = "Nakaz_vidpustka_08_Petrenko_1234567840_01-06-2026.rtf";
        CreateNakazVidpustka(Request(), vacation, "{W}");
        made(vacation, {d.surnameFirst});
        const QString notice = "Povidom_vidpustka_08_Petrenko_1234567840_01-06-2026.rtf";
        CreatePovidomVidpustka(Request(), notice, "{W}");
        made(notice, {d.surnameFirst});
        const QString quit = "Zayava_na_zvilnennya_Petrenko_1234567840_18-09-2026.rtf";
        CreateZayavaZvilnenya(Request(), quit, "{W}");
        made(quit, {d.dative});
        const QString dismissal = "Nakaz_pro_zvilnennya_Petrenko_1234567840_18-09-2026.rtf";
        CreateNakazZvilnenya(Request(), dismissal, "{W}");
        made(dismissal, {" | " + d.initialsFirst});
        const QString apply = "Zayava_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
        CreateZayavaPriyom(Request(), apply, "{W}");
        made(apply, {d.dative});
        const QString hiring = "Nakaz_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
        CreateNakazPriyom(Request(), hiring, "{W}");
        made(hiring, {" | " + d.initialsFirst});
        const QString hired = "Povidomlennya_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
        CreatePovidomPriyom(Request(), hired, "{W}");
        made(hired, {"Керівник | ____________ | " + d.initialsFirst});
    }
    TCalendarDialog::SetAnswerer({});
}

// A document with a lock file beside it: the officer is asked whether another program still
// has it open. Answered yes (or the question closed), it is not written over and the run
// names it; answered no, the lock left behind by a program that ended goes and the document
// is made.
TEST_F(SignableDocuments, ALockFileBesideADocumentIsAskedAbout)
{
    const QString name = "Nakaz_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
    // LibreOffice's lock file pattern for the document: ".~lock.", the file name, then "#".
    const QString lock = "out/.~lock." + name + "#";
    ASSERT_TRUE(folder.Write("out/" + name, "{\\rtf1 the officer's own edits}"));
    ASSERT_TRUE(folder.Write(lock, "1,officer,host,05.04.2026 10:00,file:///..;"));
    // -1 scripts no answer, which the test takes as the question closed, while mrYes says another
    // program still has the document open.
    for (const int answer : {-1, int(mrYes)}) {
        SCOPED_TRACE(answer);
        DialogScript dialogs;
        if (answer >= 0)
            dialogs.Answer(answer);
        try {
            CreateNakazPriyom(Request(), name, "{W}");
            ADD_FAILURE() << "no error";
        } catch (const ECancelledByUser&) {
            // closed, the question is cancelled: the run stops with nothing more said
            EXPECT_LT(answer, 0);
        } catch (const EFileError& e) {
            EXPECT_EQ(answer, int(mrYes));
            EXPECT_TRUE(e.Message.contains(QDir::toNativeSeparators(Out(name)))) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QStringLiteral("відкрито в іншій програмі")))
                << e.Message.toStdString();
        }
        // Each run asks exactly once, and the question names the document's path.
        ASSERT_EQ(dialogs.Calls.size(), 1);
        EXPECT_TRUE(dialogs.Calls[0].Text.contains(QDir::toNativeSeparators(Out(name))));
        // The officer's own file and the lock are both left as they were, whichever way the run
        // stopped.
        EXPECT_EQ(folder.Read("out/" + name), QByteArray("{\\rtf1 the officer's own edits}"));
        EXPECT_TRUE(QFileInfo::exists(folder.File(lock)));
    }

    DialogScript dialogs;
    // Answered no, the lock counts as left behind by a program that ended, so it goes and the
    // document is made in place of the officer's file.
    dialogs.Answer(mrNo);
    CreateNakazPriyom(Request(), name, "{W}");
    ASSERT_EQ(dialogs.Calls.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(folder.File(lock)));
    // The temporary WriterReadBack closes the document as soon as this expression ends.
    EXPECT_TRUE(DocumentText(WriterReadBack(Out(name))).contains(QStringLiteral("ПРИЙНЯТИ")));
}

// Random bytes in place of a template: the run stops naming the template, nothing is stored.
TEST_F(SignableDocuments, ATemplateThatIsNoRtfDocumentIsNamed)
{
    const QString name = "Nakaz_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
    QByteArray noise;
    // Byte values from (i * 7919 + 13) % 251, so the same noise is written on every run.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919 + 13) % 251);
    const struct {
        QByteArray content;
    } cases[] = {{noise},
                 {"plain text that LibreOffice would open as a page"},
                 {"{\\rtf1\\ansi a document without one bookmark of the order\\par}"}};
    for (const auto& c : cases) {
        // The template is written over on each pass, so each case is the only template there.
        ASSERT_TRUE(folder.Write("templates/NakPrin.rtf", c.content));
        try {
            CreateNakazPriyom(Request(), name, "{W}");
            ADD_FAILURE() << "no error";
        } catch (const EFileError& e) {
            EXPECT_TRUE(e.Message.contains(QStringLiteral("NakPrin.rtf"))) << e.Message.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Out(name)));
    }
}

// A store killed between LibreOffice's write and the rename left our working file: the next
// store of that document removes it.
TEST_F(SignableDocuments, AStaleWorkingFileOfTheDocumentGoesAtTheNextStore)
{
    const QString name = "Nakaz_priem_na_rabotu_Petrenko_1234567840_02-03-2026.rtf";
    // The working file sits beside the document as ".~", the file name, then ".part".
    const QString work = DocumentWorkingFile(Out(name));
    EXPECT_EQ(QFileInfo(work).fileName(), ".~" + name + ".part");
    ASSERT_TRUE(folder.Write("out/.~" + name + ".part", "half a document"));
    // A working file of another document, which this store must leave alone.
    ASSERT_TRUE(folder.Write("out/.~Other.rtf.part", "another document's"));
    CreateNakazPriyom(Request(), name, "{W}");
    EXPECT_TRUE(QFileInfo::exists(Out(name)));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFileInfo::exists(Out(".~Other.rtf.part"))) << "only the working file of this document";
    // The stored document is a new RTF file, not the half document left in the working file.
    EXPECT_TRUE(folder.Read("out/" + name).startsWith("{\\rtf"));
}
