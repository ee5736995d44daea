// A small firm with one vacation (and rows that must not be taken for it) in a real local
// database, the documents window holding its signatory, year and output folder, and the
// program's templates copied into the temp program folder.
#pragma once

#include "TestSupport.h"
#include "UnitSQLLite3.h"
#include "UnitSelCalc.h"
#include "UnitSelectDoc.h"
#include "UnitType.h"
#include "VerifyBase.h"
#include "qzmain.h"
#include "ui_UnitSelectDoc.h"

#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

class VacationFixture : public ::testing::Test
{
  public:
    void SetUp() override
    {
        // Here the database is verified before the folders are made.
        ASSERT_TRUE(VerifyDatabase());
        ASSERT_TRUE(QDir().mkpath(folder.File("templates")));
        // Only the two vacation templates are copied, not the whole templates folder.
        for (const char* name : {"NakVac.rtf", "PovidVac.rtf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TABEL_SOURCE_DIR "/templates/") + name,
                                    folder.File(QStringLiteral("templates/") + name)));
        ASSERT_TRUE(QDir().mkpath(folder.File("out")));
        savedKind = OfficeKind;
        FirmName = QStringLiteral("ТОВ «Ромашка»");
        FirmEDRPOU = QStringLiteral("12345678");
        window = std::make_unique<TFormSelectDoc>();
        FormSelectDoc = window.get();
        {
            // The year signal is blocked while 2022 is set, and the block ends with this scope.
            const QSignalBlocker block(window->ui->seYearSel);
            window->ui->seYearSel->setValue(2022);
        }
        // The output path ends with a slash.
        window->ui->Edit1->setText(folder.File("out/"));
        // Edit text is set directly, so these names are not added as combo items.
        window->ui->ComboBox1->setEditText(QStringLiteral("Директор"));
        window->ui->ComboBox2->setEditText(QStringLiteral("Коваль Ганна Петрівна"));

        // Employee g1 is hired 2015-08-10 into department 5 and position 3.
        Employee("g1", "2015-08-10");
        // Employee g2 is in department 6 and position 4, so lookups by department or position
        // can't take one employee for the other.
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, date_end, "
             "depart, posada) VALUES ('', 'g2', '2222222222', 'Петренко', 'Олег', 'Іванович', '18', "
             "'2019-01-01', '--', '6', '4')");
        Exec("INSERT INTO posada (okpo, id, nazva) VALUES ('', '3', 'бухгалтер'), ('', '4', 'касир')");
        Exec("INSERT INTO depart (okpo, id, nazva) VALUES ('', '5', 'Бухгалтерія'), ('', '6', 'Каса')");
        // The vacation the tests want: g1, code "08", 13 to 19 June 2022, with an empty okpo like
        // the employee rows.
        Absence("g1", "08", "2022-06-13", "2022-06-19");
        // Same code and start for another employee, and for another firm: not this vacation.
        Absence("g2", "08", "2022-06-13", "2022-07-31");
        // Identical to the first row except for its okpo and end date.
        Absence("g1", "08", "2022-06-13", "2022-08-31", "87654321");
    }
    void TearDown() override
    {
        window.reset();
        FormSelectDoc = nullptr;
        DocumentsRoutine = nullptr;
        OfficeKind = savedKind;
        FirmName.clear();
        FirmEDRPOU.clear();
        CloseLocalDatabase();
    }
    void Exec(const QString& sql, const QVariantList& values = {})
    {
        TSQLQuery q;
        ASSERT_TRUE(ExecLocalSql(q, sql, values)) << LocalSqlLastError().toStdString();
    }
    void Employee(const QString& guid, const QString& hired)
    {
        // Every Employee row gets DRFO 1111111111 and the family name ІВАНЕНКО, which Name spells
        // in Latin letters in the expected file names.
        Exec("INSERT INTO employee (okpo, guid, drfo, family, name, sec_name, tab_nom, date_start, date_end, "
             "depart, posada) VALUES ('', ?, '1111111111', 'ІВАНЕНКО', 'петро', 'Сидорович', '17', ?, '--', "
             "'5', '3')",
             {guid, hired});
    }
    void Absence(const QString& guid, const QString& code, const QString& start, const QString& end,
                 const QString& okpo = "")
    {
        // Every absence row carries DRFO 1111111111, even g2's, so only the guid and okpo set the
        // rows apart.
        Exec(
            "INSERT INTO neyav (okpo, drfo, guid, type_neyav, date_start, date_end) VALUES (?, '1111111111', "
            "?, ?, ?, ?)",
            {okpo, guid, code, start, end});
    }
    // The expected file name is prefix, code, Latin family name, DRFO, the start as dd-MM-yyyy,
    // then ".rtf". For example, Name("X") gives "X08_IVANENKO_1111111111_13-06-2022.rtf".
    static QString Name(const char* prefix, const QString& code = "08", const QString& start = "13-06-2022")
    {
        return QLatin1String(prefix) + code + QStringLiteral("_IVANENKO_1111111111_") + start +
               QStringLiteral(".rtf");
    }

    // What a creation run of the window would hand the document routines now.
    TDocumentRequest Request() const { return window->DocumentRequest(); }

    TempProgramFolder folder;
    std::unique_ptr<TFormSelectDoc> window;
    QString savedKind;
};
