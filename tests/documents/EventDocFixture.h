// A firm's small real database in a temp program folder with the document templates beside
// it, and the documents window with its signatories chosen: what the single-event
// documents (hiring, dismissal, sick leave) are made from in the tests.
#pragma once

#include "TestSupport.h"
#include "UnitSQLLite3.h"
#include "UnitSelCalc.h"
#include "UnitSelectDoc.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "ui_UnitSelectDoc.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>

// gtest calls this to print QString values in failed assertions, as quoted UTF-8 text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class EventDocFixture : public ::testing::Test
{
  public:
    void SetUp() override
    {
        // templates and out are made under the temp program folder. Every .rtf from the source
        // tree's templates folder is copied there, so documents are built from the program's own
        // templates.
        ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
        ASSERT_TRUE(QDir().mkpath(folder.File("out")));
        for (const QString& name : QDir(QStringLiteral(TABEL_SOURCE_DIR "/templates")).entryList({"*.rtf"}))
            ASSERT_TRUE(QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/") + name,
                                    folder.File("templates/" + name)));
        // The database must verify before any insert; Exec and Employee need its tables.
        ASSERT_TRUE(VerifyDatabase());
        // OfficeKind is a global, so its value is kept here and put back in TearDown.
        oldKind = OfficeKind;
        OfficeKind = QStringLiteral("OOf");
        FirmName = QStringLiteral("ПРИВАТНЕ ПІДПРИЄМСТВО «ЯБЛУНЬКА»");
        FirmEDRPOU = QStringLiteral("12345678");
        window = std::make_unique<TFormSelectDoc>();
        // The global FormSelectDoc points at this window; TearDown clears it before the window is
        // destroyed.
        FormSelectDoc = window.get();
        Set(window->ui->Edit1, folder.File("out"));
        // The signatory combos start without these names, so Choose adds each one as an item and
        // selects it.
        Choose(window->ui->ComboBox1, QStringLiteral("Директор"));
        Choose(window->ui->ComboBox2, QStringLiteral("Коваленко Андрій Петрович"));
        Set(window->ui->EditDPol, "1");
        Set(window->ui->dDRFO, "2345678901");
        Choose(window->ui->ComboBox11, QStringLiteral("Мельник Оксана Василівна"));
        Set(window->ui->bDRFO, "3456789012");
        // Position p1 and department d1, with an empty okpo, are what every Employee row refers
        // to.
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', 'p1', 'бухгалтер')");
        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', 'd1', 'Бухгалтерія')");
    }
    void TearDown() override
    {
        // The globals that point at the window are cleared around its destruction.
        // CloseLocalDatabase comes last, once nothing that may query the database is left.
        FormSelectDoc = nullptr;
        window.reset();
        DocumentsRoutine = nullptr; // the window hooks itself into the main window
        OfficeKind = oldKind;
        FirmName.clear();
        FirmEDRPOU.clear();
        CloseLocalDatabase();
    }
    static void Set(QLineEdit* edit, const QString& text) { edit->setText(text); }
    // Empty text clears the selection, and also the edit text of an editable combo. Any other text
    // is appended and selected, so choosing the same text twice adds a duplicate item.
    static void Choose(QComboBox* combo, const QString& text)
    {
        if (text.isEmpty()) {
            combo->setCurrentIndex(-1);
            if (combo->isEditable())
                combo->setEditText(QString());
            return;
        }
        combo->addItem(text);
        combo->setCurrentIndex(combo->count() - 1);
    }
    // The social-insurance choice of the window, without rebuilding its list.
    void Representative(bool representative)
    {
        // Both buttons are blocked, because the one being unchecked would also emit a signal.
        const QSignalBlocker b1(window->ui->RadioButton1), b2(window->ui->RadioButton2);
        (representative ? window->ui->RadioButton1 : window->ui->RadioButton2)->setChecked(true);
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    // By default the row has tab number 17, a start of 2022-03-01 and an end of "--". Every row
    // lands in d1 and p1.
    void Employee(const QString& guid, const QString& drfo, const QString& family, const QString& name,
                  const QString& secName, const QString& tabNom = "17", const QString& start = "2022-03-01",
                  const QString& end = "--")
    {
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, date_end, "
             "depart, posada) VALUES ('', ?, ?, ?, ?, ?, ?, ?, ?, 'd1', 'p1')",
             {guid, drfo, family, name, secName, tabNom, start, end});
    }
    QString Out(const QString& fileName) const { return folder.File("out/" + fileName); }

    // What a creation run of the window would hand the document routines now.
    TDocumentRequest Request() const { return window->DocumentRequest(); }

    TempProgramFolder folder;
    std::unique_ptr<TFormSelectDoc> window;
    QString oldKind;
};
