// Names the ending rules alone would get wrong, through the documents that decline them: made by
// the program's own headless LibreOffice from our templates, read back from the stored files.
#include "EventDocFixture.h"
#include "UnitDeclension.h"
#include "UnitDocFillers.h"
#include "WriterTemplate.h"

namespace
{
// Adds two employees whose declension the ending rules alone would miss, and points the declension
// dictionary at the system hunspell folder for each test of this fixture.
class DeclinedNames : public EventDocFixture
{
  public:
    void SetUp() override
    {
        EventDocFixture::SetUp();
        // Set before any document is made, so every creator call in these tests declines through
        // the dictionary.
        SetDeclensionDictionaryFolder(QStringLiteral("/usr/share/hunspell"));
        // a woman whose surname is a noun, a man whose surname and name change their vowel
        Employee("{W}", "1234567840", QStringLiteral("Калина"), QStringLiteral("Ганна"),
                 QStringLiteral("Петрівна"), "17", "2024-03-04", "2026-09-18");
        // Hired 10.08.2015 and leaving 18.09.2026, the dates the file names in the tests below
        // carry for the man.
        Employee("{M}", "1234567850", QStringLiteral("Білокінь"), QStringLiteral("Тихін"),
                 QStringLiteral("Остапович"), "23", "2015-08-10", "2026-09-18");
        // Set without a signal blocker, so whatever the window does on a change of year runs here
        // as well.
        window->ui->seYearSel->setValue(2026);
    }
    void TearDown() override
    {
        // Cleared before the base TearDown runs, the reverse of the order SetUp used, so the
        // folder does not stay set after the test.
        SetDeclensionDictionaryFolder(QString());
        EventDocFixture::TearDown();
    }
    // Picks the director by full name in ComboBox2 and sets the sex code in EditDPol; the tests
    // below pass "2" for a woman and "1" for a man.
    void Director(const QString& name, const QString& sex)
    {
        Choose(window->ui->ComboBox2, name);
        Set(window->ui->EditDPol, sex);
    }
    // Set TABEL_KEEP_DOCUMENTS to a folder to look at the documents made.
    static void Keep(const QString& path, const QString& as)
    {
        // The caller chooses the copy's name, so one document made for several directors keeps a
        // file for each. The remove comes first because QFile::copy does not write over an
        // existing file.
        const QString keep = qEnvironmentVariable("TABEL_KEEP_DOCUMENTS");
        if (!keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath(as));
            QFile::copy(path, QDir(keep).filePath(as));
        }
    }
};
} // namespace

// Both applications address each of three directors in the dative, while the employee in them and
// in the dismissal orders stands in the genitive.
TEST_F(DeclinedNames, ApplicationsAndOrdersDeclineByTheDictionary)
{
    // Each director's full name, sex code, the dative with initials first that the application
    // must show, and a label for kept copies; Щука needs the dictionary because its dative changes
    // the consonant (Щука to Щуці).
    const struct {
        QString name, sex, dative, keep;
    } directors[] = {
        {QStringLiteral("Тонка Ірина Василівна"), QStringLiteral("2"), QStringLiteral("І. В. Тонкій"),
         "woman"},
        {QStringLiteral("Щука Олена Степанівна"), QStringLiteral("2"), QStringLiteral("О. С. Щуці"),
         "woman-noun"},
        {QStringLiteral("Шинкар Олег Іванович"), QStringLiteral("1"), QStringLiteral("О. І. Шинкарю"), "man"},
    };
    // Each pass writes the same two application files again, so every check reads the document
    // made for the director of that pass.
    for (const auto& d : directors) {
        SCOPED_TRACE(d.name.toStdString());
        Director(d.name, d.sex);

        const QString woman = "Zayava_na_zvilnennya_Kalyna_1234567840_18-09-2026.rtf";
        // The file name is the one Out resolves and WriterReadBack opens below; it has to match
        // the name the creator was given.
        CreateZayavaZvilnenya(Request(), woman, "{W}");
        {
            WriterReadBack doc(Out(woman));
            Keep(Out(woman), "ZayavZviln-" + d.keep + ".rtf");
            // ZatvPIB must equal the dative exactly. Zvil is checked only as a prefix because more
            // text follows the employee's name there.
            EXPECT_EQ(doc.Bookmark("ZatvPIB"), d.dative);
            EXPECT_TRUE(doc.Bookmark("Zvil").startsWith(QStringLiteral("Калини Ганни Петрівни")))
                << doc.Bookmark("Zvil").toStdString();
        }
        const QString man = "Zayava_priem_na_rabotu_Bilokin_1234567850_10-08-2015.rtf";
        // The man's surname and name both change their vowel in the genitive: Білокінь to
        // Білоконя, Тихін to Тихона.
        CreateZayavaPriyom(Request(), man, "{M}");
        {
            WriterReadBack doc(Out(man));
            Keep(Out(man), "ZayavPriem-" + d.keep + ".rtf");
            EXPECT_EQ(doc.Bookmark("ZatvPIB"), d.dative);
            EXPECT_TRUE(doc.Bookmark("Zvil").startsWith(QStringLiteral("Білоконя Тихона Остаповича")))
                << doc.Bookmark("Zvil").toStdString();
        }
    }
    // The dismissal order's body must hold each employee in the genitive inside the sentence that
    // ends the contract.
    const struct {
        QString guid, tail, genitive;
    } people[] = {
        {"{W}", "Kalyna_1234567840_",
         QStringLiteral("трудовий договір Калини Ганни Петрівни за власним бажанням")},
        {"{M}", "Bilokin_1234567850_",
         QStringLiteral("трудовий договір Білоконя Тихона Остаповича за власним бажанням")},
    };
    for (const auto& p : people) {
        const QString order = "Nakaz_pro_zvilnennya_" + p.tail + "18-09-2026.rtf";
        // Made once per person after the director loop, with the last director of that loop still
        // chosen; only the employee's name is checked here.
        CreateNakazZvilnenya(Request(), order, p.guid);
        WriterReadBack doc(Out(order));
        Keep(Out(order), "NakZviln-" + p.tail + ".rtf");
        EXPECT_TRUE(doc.BodyText().contains(p.genitive)) << doc.BodyText().toStdString();
    }
}

// The notice of a vacation is signed by a woman director; the employee's name stays as written.
TEST_F(DeclinedNames, TheVacationNoticeOfAWomanDirector)
{
    // The director is a woman whose surname is a noun that would decline to Калини; the notice
    // must show her name undeclined.
    Director(QStringLiteral("Калина Ганна Петрівна"), QStringLiteral("2"));
    // A type 08 absence for the man, 03.08 to 23.08.2026, which the notice's file name dates by
    // its first day.
    Exec(
        "INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES ('', '', '{M}', '08', "
        "'2026-08-03', '2026-08-23')");
    const QString notice = "Povidom_vidpustka_08_Bilokin_1234567850_03-08-2026.rtf";
    CreatePovidomVidpustka(Request(), notice, "{M}");
    WriterReadBack doc(Out(notice));
    Keep(Out(notice), "PovidVac-woman.rtf");
    const QString text = doc.BodyText();
    // Either order of surname and initials is accepted; the check is only that the surname keeps
    // its nominative form.
    EXPECT_TRUE(text.contains(QStringLiteral("Калина Г. П.")) ||
                text.contains(QStringLiteral("Г. П. Калина")))
        << text.toStdString();
    // The genitive form must appear nowhere in the notice, not even in the employee's part.
    EXPECT_FALSE(text.contains(QStringLiteral("Калини"))) << text.toStdString();
}
