// The set-up the tests of the year documents share: a temp program folder with a real
// local database and the program's own templates, the documents window (not shown) whose
// controls make the request the document routines take, and small writers of database rows.
#pragma once

#include "DialogScript.h"
#include "TestSupport.h"
#include "UnitDocStaffing.h"
#include "UnitFunction.h"
#include "UnitSQLLite3.h"
#include "UnitSaveWord.h"
#include "UnitSelCalc.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "ui_UnitSelectDoc.h"

#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class YearDocuments : public ::testing::Test
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(VerifyDatabase());
        ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
        for (const char* name : {"ShtatRoz.rtf", "ChrtVac.rtf", "ProtUpov.rtf", "NakKomFSS.rtf"}) {
            const QString source = QStringLiteral(TABEL_SOURCE_DIR "/templates/") + name;
            if (QFile::exists(source)) {
                ASSERT_TRUE(QFile::copy(source, folder.File(QStringLiteral("templates/") + name))) << name;
            }
        }
        output = folder.File("Документи 2024/");
        ASSERT_TRUE(QDir().mkpath(output));
        window = std::make_unique<TFormSelectDoc>();
        FormSelectDoc = window.get();
        window->ui->Edit1->setText(output);
        {
            const QSignalBlocker block(window->ui->seYearSel);
            window->ui->seYearSel->setValue(2024);
        }
        FirmName = QStringLiteral("ТОВ «Ромашка»");
        OfficeKind = QStringLiteral("OOf");
        SetToday(QDate(2026, 12, 15));
    }
    void TearDown() override
    {
        // Set TABEL_KEEP_DOCUMENTS to a folder to look at the documents made.
        const QString keep = qEnvironmentVariable("TABEL_KEEP_DOCUMENTS");
        if (!keep.isEmpty())
            for (const QString& name : QDir(output).entryList(QDir::Files)) {
                QFile::remove(QDir(keep).filePath(name));
                QFile::copy(QDir(output).filePath(name), QDir(keep).filePath(name));
            }
        TCalendarDialog::SetAnswerer({});
        window.reset();
        FormSelectDoc = nullptr;
        DocumentsRoutine = nullptr;
        FirmName.clear();
        SetToday(QDate());
        CloseLocalDatabase();
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    // An employee; an invalid QVariant for a date stores NULL.
    void Employee(const QString& guid, const QString& drfo, const QString& family, const QString& name,
                  const QString& secName, const QVariant& start, const QVariant& end, const QString& depart,
                  const QString& posada, const QString& okpo = QString())
    {
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, date_start, date_end, depart, "
             "posada) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {okpo, guid, drfo, family, name, secName, start, end, depart, posada});
    }
    void Depart(const QString& id, const QString& name)
    {
        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', ?, ?)", {id, name});
    }
    void Posada(const QString& id, const QString& name)
    {
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', ?, ?)", {id, name});
    }
    void Absence(const QString& guid, const QString& code, const QString& start, const QString& end,
                 const QString& okpo = QString())
    {
        Exec("INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES (?, '', ?, ?, ?, "
             "?)",
             {okpo, guid, code, start, end});
    }
    Ui::TFormSelectDoc& ui() { return *window->ui; }

    // What a creation run of the window would hand the document routines now.
    TDocumentRequest Request() const { return window->DocumentRequest(); }

    TempProgramFolder folder;
    DialogScript dialogs;
    QString output; // the output folder, with a blank and Cyrillic letters
    std::unique_ptr<TFormSelectDoc> window;
};
